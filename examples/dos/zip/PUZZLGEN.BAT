@ECHO OFF
REM Runs puzzlegen on the example picture PUZZLGEN\PICTURE.TXT, with the answers to its two
REM questions (the picture and the size 3) taken from ANSWERS.TXT, and looks for the PUZZLE.IN
REM it wrote. The pieces are shuffled at random, so there is nothing to compare it with. Start it
REM in the folder EXAMPLES; to answer the questions yourself, run ..\..\PUZZLGEN in PUZZLGEN.
CD PUZZLGEN
IF EXIST PUZZLE.IN DEL PUZZLE.IN
..\..\PUZZLGEN < ANSWERS.TXT > SCREEN.TXT
IF ERRORLEVEL 1 GOTO FAILED
IF NOT EXIST PUZZLE.IN GOTO FAILED
ECHO puzzlegen: PUZZLE.IN written, a 3 x 3 puzzle of PICTURE.TXT
GOTO END
:FAILED
ECHO puzzlegen: failed
:END
CD ..
