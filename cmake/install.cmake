# Where an installation puts the programs, their manual pages, the drawing
# and the templates, and the Debian package built from it with `cpack`.

install(TARGETS zorbi-gen zorbi-check zorbi-show zorbi-class DESTINATION bin)
install(FILES
  ${PROJECT_SOURCE_DIR}/man/zorbi-gen.1
  ${PROJECT_SOURCE_DIR}/man/zorbi-check.1
  ${PROJECT_SOURCE_DIR}/man/zorbi-show.1
  ${PROJECT_SOURCE_DIR}/man/zorbi-class.1
  DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/illustration/capacitor.svg DESTINATION share/zorbi)
# The sample templates: a teacher copies and edits them.
foreach(variant 1 2 3)
  install(FILES ${PROJECT_SOURCE_DIR}/templates/zorbi_z${variant}.txt DESTINATION share/zorbi)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/templates/roster_sample.csv DESTINATION share/zorbi)

set(ZORBI_PACKAGE_MAINTAINER "zorbi maintainers <zorbi@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorbi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Homework on a cylindrical capacitor with two dielectric layers: generator, checker, picture")
set(CPACK_PACKAGE_DESCRIPTION "zorbi-gen turns a password into an assignment sheet and its solution key; \
zorbi-check marks the wrong results of a filled-in sheet; zorbi-show shows \
the picture of the capacitor on the text screen.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZORBI_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends is computed from the programs' libraries where the Debian tool for
# it is installed (package dpkg-dev); without it the field stays empty.
find_program(ZORBI_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZORBI_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
