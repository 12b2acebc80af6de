-- A small firm's database as SQL text: roundtrip.sh builds its scratch database from this file
-- and exports every table with tabexport.

-- The departments and the staff.
CREATE TABLE DEPT (DEPTNO NUMBER, DNAME VARCHAR(14));
INSERT INTO DEPT VALUES
  (10, 'ACCOUNTING'),
  (20, 'RESEARCH'),
  (30, 'SALES'),
  (40, NULL);

CREATE TABLE EMP (ENAME VARCHAR(10), HIREDATE DATE, SAL NUMBER, REMARK VARCHAR(200));
INSERT INTO EMP VALUES
  ('SMITH', '17-DEC-80', 800, NULL),
  ('ALLEN', '20-FEB-81', 1600,
   'Joined from the branch office in the spring, after three years as a sales agent on the coast; '
   || 'speaks Spanish and Portuguese, and trains the new agents of the department in their first month.'),
  ('WARD', NULL, 1250.5, ''),
  ('KING', '17-NOV-81', 5000, 'says "no" to <NULL>, and  two blanks');

-- Projects, with dates kept as text in ISO form, summaries longer than a line of the screen and
-- budgets of either kind of number.
CREATE TABLE PROJECT (
  PROJNO INTEGER PRIMARY KEY,
  TITLE VARCHAR(40),
  SUMMARY VARCHAR(500),
  STARTED DATE,
  BUDGET NUMERIC(9, 2)
);
INSERT INTO PROJECT VALUES
  (1, 'Ledger move',
   'Move the general ledger from the old machine to the new one, table by table, with an export '
   || 'of every table checked against the old figures before the old machine is switched off for good.',
   '2026-01-05', 12000),
  (2, 'Price list', NULL, NULL, 950.75),
  (3, '<NULL>', 'A title that reads like the null marker is exported empty, as a NULL is.',
   '2026-11-30', NULL);

-- A table that no run exports: a column name with a "-" in it is no plain identifier.
CREATE TABLE BONUS (ENAME VARCHAR(10), "PAY-RATE" NUMBER);
INSERT INTO BONUS VALUES ('SMITH', 0.1);

-- A table without rows.
CREATE TABLE TRANSFER (ENAME VARCHAR(10), MOVED DATE, TODEPT NUMBER);
