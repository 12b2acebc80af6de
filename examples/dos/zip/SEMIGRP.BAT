@ECHO OFF
REM Runs semigroup on the example SEMIGRP\SEMIGRP.IN and compares the SEMIGRP.OUT it wrote with
REM the expected SEMIGRP.EXP. Start it in the folder EXAMPLES.
CD SEMIGRP
..\..\SEMIGRP
IF ERRORLEVEL 1 GOTO FAILED
FC SEMIGRP.OUT SEMIGRP.EXP > FC.TXT
..\..\CMPVERD < FC.TXT
IF ERRORLEVEL 1 GOTO DIFFERS
ECHO semigroup: SEMIGRP.OUT is as expected
GOTO END
:FAILED
ECHO semigroup: failed
GOTO END
:DIFFERS
ECHO semigroup: SEMIGRP.OUT differs from SEMIGRP.EXP
:END
CD ..
