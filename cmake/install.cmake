# What `cmake --install` puts where, and the Debian package that CPack builds from it.
# Included at the end of the top CMakeLists.txt, when every target exists.

include(GNUInstallDirs)

set(QUELVORA_SAMPLEDIR ${CMAKE_INSTALL_DATADIR}/quelvora)
set(QUELVORA_APPLICATIONSDIR ${CMAKE_INSTALL_DATADIR}/applications)
set(QUELVORA_ICONDIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)

install(TARGETS jtntool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# jtntool looks for its picture module in ../lib/quelvora from its own folder.
install(TARGETS jtntool-pictures LIBRARY DESTINATION lib/quelvora)
if(TARGET quelvora)
  install(TARGETS quelvora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/docs/jtntool.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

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

# The Debian package: `cpack -G DEB` in the build folder.
set(QUELVORA_MAINTAINER "quelvora maintainers <quelvora@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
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
# named here: the Japanese font and the other picture formats that entries may name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, qt6-image-formats-plugins")
set(CPACK_STRIP_FILES ON)
# The desktop entry holds the installed paths: CPack installs with the package's own
# prefix into a staging folder, rather than with the staging folder as the prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

# The tests of both, run by ctest like every other test.
if(TARGET quelvora)
  set(withViewer ON)
else()
  set(withViewer OFF)
endif()
add_test(NAME install_test
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                 -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -DPREFIX=${CMAKE_BINARY_DIR}/install_test/prefix -DWITH_VIEWER=${withViewer}
                 -P ${CMAKE_CURRENT_LIST_DIR}/installtest.cmake)
add_test(NAME package_test
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                 -DOUT_DIR=${CMAKE_BINARY_DIR}/package_test -DVERSION=${PROJECT_VERSION}
                 -P ${CMAKE_CURRENT_LIST_DIR}/packagetest.cmake)
set_tests_properties(package_test PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:")
