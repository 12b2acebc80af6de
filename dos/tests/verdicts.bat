@ECHO OFF
REM Runs cmpverdict (named by %1, for example CMPVERD.EXE) on the two stored reports of FC,
REM each by < redirection, and once with an argument, and tests the exit status of each with
REM IF ERRORLEVEL, as a batch file of your own would. IF ERRORLEVEL n holds for a status of n
REM or more, so each status is told by two tests. What it saw goes to VERDICTS.TXT:
REM   SAME.TXT 0, DIFFER.TXT 1, an argument 64
REM   VERDICTS.BAT CMPVERD.EXE
%1 < SAME.TXT
IF ERRORLEVEL 1 GOTO SAME
%1 < DIFFER.TXT
IF ERRORLEVEL 2 GOTO DIFFER
IF NOT ERRORLEVEL 1 GOTO DIFFER
%1 X < SAME.TXT
IF ERRORLEVEL 65 GOTO ARGUMENT
IF NOT ERRORLEVEL 64 GOTO ARGUMENT
ECHO SAME.TXT 0, DIFFER.TXT 1, an argument 64> VERDICTS.TXT
GOTO END
:SAME
ECHO SAME.TXT: not 0> VERDICTS.TXT
GOTO END
:DIFFER
ECHO DIFFER.TXT: not 1> VERDICTS.TXT
GOTO END
:ARGUMENT
ECHO an argument: not 64> VERDICTS.TXT
:END
