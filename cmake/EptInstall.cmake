# What `cmake --install` puts in place, and the two Debian packages that `cpack -G DEB` makes of
# it: `eptable` (component cli: the command line, its man page, the shell completions, the
# notices) and `eptable-gui` (component gui: the desktop program, its man page, desktop entry
# and icon), which depends on the first. Every install rule of the project is here.
# A cross build (eptable.exe) installs nothing: its release archive is made by scripts/package.
if(CMAKE_CROSSCOMPILING)
  return()
endif()
include(GNUInstallDirs)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The maintainer the packages and their changelog name. The host is a reserved name (RFC 2606):
# the project has no mailing address of its own.
set(EPT_MAINTAINER "the eptable authors <authors@eptable.invalid>")

# The date the man pages give: that of the last commit, or SOURCE_DATE_EPOCH when it is set, so
# that the same tree makes the same files.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_result ERROR_QUIET)
  if(git_result EQUAL 0 AND commit_time)
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
  endif()
endif()
string(TIMESTAMP EPT_RELEASE_DATE "%Y-%m-%d" UTC)

set(doc ${CMAKE_CURRENT_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${doc})

install(TARGETS eptable RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
if(TARGET eptable-gui)
  install(TARGETS eptable-gui RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT gui)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/eptable-gui.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT gui)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/eptable.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT gui)
endif()

# Man pages carry the build's version and date, and go in compressed, as Debian keeps them.
set(man_pages)
foreach(page eptable eptable-gui)
  set(out ${doc}/${page}.1)
  add_custom_command(
    OUTPUT ${out}.gz
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/packaging/${page}.1 -DOUT=${out}
            -DVERSION=${PROJECT_VERSION} -DDATE=${EPT_RELEASE_DATE}
            -P ${PROJECT_SOURCE_DIR}/cmake/EptManPage.cmake
    COMMAND gzip -9 -n -f -k ${out}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${page}.1 ${PROJECT_SOURCE_DIR}/cmake/EptManPage.cmake
    COMMENT "Man page ${page}.1 of ${PROJECT_VERSION}, ${EPT_RELEASE_DATE}")
  list(APPEND man_pages ${out}.gz)
endforeach()
install(FILES ${doc}/eptable.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
if(TARGET eptable-gui)
  install(FILES ${doc}/eptable-gui.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT gui)
endif()

# The shell completions, made from eptable's own command table.
set(completions ${doc}/completions)
set(completion_files ${completions}/eptable.bash ${completions}/_eptable
                     ${completions}/eptable.fish ${completions}/eptable.ps1)
add_custom_command(
  OUTPUT ${completion_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${completions}
  COMMAND ept_completions bash > ${completions}/eptable.bash
  COMMAND ept_completions zsh > ${completions}/_eptable
  COMMAND ept_completions fish > ${completions}/eptable.fish
  COMMAND ept_completions powershell > ${completions}/eptable.ps1
  DEPENDS ept_completions
  COMMENT "Shell completions of eptable")
install(FILES ${completions}/eptable.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME eptable COMPONENT cli)
install(FILES ${completions}/_eptable DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
        COMPONENT cli)
install(FILES ${completions}/eptable.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT cli)

# Each package's /usr/share/doc/<package>: the machine-readable copyright, the changelog made
# from CHANGELOG.md (compressed as Debian keeps it) and the full notices of what it contains.
set(doc_files)
foreach(package eptable eptable-gui)
  set(dir ${doc}/${package})
  if(package STREQUAL "eptable")
    set(component cli)
    set(parts cli11 gcc-runtime)
  else()
    set(component gui)
    set(parts qt gcc-runtime)
  endif()
  file(GLOB notice_files ${PROJECT_SOURCE_DIR}/packaging/notices/*.txt)
  add_custom_command(
    OUTPUT ${dir}/changelog.gz ${dir}/THIRD-PARTY-NOTICES
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/packaging/debian-changelog.py
            ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${package} ${EPT_MAINTAINER} ${dir}/changelog
    COMMAND gzip -9 -n -f ${dir}/changelog
    COMMAND ${CMAKE_COMMAND} -DOUT=${dir}/THIRD-PARTY-NOTICES
            "-DTITLE=Third-party notices of the Debian package ${package}"
            "-DPARTS=${parts}" -DNOTICES=${PROJECT_SOURCE_DIR}/packaging/notices
            -P ${PROJECT_SOURCE_DIR}/cmake/EptNotices.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/packaging/debian-changelog.py
            ${notice_files} ${PROJECT_SOURCE_DIR}/cmake/EptNotices.cmake
    VERBATIM
    COMMENT "Changelog and notices of ${package}")
  list(APPEND doc_files ${dir}/changelog.gz ${dir}/THIRD-PARTY-NOTICES)
  if(package STREQUAL "eptable" OR TARGET eptable-gui)
    install(FILES ${dir}/changelog.gz ${dir}/THIRD-PARTY-NOTICES
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/${package}.copyright
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} RENAME copyright
            COMPONENT ${component})
  endif()
endforeach()
add_custom_target(eptable-docs ALL DEPENDS ${man_pages} ${completion_files} ${doc_files})

set(CPACK_PACKAGE_NAME eptable)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${EPT_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
if(TARGET eptable-gui)
  list(APPEND CPACK_COMPONENTS_ALL gui)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_CLI_PACKAGE_NAME eptable)
set(CPACK_DEBIAN_GUI_PACKAGE_NAME eptable-gui)
# Qt loads its SVG plugin at run time, for the window's icon, so no library scan finds it.
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS "eptable (= ${PROJECT_VERSION}), libqt6svg6")
# The first line is the synopsis; the others at most 80 characters, as Debian wants them.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
string(CONCAT CPACK_DEBIAN_CLI_DESCRIPTION
       "HP 48 entry point table creator (command line)\n"
       "Turns an entry point list (lines such as =DUP EQU #03188) into an entry\n"
       "point table: one HP 48 object that calculator code searches by address and\n"
       "by name. eptable builds, checks, dumps and queries tables, converts\n"
       "tab-separated tables and writes debugger symbol files.")
string(CONCAT CPACK_DEBIAN_GUI_DESCRIPTION
       "HP 48 entry point table creator (desktop program)\n"
       "Turns an entry point list (lines such as =DUP EQU #03188) into an entry\n"
       "point table: one HP 48 object that calculator code searches by address and\n"
       "by name. eptable-gui loads and edits a list, builds and saves the table,\n"
       "and draws how the entries spread over the addresses and the hash values.")
# The run-time libraries come from dpkg-shlibdeps: libc alone for eptable, which links the C++
# runtime statically; Qt and the rest for eptable-gui.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
