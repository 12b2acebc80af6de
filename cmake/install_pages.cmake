# install_pages(PAGE...): installs each manual page (a path relative to the source folder) into
# the man folder of its section, taken from the file name's extension. With DEB_PACKAGE the pages
# are installed gzipped, as Debian packages carry them.
function(install_pages)
  set(compressed)
  foreach(page IN LISTS ARGN)
    get_filename_component(name ${page} NAME)
    string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" section ${name})
    set(destination ${CMAKE_INSTALL_MANDIR}/man${section})
    if(DEB_PACKAGE)
      set(gz ${CMAKE_BINARY_DIR}/man/${name}.gz)
      add_custom_command(OUTPUT ${gz}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/${page} > ${gz}
        DEPENDS ${CMAKE_SOURCE_DIR}/${page}
        VERBATIM)
      list(APPEND compressed ${gz})
      install(FILES ${gz} DESTINATION ${destination})
    else()
      install(FILES ${page} DESTINATION ${destination})
    endif()
  endforeach()
  if(compressed)
    add_custom_target(manual_pages ALL DEPENDS ${compressed})
  endif()
endfunction()
