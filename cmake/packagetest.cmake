# install.package: builds the Debian package with CPack and checks its control fields and
# its files.
#   cmake -DBUILD_DIR=... -DOUT_DIR=... -DVERSION=... -P packagetest.cmake

find_program(DPKG_DEB dpkg-deb)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT DPKG_DEB OR NOT DPKG_SHLIBDEPS)
  message("SKIPPED: dpkg-deb and dpkg-shlibdeps (package dpkg-dev) are needed")
  return()
endif()

file(REMOVE_RECURSE "${OUT_DIR}")
# A user's own `cmake --install` leaves its manifest in the build folder, the list that
# uninstalls it: building the package must leave it as it is.
set(manifest "${BUILD_DIR}/install_manifest.txt")
set(hadManifest OFF)
if(EXISTS "${manifest}")
  set(hadManifest ON)
  file(READ "${manifest}" savedManifest)
endif()
set(sentinel "/a/user/prefix/bin/quelvora\n")
file(WRITE "${manifest}" "${sentinel}")
execute_process(COMMAND cpack -G DEB -B "${OUT_DIR}" --config "${BUILD_DIR}/CPackConfig.cmake"
                WORKING_DIRECTORY "${BUILD_DIR}" RESULT_VARIABLE result OUTPUT_VARIABLE log
                ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${log}")
endif()
file(READ "${manifest}" manifestAfter)
if(hadManifest)
  file(WRITE "${manifest}" "${savedManifest}")
else()
  file(REMOVE "${manifest}")
endif()
file(GLOB packages "${OUT_DIR}/*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages: ${packages}")
endif()

set(failures "")
function(fail text)
  set(failures "${failures}\n  ${text}" PARENT_SCOPE)
endfunction()
if(NOT manifestAfter STREQUAL sentinel)
  fail("cpack overwrote the install manifest of the user's own install")
endif()

execute_process(COMMAND "${DPKG_DEB}" -I "${packages}" control OUTPUT_VARIABLE control
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  fail("dpkg-deb -I cannot read the control file")
endif()
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture
                OUTPUT_STRIP_TRAILING_WHITESPACE)
# The fields, and in Depends what dpkg-shlibdeps found next to what the program needs at
# run time without linking it.
foreach(pattern "\nPackage: quelvora\n" "\nVersion: ${VERSION}\n"
                "\nArchitecture: ${architecture}\n" "\nMaintainer: [^\n]+ <[^\n]+@[^\n]+>\n"
                "\nSection: [a-z]+\n" "\nDescription: [^\n]+\n [^\n]+"
                "\nDepends: [^\n]*fonts-noto-cjk" "\nDepends: [^\n]*qt6-image-formats-plugins"
                "\nDepends: [^\n]*qt6-translations-l10n"
                "\nDepends: [^\n]*libqt6widgets6 \\(>= " "\nDepends: [^\n]*libc6 \\(>= "
                "\nSuggests: [^\n]*ibus" "\nSuggests: [^\n]*fcitx5-frontend-qt6")
  if(NOT "\n${control}" MATCHES "${pattern}")
    string(REPLACE "\n" "" shown "${pattern}")
    fail("the control file has no match for ${shown}")
  endif()
endforeach()

execute_process(COMMAND "${DPKG_DEB}" -c "${packages}" OUTPUT_VARIABLE contents)
foreach(file usr/bin/quelvora usr/bin/jtntool usr/share/applications/quelvora.desktop
             usr/share/icons/hicolor/32x32/apps/quelvora.png
             usr/share/icons/hicolor/48x48/apps/quelvora.png
             usr/share/icons/hicolor/64x64/apps/quelvora.png
             usr/share/icons/hicolor/128x128/apps/quelvora.png
             usr/share/icons/hicolor/256x256/apps/quelvora.png
             usr/share/icons/hicolor/scalable/apps/quelvora.svg
             usr/share/metainfo/${APPSTREAM_ID}.metainfo.xml usr/share/doc/quelvora/copyright
             usr/share/man/man1/jtntool.1 usr/share/man/man1/quelvora.1
             usr/share/bash-completion/completions/jtntool
             usr/share/zsh/vendor-completions/_jtntool usr/share/mime/packages/quelvora.xml
             usr/share/quelvora/quelvora.jtn usr/share/quelvora/quelvorajiten.txt)
  string(FIND "${contents}" " ./${file}\n" at)
  if(at EQUAL -1)
    fail("the package lacks /${file}")
  endif()
endforeach()

# The desktop entry holds the package's paths, not the staging folder CPack installed into.
execute_process(COMMAND "${DPKG_DEB}" --fsys-tarfile "${packages}"
                COMMAND tar -xO ./usr/share/applications/quelvora.desktop
                OUTPUT_VARIABLE desktop)
if(NOT desktop MATCHES "\nExec=/usr/bin/quelvora %f\n")
  fail("the desktop entry's Exec is not /usr/bin/quelvora %f")
endif()
if(NOT desktop MATCHES "\nPath=/usr/share/quelvora\n")
  fail("the desktop entry's Path is not /usr/share/quelvora")
endif()

# Each icon is a PNG of its size: the signature, then the IHDR chunk's width and height.
set(unpacked "${OUT_DIR}/unpacked")
execute_process(COMMAND "${DPKG_DEB}" -x "${packages}" "${unpacked}" RESULT_VARIABLE result)
foreach(size 32 48 64 128 256)
  set(icon "${unpacked}/usr/share/icons/hicolor/${size}x${size}/apps/quelvora.png")
  if(EXISTS "${icon}")
    file(READ "${icon}" header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 0 16 signature)
    string(SUBSTRING "${header}" 32 16 dimensions)
    math(EXPR hex "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(REPLACE "0x" "" hex "${hex}")
    string(LENGTH "${hex}" length)
    math(EXPR pad "8 - ${length}")
    string(REPEAT "0" ${pad} zeros)
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR
       NOT dimensions STREQUAL "${zeros}${hex}${zeros}${hex}")
      fail("the ${size}x${size} icon is not a ${size}x${size} PNG (${dimensions})")
    endif()
  endif()
endforeach()
set(svg "${unpacked}/usr/share/icons/hicolor/scalable/apps/quelvora.svg")
if(EXISTS "${svg}")
  file(READ "${svg}" svgText)
  if(NOT svgText MATCHES "<svg[^>]* viewBox=")
    fail("the scalable icon is no SVG with a viewBox")
  endif()
endif()

# The copyright file is in Debian's machine-readable format.
set(copyright "${unpacked}/usr/share/doc/quelvora/copyright")
if(EXISTS "${copyright}")
  file(READ "${copyright}" copyrightText)
  foreach(field "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
                "\nFiles: \\*\n" "\nCopyright: [^\n]+" "\nLicense: [^\n]+")
    if(NOT copyrightText MATCHES "${field}")
      fail("the copyright file has no match for ${field}")
    endif()
  endforeach()
endif()

# The metainfo passes AppStream's own validator, and names the desktop entry and the icon's
# program.
set(metainfo "${unpacked}/usr/share/metainfo/${APPSTREAM_ID}.metainfo.xml")
find_program(APPSTREAMCLI appstreamcli)
if(NOT APPSTREAMCLI)
  fail("appstreamcli (package appstream) is needed to validate the metainfo")
elseif(EXISTS "${metainfo}")
  execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net "${metainfo}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE validation ERROR_VARIABLE validation)
  if(NOT result EQUAL 0)
    fail("appstreamcli validate refuses the metainfo:\n${validation}")
  endif()
  file(READ "${metainfo}" metainfoText)
  if(NOT metainfoText MATCHES "<launchable type=\"desktop-id\">quelvora.desktop</launchable>")
    fail("the metainfo does not name quelvora.desktop")
  endif()
endif()

if(failures)
  message(FATAL_ERROR "package ${packages}:${failures}\n${control}")
endif()
