@ECHO OFF
REM Runs cmpverdict on two stored reports of FC, each by < redirection: SAME.TXT, the report of
REM two files without differences, must give the exit status 0, and DIFFER.TXT, a report of
REM differences, 1. IF ERRORLEVEL n holds for a status of n or more. Start it in the folder
REM EXAMPLES.
CD CMPVERD
..\..\CMPVERD < SAME.TXT
IF ERRORLEVEL 1 GOTO WRONG
..\..\CMPVERD < DIFFER.TXT
IF ERRORLEVEL 2 GOTO WRONG
IF NOT ERRORLEVEL 1 GOTO WRONG
ECHO cmpverdict: SAME.TXT gives 0, DIFFER.TXT gives 1
GOTO END
:WRONG
ECHO cmpverdict: a wrong exit status
:END
CD ..
