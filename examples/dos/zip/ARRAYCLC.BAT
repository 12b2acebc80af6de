@ECHO OFF
REM Runs arraycalc on the example ARRAYCLC\ARRAYMAP.IN and compares the ARRAYMAP.OUT it wrote
REM with the expected ARRAYMAP.EXP. Start it in the folder EXAMPLES.
CD ARRAYCLC
..\..\ARRAYCLC
IF ERRORLEVEL 1 GOTO FAILED
FC ARRAYMAP.OUT ARRAYMAP.EXP > FC.TXT
..\..\CMPVERD < FC.TXT
IF ERRORLEVEL 1 GOTO DIFFERS
ECHO arraycalc: ARRAYMAP.OUT is as expected
GOTO END
:FAILED
ECHO arraycalc: failed
GOTO END
:DIFFERS
ECHO arraycalc: ARRAYMAP.OUT differs from ARRAYMAP.EXP
:END
CD ..
