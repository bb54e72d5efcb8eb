# Installation and the Debian package: `cpack -G DEB` in the build folder (or
# `cpack --config build/CPackConfig.cmake -B <folder>`) packs the bridge, its manual
# page, the README and the examples for scheduled runs.
include(GNUInstallDirs)

set(ILVANE_PACKAGE_MAINTAINER "Kestrelle Software Support <support@kestrelle.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

install(TARGETS ilvane-bridge RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian's changelog of the package. Its top entry must carry the package's version (the
# project version), which lintian checks; its trailer names the maintainer of the build.
file(STRINGS packaging/debian/changelog.in ilvane_changelog_head LIMIT_COUNT 1)
if(NOT ilvane_changelog_head MATCHES "^ilvane-bridge \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog.in: the top entry is not for version ${PROJECT_VERSION} "
                      "(${ilvane_changelog_head}); add an entry for the new version")
endif()
set(ilvane_doc_dir ${PROJECT_BINARY_DIR}/doc)
configure_file(packaging/debian/changelog.in ${ilvane_doc_dir}/changelog @ONLY)

# Debian keeps manual pages and documentation compressed; gzip -n leaves the file
# name and time out, so the package is the same byte for byte on every build.
find_program(ILVANE_GZIP gzip REQUIRED)
set(ilvane_man_page ${ilvane_doc_dir}/ilvane-bridge.1.gz)
set(ilvane_readme ${ilvane_doc_dir}/README.md.gz)
set(ilvane_changelog ${ilvane_doc_dir}/changelog.gz)
foreach(pair "${PROJECT_SOURCE_DIR}/doc/ilvane-bridge.1|${ilvane_man_page}"
             "${PROJECT_SOURCE_DIR}/README.md|${ilvane_readme}" "${ilvane_doc_dir}/changelog|${ilvane_changelog}")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  get_filename_component(source_name ${source} NAME)
  add_custom_command(OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ilvane_doc_dir}
    COMMAND sh -c "\"$1\" -9n -c \"$2\" > \"$3\"" sh ${ILVANE_GZIP} ${source} ${target}
    DEPENDS ${source}
    COMMENT "Compressing ${source_name}"
    VERBATIM)
endforeach()
add_custom_target(ilvane_docs ALL DEPENDS ${ilvane_man_page} ${ilvane_readme} ${ilvane_changelog})

install(FILES ${ilvane_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The copyright file stays uncompressed, in the machine-readable format Debian reads.
install(FILES ${ilvane_readme} ${ilvane_changelog} packaging/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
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
