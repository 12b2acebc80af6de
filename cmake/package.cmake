# The Debian package (cmake --workflow --preset package): CPack's DEB generator over the install
# rules. Its dependencies are computed from the programs by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dosbatch)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "dosbatch maintainers <dosbatch@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "five small batch tools for fixed-format text files")
# The extended description; CPack puts the summary above it and indents every line by one blank.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Five independent command-line programs for batch scripts. Each works on
plain-text files with fixed names in the current folder and writes them
byte for byte with CR LF line ends:
 - arraycalc: addresses of array elements;
 - tabexport: a SELECT script and the export of its result dump;
 - puzzlegen: a jigsaw puzzle cut from a text picture;
 - semigroup: semigroup and commutativity verdicts for operation tables;
 - cmpverdict: a file-compare report turned into an exit status.
Each program has a manual page; dosbatch(7) describes what they share.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})

if(DEB_PACKAGE)
  # Debian's copyright file and changelog, made from LICENSE and the version.
  file(READ ${CMAKE_SOURCE_DIR}/LICENSE license)
  string(REGEX REPLACE "\n\n" "\n .\n" license_body "${license}")
  string(REGEX REPLACE "\n([^ ])" "\n \\1" license_body "${license_body}")
  file(WRITE ${CMAKE_BINARY_DIR}/debian/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: dosbatch

Files: *
Copyright: 2026 The dosbatch authors
License: Expat
 ${license_body}")
  set(changelog_date "Wed, 23 Dec 2026 12:00:00 +0000")  # the release date of NEWS's top entry
  file(WRITE ${CMAKE_BINARY_DIR}/debian/changelog
"dosbatch (${PROJECT_VERSION}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}; see /usr/share/doc/dosbatch/NEWS.

 -- ${CPACK_PACKAGE_CONTACT}  ${changelog_date}
")
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
    COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/debian/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
    VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

include(CPack)
