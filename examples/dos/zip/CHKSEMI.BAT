@ECHO OFF
REM Runs SEMIGRP on the example SEMIGRP\SEMIGRP.IN and compares the
REM SEMIGRP.OUT it wrote with the expected SEMIGRP.EXP by FC and CMPVERD.
REM Start it in the folder EXAMPLES, as CHECK.BAT does; it sets DB_FAIL to 1
REM when the check fails. The programs are those of the package's BIN folder
REM while EXAMPLES is in the package, else those on the PATH.
CD SEMIGRP
SET DB_PROG=
IF EXIST ..\..\..\..\BIN\SEMIGRP.EXE SET DB_PROG=..\..\..\..\BIN\
IF EXIST SEMIGRP.OUT DEL SEMIGRP.OUT
%DB_PROG%SEMIGRP
IF ERRORLEVEL 1 GOTO FAILED
IF NOT EXIST SEMIGRP.OUT GOTO FAILED
FC SEMIGRP.OUT SEMIGRP.EXP > FC.TXT
%DB_PROG%CMPVERD < FC.TXT
IF ERRORLEVEL 1 GOTO DIFFERS
ECHO semigroup: SEMIGRP.OUT is as expected
GOTO END
:FAILED
ECHO semigroup: failed
SET DB_FAIL=1
GOTO END
:DIFFERS
ECHO semigroup: SEMIGRP.OUT differs from SEMIGRP.EXP
SET DB_FAIL=1
:END
IF EXIST FC.TXT DEL FC.TXT
SET DB_PROG=
CD ..
