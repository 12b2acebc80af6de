@echo off
rem Runs the example of each of the five programs in a scratch folder, compares
rem every file the program wrote with the expected one by FC /B, and lets
rem cmpverdict tell from FC's report whether the two are the same, as a batch
rem file of your own would test a program's output. Start it from any folder:
rem   examples\check.bat
rem It writes one line per check and ends with ERRORLEVEL 0 when every output
rem is as expected, with 1 otherwise. The programs are those of the folder
rem above this one while it is in the zip's folder, else those on the PATH.
rem It needs FC: where there is none, or FC reports in another language, it
rem says so and stops. The scratch folder is %TEMP%\dosbatch-examples, or the
rem folder that the variable SCRATCH names; it is emptied before each program
rem runs.
rem
rem Each step can also be run alone:
rem   check.bat run NAME            program NAME on its example in the scratch
rem                                 folder
rem   check.bat compare NAME FILE   FILE of the scratch folder against NAME's
rem                                 expected FILE
rem   check.bat verdict REPORT N    the FC report cmpverdict\REPORT piped into
rem                                 cmpverdict, which must end with ERRORLEVEL N
setlocal
set PROGRAMS=
if exist "%~dp0..\cmpverdict.exe" set "PROGRAMS=%~dp0..\"
set EXAMPLES=%~dp0
if not defined SCRATCH set SCRATCH=%TEMP%\dosbatch-examples
"%PROGRAMS%cmpverdict.exe" --version > nul 2>&1
if errorlevel 1 (
  echo cmpverdict.exe is neither in the folder above this one nor on the PATH
  exit /b 1
)
if not "%~1"=="" goto one_step

fc /b "%~f0" "%~f0" 2> nul | "%PROGRAMS%cmpverdict.exe"
if errorlevel 1 (
  echo FC is missing or does not report in English: no output can be compared.
  exit /b 1
)
set FAILURES=0
call :example arraycalc arraymap.out
call :example tabexport DISPATCH.OUT EXPORT.OUT
call :example puzzlegen puzzle.in screen.txt
call :example semigroup semigrp.out
call :counted verdict same.txt 0
call :counted verdict different.txt 1
if not "%FAILURES%"=="0" (
  echo %FAILURES% of the checks failed
  exit /b 1
)
echo every example is as expected
exit /b 0

:one_step
set STEP=%~1
shift
if "%STEP%"=="run" goto step_known
if "%STEP%"=="compare" goto step_known
if "%STEP%"=="verdict" goto step_known
echo unknown step %STEP%: run, compare or verdict
exit /b 2
:step_known
call :%STEP% %1 %2
exit /b %ERRORLEVEL%

rem example NAME FILE...: program NAME run on its example, then each FILE it
rem wrote compared.
:example
set NAME=%~1
call :run %NAME%
if errorlevel 1 (
  set /a FAILURES+=1
  exit /b 0
)
:example_files
shift
if "%~1"=="" exit /b 0
call :counted compare %NAME% %1
goto example_files

rem counted STEP ARGUMENTS: the step, counted when it fails.
:counted
call :%~1 %2 %3
if errorlevel 1 set /a FAILURES+=1
exit /b 0

rem run NAME: a fresh scratch folder with the example inputs of NAME, and
rem program NAME started there. A program that asks at the console is answered
rem from answers.txt, and what it shows goes to screen.txt.
:run
if exist "%SCRATCH%" rd /s /q "%SCRATCH%"
md "%SCRATCH%"
copy "%EXAMPLES%%~1\*.*" "%SCRATCH%" > nul
pushd "%SCRATCH%"
if exist answers.txt (
  "%PROGRAMS%%~1.exe" < answers.txt > screen.txt
) else (
  "%PROGRAMS%%~1.exe"
)
set STATUS=%ERRORLEVEL%
popd
if not "%STATUS%"=="0" (
  echo %~1: ended with ERRORLEVEL %STATUS%
  exit /b 1
)
exit /b 0

rem compare NAME FILE: FILE of the scratch folder against NAME\expected\FILE.
:compare
fc /b "%SCRATCH%\%~2" "%EXAMPLES%%~1\expected\%~2" | "%PROGRAMS%cmpverdict.exe"
if errorlevel 1 (
  echo %~1: %~2 differs from the expected one
  exit /b 1
)
echo %~1: %~2 is as expected
exit /b 0

rem verdict REPORT N: the stored FC report cmpverdict\REPORT piped into
rem cmpverdict.
:verdict
type "%EXAMPLES%cmpverdict\%~1" | "%PROGRAMS%cmpverdict.exe"
if not "%ERRORLEVEL%"=="%~2" (
  echo cmpverdict: %~1 gives ERRORLEVEL %ERRORLEVEL%, not %~2
  exit /b 1
)
echo cmpverdict: %~1 gives ERRORLEVEL %~2, as expected
exit /b 0
