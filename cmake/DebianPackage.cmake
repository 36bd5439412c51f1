# The Debian package (cpack -G DEB, or scripts/package): Quiller and the libraries it loads in
# /usr/lib/scrivlet (it finds them beside itself), /usr/bin/scrivlet, the help page beside the
# program (Quiller copies it into the user's folder), an icon and a menu entry. Only the "deb"
# component goes into the package; the plain install (scripts/run) is unchanged.
set(SCRIVLET_DEB_DIR ${PROJECT_SOURCE_DIR}/packaging/debian)
set(SCRIVLET_PRIVATE_DIR lib/scrivlet)

install(TARGETS Quiller RUNTIME DESTINATION ${SCRIVLET_PRIVATE_DIR} COMPONENT deb)
install(TARGETS qxhook qxshim LIBRARY DESTINATION ${SCRIVLET_PRIVATE_DIR} COMPONENT deb
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${PROJECT_SOURCE_DIR}/app/qxhlp.html DESTINATION ${SCRIVLET_PRIVATE_DIR}
    COMPONENT deb)
install(FILES ${SCRIVLET_DEB_DIR}/scrivlet.desktop DESTINATION share/applications COMPONENT deb)
install(FILES ${PROJECT_SOURCE_DIR}/app/icons/app.svg DESTINATION
    share/icons/hicolor/scalable/apps RENAME scrivlet.svg COMPONENT deb)
install(FILES ${SCRIVLET_DEB_DIR}/copyright DESTINATION share/doc/scrivlet COMPONENT deb)
# The command on the PATH is a relative link to the program.
set(SCRIVLET_LINK ${CMAKE_BINARY_DIR}/packaging/scrivlet)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ../lib/scrivlet/Quiller ${SCRIVLET_LINK} SYMBOLIC)
install(FILES ${SCRIVLET_LINK} DESTINATION bin COMPONENT deb)
# Debian wants the changelog compressed, reproducibly.
set(SCRIVLET_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${SCRIVLET_CHANGELOG}
    COMMAND gzip -9nc ${SCRIVLET_DEB_DIR}/changelog > ${SCRIVLET_CHANGELOG}
    DEPENDS ${SCRIVLET_DEB_DIR}/changelog VERBATIM)
add_custom_target(scrivlet_changelog ALL DEPENDS ${SCRIVLET_CHANGELOG})
install(FILES ${SCRIVLET_CHANGELOG} DESTINATION share/doc/scrivlet COMPONENT deb)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scrivlet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL deb)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME scrivlet)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Scrivlet developers <scrivlet@scrivlet.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tray tool for programmers: text shortcuts and clipboard history")
set(CPACK_PACKAGE_DESCRIPTION "Scrivlet sits in the notification area of an X11 desktop. It
expands typed abbreviations into longer texts in any application, keeps a
history of copied texts to paste back, starts sets of programs together and
keeps a catalogue of source files.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# Opens the help page, documents and folders through the desktop.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries are private to the program: nothing for the system's loader cache.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
