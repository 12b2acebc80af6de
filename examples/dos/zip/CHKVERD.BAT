@ECHO OFF
REM Runs CMPVERD on two stored reports of FC, each by < redirection:
REM SAME.TXT, the report of two files without differences, must give the exit
REM status 0, and DIFFER.TXT, a report of differences, 1. IF ERRORLEVEL n
REM holds for a status of n or more. Start it in the folder EXAMPLES, as
REM CHECK.BAT does; it sets DB_FAIL to 1 when the check fails. The program is
REM that of the package's BIN folder while EXAMPLES is in the package, else
REM the one on the PATH.
CD CMPVERD
SET DB_PROG=
IF EXIST ..\..\..\..\BIN\CMPVERD.EXE SET DB_PROG=..\..\..\..\BIN\
%DB_PROG%CMPVERD < SAME.TXT
IF ERRORLEVEL 1 GOTO WRONG
%DB_PROG%CMPVERD < DIFFER.TXT
IF ERRORLEVEL 2 GOTO WRONG
IF NOT ERRORLEVEL 1 GOTO WRONG
ECHO cmpverdict: SAME.TXT gives 0, DIFFER.TXT gives 1
GOTO END
:WRONG
ECHO cmpverdict: a wrong exit status
SET DB_FAIL=1
:END
SET DB_PROG=
CD ..
