@ECHO OFF
REM Runs PUZZLGEN on the example picture PUZZLGEN\PICTURE.TXT, with the
REM answers to its two questions (the picture and the size 3) taken from
REM ANSWERS.TXT, and looks for the PUZZLE.IN it wrote. The pieces are shuffled
REM at random, so there is nothing to compare it with. Start it in the folder
REM EXAMPLES, as CHECK.BAT does; it sets DB_FAIL to 1 when the check fails.
REM To answer the questions yourself, run PUZZLGEN in the folder PUZZLGEN.
REM The program is that of the package's BIN folder while EXAMPLES is in the
REM package, else the one on the PATH.
CD PUZZLGEN
SET DB_PROG=
IF EXIST ..\..\..\..\BIN\PUZZLGEN.EXE SET DB_PROG=..\..\..\..\BIN\
IF EXIST PUZZLE.IN DEL PUZZLE.IN
%DB_PROG%PUZZLGEN < ANSWERS.TXT > SCREEN.TXT
IF ERRORLEVEL 1 GOTO FAILED
IF NOT EXIST PUZZLE.IN GOTO FAILED
ECHO puzzlegen: PUZZLE.IN written, a 3 x 3 puzzle of PICTURE.TXT
GOTO END
:FAILED
ECHO puzzlegen: failed
SET DB_FAIL=1
:END
SET DB_PROG=
CD ..
