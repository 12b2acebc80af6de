@echo off
rem Runs arraycalc on the example arraymap.in, compares the arraymap.out it wrote with the
rem expected one by FC, and lets cmpverdict tell from FC's report whether they are the same, as a
rem batch file of your own would test the output of a program. Start it from any folder:
rem   examples\check.bat
setlocal
set PROGRAMS=%~dp0..
cd /d "%~dp0arraycalc"
"%PROGRAMS%\arraycalc.exe"
if errorlevel 1 (
  echo arraycalc failed
  exit /b 2
)
fc arraymap.out expected\arraymap.out | "%PROGRAMS%\cmpverdict.exe"
if errorlevel 1 (
  echo arraymap.out differs from expected\arraymap.out
  exit /b 1
)
echo arraymap.out is as expected
exit /b 0
