@ECHO OFF
REM Runs every program on its example, each by the batch file of its name in this folder, and
REM shows what each found. Start it in this folder:
REM   CD EXAMPLES
REM   CHECK
REM The outputs are compared by FC, whose report cmpverdict turns into an exit status.
CALL ARRAYCLC
CALL TABEXPRT
CALL SEMIGRP
CALL PUZZLGEN
CALL CMPVERD
