# render_page(SYSTEM PAGE OUT): the rule that writes OUT, the manual page PAGE (a path relative to
# the source folder) as the reader of SYSTEM (linux, windows or dos) gets it, from its one source
# (see render_page.awk).
find_program(AWK NAMES gawk mawk awk REQUIRED)
function(render_page system page out)
  add_custom_command(OUTPUT ${out}
    COMMAND ${AWK} -v target=${system} -f ${PROJECT_SOURCE_DIR}/cmake/render_page.awk
            ${PROJECT_SOURCE_DIR}/programs ${PROJECT_SOURCE_DIR}/${page} > ${out}
    DEPENDS ${PROJECT_SOURCE_DIR}/${page} ${PROJECT_SOURCE_DIR}/cmake/render_page.awk
            ${PROJECT_SOURCE_DIR}/programs
    VERBATIM)
endfunction()

# install_pages(PAGE...): installs each manual page, as Linux reads it, into the man folder of
# its section, taken from the file name's extension.
function(install_pages)
  set(rendered)
  foreach(page IN LISTS ARGN)
    get_filename_component(name ${page} NAME)
    string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" section ${name})
    set(out ${CMAKE_BINARY_DIR}/man/man${section}/${name})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man/man${section})
    render_page(linux ${page} ${out})
    list(APPEND rendered ${out})
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endforeach()
  add_custom_target(manual_pages ALL DEPENDS ${rendered})
endfunction()
