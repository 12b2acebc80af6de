# What the Windows build adds: every program linked statically, so that it needs only the DLLs
# of the system; the tests run under Wine when cross-compiled; GoogleTest built from its source
# for the target, as the host's libraries cannot be linked.

# Nothing of the C or C++ runtime or of the thread library as a DLL: each .exe imports
# KERNEL32.dll and msvcrt.dll and nothing else.
add_link_options(-static)

if(CMAKE_CROSSCOMPILING)
  # Every test and example run goes through wine_run.sh, which keeps the Wine prefix in the build
  # folder and the Wine server up between the runs.
  find_program(WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(WINE64 NAMES wine64 wine REQUIRED)
  get_filename_component(wine_folder ${WINE64} DIRECTORY)
  find_program(WINESERVER NAMES wineserver PATHS ${wine_folder} NO_DEFAULT_PATH)
  find_program(WINESERVER NAMES wineserver REQUIRED)
  set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine_run.sh.in ${CMAKE_BINARY_DIR}/wine_run.sh
                 @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                 GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine_run.sh)
  # The prefix is made by the build, so that no test waits for it.
  add_custom_command(OUTPUT ${WINE_PREFIX}/.made
                     COMMAND ${CMAKE_BINARY_DIR}/wine_run.sh cmd /c rem
                     COMMENT "Making the Wine prefix of the tests" VERBATIM)
  add_custom_target(wine_prefix ALL DEPENDS ${WINE_PREFIX}/.made)
endif()

if(BUILD_TESTING AND NOT TARGET GTest::gtest)
  # Debian ships GoogleTest's source in /usr/src/googletest; its libraries are for the host.
  set(GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source folder")
  if(NOT EXISTS ${GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest source in ${GOOGLETEST_SOURCE} (apt-get install googletest)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
