# Installation and the Debian package: `cpack -G DEB` in the build folder (or
# `cpack --config build/CPackConfig.cmake -B <folder>`) packs the bridge, its manual
# page, the README and the examples for scheduled runs.
include(GNUInstallDirs)

set(ILVANE_PACKAGE_MAINTAINER "Kestrelle Software Support <support@kestrelle.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

install(TARGETS ilvane-bridge RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian keeps manual pages and documentation compressed; gzip -n leaves the file
# name and time out, so the package is the same byte for byte on every build.
find_program(ILVANE_GZIP gzip REQUIRED)
set(ilvane_doc_dir ${PROJECT_BINARY_DIR}/doc)
set(ilvane_man_page ${ilvane_doc_dir}/ilvane-bridge.1.gz)
set(ilvane_readme ${ilvane_doc_dir}/README.md.gz)
foreach(pair "doc/ilvane-bridge.1|${ilvane_man_page}" "README.md|${ilvane_readme}")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ilvane_doc_dir}
    COMMAND sh -c "\"$1\" -9n -c \"$2\" > \"$3\"" sh ${ILVANE_GZIP} ${PROJECT_SOURCE_DIR}/${source} ${target}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
endforeach()
add_custom_target(ilvane_docs ALL DEPENDS ${ilvane_man_page} ${ilvane_readme})

install(FILES ${ilvane_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ilvane_readme} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY packaging/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples USE_SOURCE_PERMISSIONS)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ilvane-bridge)
set(CPACK_PACKAGE_VENDOR "Kestrelle Software")
set(CPACK_PACKAGE_CONTACT "${ILVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Ilvane student-information bridge for the Ambervale Connect importer")
# The long description under the summary line.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "The console bridge reads one school from an Ilvane database through an ODBC\n"
  "data source and writes the import folder the Ambervale Connect importer loads:\n"
  "table files, the import index, the attendance changed since the last run and\n"
  "the photos as JPEG. A front end starts it once per request; the examples run\n"
  "it nightly under systemd, one school or a whole district.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends from the libraries the binary links (Qt 6 Core and Xml, unixODBC, SQLite,
# Magick++ ...), worked out by dpkg-shlibdeps with their minimum versions.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# isql and odbcinst check a data source; a driver reaches the Ilvane database.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "unixodbc")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "tdsodbc, libsqliteodbc")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
