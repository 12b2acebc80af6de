@ECHO OFF
REM Runs ARRAYCLC on the example ARRAYCLC\ARRAYMAP.IN and compares the
REM ARRAYMAP.OUT it wrote with the expected ARRAYMAP.EXP by FC and CMPVERD.
REM Start it in the folder EXAMPLES, as CHECK.BAT does; it sets DB_FAIL to 1
REM when the check fails. The programs are those of the package's BIN folder
REM while EXAMPLES is in the package, else those on the PATH.
CD ARRAYCLC
SET DB_PROG=
IF EXIST ..\..\..\..\BIN\ARRAYCLC.EXE SET DB_PROG=..\..\..\..\BIN\
IF EXIST ARRAYMAP.OUT DEL ARRAYMAP.OUT
%DB_PROG%ARRAYCLC
IF ERRORLEVEL 1 GOTO FAILED
IF NOT EXIST ARRAYMAP.OUT GOTO FAILED
FC ARRAYMAP.OUT ARRAYMAP.EXP > FC.TXT
%DB_PROG%CMPVERD < FC.TXT
IF ERRORLEVEL 1 GOTO DIFFERS
ECHO arraycalc: ARRAYMAP.OUT is as expected
GOTO END
:FAILED
ECHO arraycalc: failed
SET DB_FAIL=1
GOTO END
:DIFFERS
ECHO arraycalc: ARRAYMAP.OUT differs from ARRAYMAP.EXP
SET DB_FAIL=1
:END
IF EXIST FC.TXT DEL FC.TXT
SET DB_PROG=
CD ..
