# Hardening and reproducibility flags for every build of the programs.
#
# Hardening on Linux: the protections a Debian package gets from dpkg-buildflags with
# hardening=+all: format strings checked (-Wformat -Werror=format-security), the stack protector
# (-fstack-protector-strong), stack clash protection (-fstack-clash-protection), control-flow
# protection (-fcf-protection), fortified libc calls (-D_FORTIFY_SOURCE=2), position-independent
# executables (-fPIE, -pie), read-only relocations and immediate binding (-z relro, -z now).
# Flags from the environment (CXXFLAGS, CPPFLAGS, LDFLAGS) come first and are kept; a fortify
# level they set is not set again. The sanitizer and fuzz builds leave out the fortified calls:
# the sanitizers replace those libc functions themselves.
#
# Hardening on Windows (MinGW-w64): format strings checked, the stack protector and fortified
# calls, both from MinGW-w64's own support (its headers and libssp, linked statically like the
# rest of the runtime), and the PE flags of address space layout randomisation with high entropy
# and of data execution prevention (--dynamicbase --high-entropy-va --nxcompat).
#
# A toolchain file for a system without any of these sets HARDENING to OFF.
#
# Reproducibility: the source and build folders are mapped out of the objects (file names in
# the debug information and in __FILE__), so two builds of the same sources at two paths give
# the same bytes. Nothing else in the build depends on the time or the place.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

option(HARDENING "Build with the stack protector, fortified libc calls, PIE, RELRO and BIND_NOW" ON)

# Adds each compile flag the compiler accepts, each tried together with the flags before it
# that were accepted (-Werror=format-security, say, is ignored without -Wformat).
function(add_supported_compile_flags)
  set(accepted)
  foreach(flag IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "compiler_takes${flag}" var)
    list(JOIN accepted " " CMAKE_REQUIRED_FLAGS)
    check_cxx_compiler_flag(${flag} ${var})
    if(${var})
      add_compile_options(${flag})
      list(APPEND accepted ${flag})
    endif()
  endforeach()
endfunction()

# Adds each link flag (in LINKER: form) the linker accepts.
function(add_supported_link_flags)
  foreach(flag IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "have${flag}" var)
    check_linker_flag(CXX ${flag} ${var})
    if(${var})
      add_link_options(${flag})
    endif()
  endforeach()
endfunction()

# Only optimised code can be fortified; a flag-less build type (Debian's None) brings its own
# optimisation and fortify level in CXXFLAGS and CPPFLAGS.
macro(add_fortified_calls)
  if(NOT SANITIZE AND NOT FUZZ AND NOT "${CMAKE_CXX_FLAGS}" MATCHES "_FORTIFY_SOURCE")
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  endif()
endmacro()

if(HARDENING AND WIN32)
  add_supported_compile_flags(-Wformat -Werror=format-security -fstack-protector-strong)
  # On the link line the stack protector brings libssp, which the fortified calls need too;
  # -static (windows.cmake) takes its static library.
  add_link_options(-fstack-protector-strong)
  add_supported_link_flags(LINKER:--dynamicbase LINKER:--high-entropy-va LINKER:--nxcompat)
  add_fortified_calls()
elseif(HARDENING)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_supported_compile_flags(-Wformat -Werror=format-security -fstack-protector-strong
                              -fstack-clash-protection -fcf-protection)
  add_supported_link_flags(LINKER:-z,relro LINKER:-z,now)
  add_fortified_calls()
endif()

# The source folder reads as ".", a build folder inside it as its path from there (build/default),
# a build folder elsewhere as "build".
check_cxx_compiler_flag(-ffile-prefix-map=a=b have_file_prefix_map)
if(have_file_prefix_map)
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${PROJECT_BINARY_DIR}" NORMALIZE binary_dir_inside)
  if(NOT binary_dir_inside)
    add_compile_options(-ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
  endif()
endif()
