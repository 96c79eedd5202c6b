# What `cmake --install` puts in place, and the Debian package that `cpack -G DEB` makes of it:
# eptable and its man page; the desktop program, when it is built, with its desktop entry and
# icon. Every install rule of the project is here.
include(GNUInstallDirs)

install(TARGETS eptable RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET eptable-gui)
  install(TARGETS eptable-gui RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/eptable-gui.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/eptable.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# Man pages go in compressed, as Debian keeps them.
set(EPT_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/eptable.1.gz)
add_custom_command(
  OUTPUT ${EPT_MAN_PAGE}
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/eptable.1 > ${EPT_MAN_PAGE}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/eptable.1
  COMMENT "Compressing the man page")
add_custom_target(eptable-man ALL DEPENDS ${EPT_MAN_PAGE})
install(FILES ${EPT_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME eptable)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HP 48 entry point table creator")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Turns an entry point list (lines such as =DUP EQU #03188) into an entry point table: "
       "one HP 48 object that calculator code searches by address and by name. eptable builds, "
       "checks, dumps and queries tables from the command line; eptable-gui is the desktop "
       "program.")
set(CPACK_PACKAGE_CONTACT "eptable maintainers <eptable@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The run-time libraries (libc, libstdc++, Qt when eptable-gui is in) come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
