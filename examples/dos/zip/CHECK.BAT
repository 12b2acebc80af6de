@ECHO OFF
REM Runs every program on its example, each by a batch file of this folder
REM (CHKARRAY.BAT, ...), which compares what the program wrote with the expected
REM file by FC and turns FC's report into an exit status by CMPVERD. Start it
REM in this folder:
REM   CD C:\DOSBATCH\DOC\DOSBATCH\EXAMPLES
REM   CHECK
REM The programs are those of the package's BIN folder while this folder is
REM in the package (DOC\DOSBATCH\EXAMPLES), else those on the PATH.
REM It ends with ERRORLEVEL 0 when every check passed and with 1 otherwise:
REM a DOS batch file cannot set a level of its own, so CMPVERD, given one of
REM the stored reports of CMPVERD\, sets it as the last program run.
SET DB_FAIL=
SET DB_BIN=
IF EXIST ..\..\..\BIN\CMPVERD.EXE SET DB_BIN=..\..\..\BIN\
REM Without FC (DOSBox has none), or with an FC that reports in another
REM language, no output can be compared: say so once and stop.
FC CHECK.BAT CHECK.BAT > FC.TXT
%DB_BIN%CMPVERD < FC.TXT
IF NOT ERRORLEVEL 1 GOTO COMPARE
ECHO FC is missing or does not report in English: no output can be compared.
GOTO FAILED
:COMPARE
CALL CHKARRAY
CALL CHKTABEX
CALL CHKSEMI
CALL CHKPUZZL
CALL CHKVERD
IF "%DB_FAIL%"=="1" GOTO FAILED
ECHO Every check passed.
%DB_BIN%CMPVERD < CMPVERD\SAME.TXT
GOTO END
:FAILED
ECHO Not every check passed.
%DB_BIN%CMPVERD < CMPVERD\DIFFER.TXT
:END
IF EXIST FC.TXT DEL FC.TXT
SET DB_FAIL=
SET DB_BIN=
