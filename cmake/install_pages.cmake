# install_pages(PAGE...): installs each manual page (a path relative to the source folder) into
# the man folder of its section, taken from the file name's extension.
function(install_pages)
  foreach(page IN LISTS ARGN)
    get_filename_component(name ${page} NAME)
    string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" section ${name})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endforeach()
endfunction()
