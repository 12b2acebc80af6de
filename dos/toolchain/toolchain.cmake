# Builds the programs for MS-DOS (3.3 or later, on a 386 or later) with the host's gcc: 16-bit
# real-mode code (-m16, where int stays 32 bits) against the 32-bit C++ library headers of
# g++-multilib, linked by ld into small-model .EXE files (64 KiB of code, 64 KiB of data and stack)
# with the run-time library of dos/runtime/ (see dos.cmake beside this file). Used by the `dos` preset.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
# What the CMake files test to choose the DOS platform sources.
set(DOS ON)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
# The archivers that keep the code compiled for link-time optimisation.
set(CMAKE_AR gcc-ar)
set(CMAKE_RANLIB gcc-ranlib)
# The compilers cannot link a DOS program before the project has built its run-time library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# The headers of the 32-bit C++ library, which -m16 does not look in by itself.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE _dos_machine
                OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpversion OUTPUT_VARIABLE _dos_version
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(DOS_CXX32_INCLUDE /usr/include/${_dos_machine}/c++/${_dos_version}/32)
if(NOT EXISTS ${DOS_CXX32_INCLUDE}/bits/c++config.h)
  message(FATAL_ERROR "No 32-bit C++ library headers in ${DOS_CXX32_INCLUDE} "
                      "(apt-get install g++-multilib)")
endif()

# Real-mode code for a 386 with nothing of a hosted system's start-up or protection: no
# position-independent code, stack protector or control-flow marks; one thread (static locals
# without locks). The code is kept small, as a program has 64 KiB of it: arguments in registers
# (the run-time library is compiled the same way), the stack kept to 4-byte alignment, every
# function and object in a section of its own so that the linker keeps only what is used, and
# link-time optimisation.
set(_dos_flags "-m16 -march=i386 -ffreestanding -fno-pic -fno-pie -fno-stack-protector \
-fcf-protection=none -mregparm=3 -mpreferred-stack-boundary=2 -ffunction-sections \
-fdata-sections -fno-asynchronous-unwind-tables -flto")
set(CMAKE_C_FLAGS_INIT "${_dos_flags} -fno-unwind-tables")
set(CMAKE_CXX_FLAGS_INIT "${_dos_flags} -fno-threadsafe-statics -isystem ${DOS_CXX32_INCLUDE}")

# What the host builds have and the DOS programs cannot: the vector variants (for processors DOS
# does not run on), the hardening of a hosted system, a shared C++ runtime to choose from, the
# unit tests (they need a hosted system; the programs are tested in DOSBox).
set(VECTOR_VARIANTS OFF CACHE BOOL
    "Build the SSE4.1, AVX2 and AVX-512 variants beside the plain code" FORCE)
set(HARDENING OFF CACHE BOOL "" FORCE)
set(STATIC_RUNTIME OFF CACHE BOOL "" FORCE)
set(BUILD_TESTING OFF CACHE BOOL "" FORCE)
# No libraries are installed; this only spares GNUInstallDirs its guess of the architecture.
set(CMAKE_INSTALL_LIBDIR lib CACHE PATH "")
