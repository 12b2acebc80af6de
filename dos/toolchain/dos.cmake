# What the DOS build adds (dos/toolchain.cmake sets DOS): the run-time library and the host tool
# of dos/, every program linked by dos/dos.ld against that library and turned into an .EXE, and
# the programs under their 8.3 names (the second column of the file `programs`) in the build
# folder itself, each with its ELF file (.elf) and the linker's map (.map) beside it.
enable_language(C)
set(DOS_EXE_WRITER ${CMAKE_BINARY_DIR}/dos/dosexe)

# Linked by the compiler's driver (which runs ld -m elf_i386 for -m16), so that the code compiled
# for link-time optimisation is optimised as a whole; no start files or libraries of the host.
set(CMAKE_CXX_LINK_EXECUTABLE
    "${CMAKE_CXX_COMPILER} <FLAGS> <CMAKE_CXX_LINK_FLAGS> -nostdlib -static\
 -Wl,-T,${PROJECT_SOURCE_DIR}/dos/dos.ld -Wl,--gc-sections -Wl,--build-id=none\
 -Wl,-Map=<TARGET>.map <LINK_FLAGS>\
 <OBJECTS> -o <TARGET>.elf <LINK_LIBRARIES> && ${DOS_EXE_WRITER} <TARGET>.elf <TARGET>")
set(CMAKE_C_LINK_EXECUTABLE "${CMAKE_CXX_LINK_EXECUTABLE}")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
enable_testing()  # before the folder that adds the tests in DOSBox
add_subdirectory(dos)
link_libraries(dos_runtime)

# The stack of a program whose deepest calls need more than the 9 KiB that dos.ld gives: the
# rest of the data segment is its heap. tabexport's main loop keeps a table's description and its
# field lines' heads on the stack (14 KiB at the deepest measured).
set(DOS_STACK_SIZE_tabexport 18432)

# Each program's 8.3 name and stack, set on its target once the programs' folders are added.
function(set_dos_names)
  foreach(program IN LISTS PROGRAMS)
    set_target_properties(${program} PROPERTIES OUTPUT_NAME ${DOS_NAME_${program}} SUFFIX .EXE)
    if(DEFINED DOS_STACK_SIZE_${program})
      target_link_options(${program} PRIVATE LINKER:--defsym=__stack_size=${DOS_STACK_SIZE_${program}})
    endif()
  endforeach()
endfunction()
