# What `cmake --install` puts where, and the Debian package that CPack builds from it.
# Included at the end of the top CMakeLists.txt, when every target exists.

include(GNUInstallDirs)

set(QUELVORA_SAMPLEDIR ${CMAKE_INSTALL_DATADIR}/quelvora)
set(QUELVORA_APPLICATIONSDIR ${CMAKE_INSTALL_DATADIR}/applications)
set(QUELVORA_ICONDIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
set(QUELVORA_METAINFODIR ${CMAKE_INSTALL_DATADIR}/metainfo)
# The AppStream component id: reverse DNS, as software centres want it; the desktop entry
# keeps its name quelvora.desktop, which the metainfo names as its launchable.
set(QUELVORA_APPSTREAM_ID io.github.quelvora.quelvora)

install(TARGETS jtntool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# jtntool looks for its picture module in ../lib/quelvora from its own folder.
install(TARGETS jtntool-pictures LIBRARY DESTINATION lib/quelvora)
if(TARGET quelvora)
  install(TARGETS quelvora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/docs/jtntool.1 ${PROJECT_SOURCE_DIR}/docs/quelvora.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# jtntool's completion, where bash-completion and zsh look for it.
install(FILES ${PROJECT_SOURCE_DIR}/tools/jtntool/completion/jtntool.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME jtntool)
install(FILES ${PROJECT_SOURCE_DIR}/tools/jtntool/completion/_jtntool
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
# The MIME type of a file named quelvora.jtn, which the desktop entry takes: file managers
# offer the viewer for it.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quelvora-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME quelvora.xml)

# The sample encyclopedia: the dictionary, the manual and the picture folders that its
# entries name, without the sources they are built from. Globbed again at each build, so
# that a new picture folder is installed without a fresh configure.
file(GLOB sampleEntries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/sample/*)
foreach(entry IN LISTS sampleEntries)
  get_filename_component(name ${entry} NAME)
  if(IS_DIRECTORY ${entry})
    if(NOT name MATCHES "^(src|source|scripts)$")
      install(DIRECTORY ${entry} DESTINATION ${QUELVORA_SAMPLEDIR}
              PATTERN "*.py" EXCLUDE PATTERN "*.sh" EXCLUDE PATTERN ".*" EXCLUDE)
    endif()
  elseif(name MATCHES "^(quelvora\\.jtn|quelvorajiten\\.txt)$"
         OR name MATCHES "\\.(png|jpg|jpeg|gif|bmp)$")
    install(FILES ${entry} DESTINATION ${QUELVORA_SAMPLEDIR})
  endif()
endforeach()

# The desktop entry names installed paths, so it is written when the prefix is known.
install(CODE "
  set(QUELVORA_DESKTOP_TEMPLATE \"${CMAKE_CURRENT_LIST_DIR}/quelvora.desktop.in\")
  set(QUELVORA_BINARY_DIR \"${CMAKE_BINARY_DIR}\")
  set(QUELVORA_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(QUELVORA_SAMPLEDIR \"${QUELVORA_SAMPLEDIR}\")
  set(QUELVORA_APPLICATIONSDIR \"${QUELVORA_APPLICATIONSDIR}\")
")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/installdesktop.cmake)

set(iconFound OFF)
foreach(candidate app/quelvora.png app/icon.png mainwindow/resources/quelvora.png
                  mainwindow/resources/icon.png)
  if(NOT iconFound AND EXISTS ${PROJECT_SOURCE_DIR}/${candidate})
    install(FILES ${PROJECT_SOURCE_DIR}/${candidate} DESTINATION ${QUELVORA_ICONDIR}
            RENAME quelvora.png)
    set(iconFound ON)
  endif()
endforeach()
if(NOT iconFound)
  message(WARNING "No 32x32 icon under app/ or mainwindow/resources/: none is installed")
endif()
# The icon at the sizes that menus, docks and software centres ask for, and scalable; all
# drawn by mainwindow/resources/drawart.py.
foreach(size 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/mainwindow/resources/icons/quelvora-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME quelvora.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/mainwindow/resources/icons/quelvora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The AppStream metainfo, which software centres show, and the copyright file that every
# Debian package carries.
configure_file(${CMAKE_CURRENT_LIST_DIR}/quelvora.metainfo.xml
               ${CMAKE_BINARY_DIR}/${QUELVORA_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${QUELVORA_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${QUELVORA_METAINFODIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: `cpack -G DEB` in the build folder.
# Its Maintainer: -DQUELVORA_MAINTAINER="Name <address>", or else DEBFULLNAME and DEBEMAIL
# from the environment as Debian's own tools take them, or else git's user.name and
# user.email; the placeholder only when none is set.
if(NOT QUELVORA_MAINTAINER)
  set(maintainerName "$ENV{DEBFULLNAME}")
  set(maintainerEmail "$ENV{DEBEMAIL}")
  find_program(GIT_EXECUTABLE git)
  if(GIT_EXECUTABLE AND (NOT maintainerName OR NOT maintainerEmail))
    execute_process(COMMAND ${GIT_EXECUTABLE} config user.name
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE gitName
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} config user.email
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE gitEmail
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT maintainerName)
      set(maintainerName "${gitName}")
    endif()
    if(NOT maintainerEmail)
      set(maintainerEmail "${gitEmail}")
    endif()
  endif()
  if(maintainerName AND maintainerEmail)
    set(maintainerDefault "${maintainerName} <${maintainerEmail}>")
  else()
    set(maintainerDefault "quelvora maintainers <quelvora@example.org>")
    message(STATUS "The Debian package's Maintainer is a placeholder: set DEBFULLNAME and "
                   "DEBEMAIL, or -DQUELVORA_MAINTAINER=\"Name <address>\"")
  endif()
endif()
set(QUELVORA_MAINTAINER "${maintainerDefault}"
    CACHE STRING "Maintainer field of the Debian package: Name <address>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelvora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUELVORA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for the 改訂ヴェルタ事典 encyclopedia")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop reader for the Japanese encyclopedia 改訂ヴェルタ事典: it searches the
headwords or the full text, lists the entries of a category, shows an entry with its
cross-references and pictures, and shows the manual. It reads the dictionary as a CP932
text file, afresh on every search. The package holds the viewer, the sample encyclopedia
and jtntool, which searches dictionary files on the command line and checks them for
their authors.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUELVORA_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries come from dpkg-shlibdeps (libqt6gui6 brings the X11 platform plugin and
# the PNG and JPEG decoders); what the program needs at run time without linking it is
# named here: the Japanese font, the other picture formats that entries may name, and Qt's
# Japanese translations for its own texts in the window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-noto-cjk, qt6-image-formats-plugins, qt6-translations-l10n")
# Typing Japanese into the search fields takes an input method: Qt 6 reaches IBus through
# its own plugin, Fcitx 5 through fcitx5-frontend-qt6; mozc is the Japanese engine of both.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS
    "ibus-mozc | fcitx5-mozc, ibus | fcitx5, fcitx5-frontend-qt6")
set(CPACK_STRIP_FILES ON)
# The desktop entry holds the installed paths: CPack installs with the package's own
# prefix into a staging folder, rather than with the staging folder as the prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# CPack installs the one component every rule belongs to by name, so its install writes
# install_manifest_Unspecified.txt and leaves install_manifest.txt, the list that uninstalls
# a user's own `cmake --install`, as that install wrote it.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};quelvora;Unspecified;/")
include(CPack)

# The tests of both, run by ctest like every other test.
if(TARGET quelvora)
  set(withViewer ON)
else()
  set(withViewer OFF)
endif()
add_test(NAME install.prefix
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                 -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                 "-DPREFIX=${CMAKE_BINARY_DIR}/install_test/a prefix" -DWITH_VIEWER=${withViewer}
                 -P ${CMAKE_CURRENT_LIST_DIR}/installtest.cmake)
add_test(NAME install.package
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                 -DOUT_DIR=${CMAKE_BINARY_DIR}/package_test -DVERSION=${PROJECT_VERSION}
                 -DAPPSTREAM_ID=${QUELVORA_APPSTREAM_ID}
                 -P ${CMAKE_CURRENT_LIST_DIR}/packagetest.cmake)
set_tests_properties(install.package PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:")
# Both install from the same build folder, where an install writes its manifest.
set_tests_properties(install.prefix install.package PROPERTIES RESOURCE_LOCK install_manifest)
