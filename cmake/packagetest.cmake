# package_test: builds the Debian package with CPack and checks its control fields and
# its files.
#   cmake -DBUILD_DIR=... -DOUT_DIR=... -DVERSION=... -P packagetest.cmake

find_program(DPKG_DEB dpkg-deb)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT DPKG_DEB OR NOT DPKG_SHLIBDEPS)
  message("SKIPPED: dpkg-deb and dpkg-shlibdeps (package dpkg-dev) are needed")
  return()
endif()

file(REMOVE_RECURSE "${OUT_DIR}")
execute_process(COMMAND cpack -G DEB -B "${OUT_DIR}" --config "${BUILD_DIR}/CPackConfig.cmake"
                WORKING_DIRECTORY "${BUILD_DIR}" RESULT_VARIABLE result OUTPUT_VARIABLE log
                ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${log}")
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
                "\nDepends: [^\n]*libqt6widgets6 \\(>= " "\nDepends: [^\n]*libc6 \\(>= ")
  if(NOT "\n${control}" MATCHES "${pattern}")
    string(REPLACE "\n" "" shown "${pattern}")
    fail("the control file has no match for ${shown}")
  endif()
endforeach()

execute_process(COMMAND "${DPKG_DEB}" -c "${packages}" OUTPUT_VARIABLE contents)
foreach(file usr/bin/quelvora usr/bin/jtntool usr/share/applications/quelvora.desktop
             usr/share/icons/hicolor/32x32/apps/quelvora.png usr/share/man/man1/jtntool.1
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
if(NOT desktop MATCHES "\nExec=/usr/bin/quelvora\n")
  fail("the desktop entry's Exec is not /usr/bin/quelvora")
endif()
if(NOT desktop MATCHES "\nPath=/usr/share/quelvora\n")
  fail("the desktop entry's Path is not /usr/share/quelvora")
endif()

if(failures)
  message(FATAL_ERROR "package ${packages}:${failures}\n${control}")
endif()
