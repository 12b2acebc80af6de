# What the DOS build adds (toolchain.cmake sets DOS): the host tool of this folder and the run-time
# library of dos/runtime/, every program linked by dos.ld against that library and turned into an
# .EXE, and the programs under their 8.3 names (the second column of the file `programs`) in the
# build folder itself, each with its ELF file (.elf) and the linker's map (.map) beside it.
enable_language(C)
set(DOS_EXE_WRITER ${CMAKE_BINARY_DIR}/dos/toolchain/dosexe)

# The stacks, in bytes, as common/sizes.h gives them: DOS_STACK_SIZE for every program (kDosStack)
# and DOS_STACK_SIZE_<program> for one that needs more (kDosStack<Program>).
set(sizes_header ${PROJECT_SOURCE_DIR}/common/sizes.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sizes_header})
file(STRINGS ${sizes_header} stack_lines
     REGEX "^inline constexpr std::size_t kDosStack[A-Za-z]* = [0-9]+ \\* 1024;$")
foreach(line IN LISTS stack_lines)
  string(REGEX MATCH "kDosStack([A-Za-z]*) = ([0-9]+)" fields "${line}")
  math(EXPR bytes "${CMAKE_MATCH_2} * 1024")
  if("${CMAKE_MATCH_1}" STREQUAL "")
    set(DOS_STACK_SIZE ${bytes})
  else()
    string(TOLOWER ${CMAKE_MATCH_1} program)
    set(DOS_STACK_SIZE_${program} ${bytes})
  endif()
endforeach()
if(NOT DEFINED DOS_STACK_SIZE)
  message(FATAL_ERROR "No kDosStack in ${sizes_header}")
endif()

# Linked by the compiler's driver (which runs ld -m elf_i386 for -m16), so that the code compiled
# for link-time optimisation is optimised as a whole; no start files or libraries of the host.
# Every program gets the stack DOS_STACK_SIZE; a program's own size, among its LINK_FLAGS after
# it, takes its place.
set(CMAKE_CXX_LINK_EXECUTABLE
    "${CMAKE_CXX_COMPILER} <FLAGS> <CMAKE_CXX_LINK_FLAGS> -nostdlib -static\
 -Wl,-T,${CMAKE_CURRENT_LIST_DIR}/dos.ld -Wl,--gc-sections -Wl,--build-id=none\
 -Wl,--defsym=__stack_size=${DOS_STACK_SIZE} -Wl,-Map=<TARGET>.map <LINK_FLAGS>\
 <OBJECTS> -o <TARGET>.elf <LINK_LIBRARIES> && ${DOS_EXE_WRITER} <TARGET>.elf <TARGET>")
set(CMAKE_C_LINK_EXECUTABLE "${CMAKE_CXX_LINK_EXECUTABLE}")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
enable_testing()  # before the folder that adds the tests in DOSBox
add_subdirectory(dos/toolchain)
add_subdirectory(dos/runtime)
link_libraries(dos_runtime)

# Each program's 8.3 name and stack, set on its target once the programs' folders are added.
function(set_dos_names)
  foreach(program IN LISTS PROGRAMS)
    set_target_properties(${program} PROPERTIES OUTPUT_NAME ${DOS_NAME_${program}} SUFFIX .EXE)
    if(DEFINED DOS_STACK_SIZE_${program})
      target_link_options(${program} PRIVATE LINKER:--defsym=__stack_size=${DOS_STACK_SIZE_${program}})
    endif()
  endforeach()
endfunction()
