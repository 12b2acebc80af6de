@echo off
rem Pipes each stored report of FC into cmpverdict, as a batch file pipes the report of its own
rem FC, and tests the exit status that the batch file sees: 0 for the report of no differences,
rem 1 for a report of differences. Run it in the folder of the two reports:
rem   verdicts.bat PATH\cmpverdict.exe
type same.txt | "%~1"
if not "%ERRORLEVEL%"=="0" (
  echo same.txt: exit status %ERRORLEVEL%, not 0
  exit /b 1
)
type different.txt | "%~1"
if not "%ERRORLEVEL%"=="1" (
  echo different.txt: exit status %ERRORLEVEL%, not 1
  exit /b 1
)
echo same.txt: 0, different.txt: 1
exit /b 0
