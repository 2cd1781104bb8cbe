# install.prefix: installs the build into a fresh prefix and checks that every file is where
# the desktop, the viewer and man look for it.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DPREFIX=... -DWITH_VIEWER=ON|OFF -P installtest.cmake

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${errors}")
endif()

set(failures "")
function(expect_file path)
  if(NOT EXISTS "${PREFIX}/${path}" OR IS_DIRECTORY "${PREFIX}/${path}")
    set(failures "${failures}\n  missing: ${path}" PARENT_SCOPE)
  endif()
endfunction()
function(fail text)
  set(failures "${failures}\n  ${text}" PARENT_SCOPE)
endfunction()

expect_file(bin/jtntool)
if(WITH_VIEWER)
  expect_file(bin/quelvora)
endif()
expect_file(share/man/man1/jtntool.1)
expect_file(share/man/man1/quelvora.1)
expect_file(share/bash-completion/completions/jtntool)
expect_file(share/zsh/vendor-completions/_jtntool)
expect_file(share/mime/packages/quelvora.xml)
expect_file(share/quelvora/quelvora.jtn)
expect_file(share/quelvora/quelvorajiten.txt)
expect_file(share/applications/quelvora.desktop)
expect_file(share/icons/hicolor/32x32/apps/quelvora.png)

# Every picture of the sample, in the same folder relative to the dictionary; none of the
# sources the sample is built from.
file(GLOB_RECURSE pictures RELATIVE "${SOURCE_DIR}/sample" "${SOURCE_DIR}/sample/*")
foreach(picture IN LISTS pictures)
  if(picture MATCHES "\\.(png|jpg|jpeg|gif|bmp)$" AND NOT picture MATCHES "^(src|source|scripts)/")
    expect_file(share/quelvora/${picture})
  endif()
endforeach()
foreach(folder src source scripts)
  if(EXISTS "${PREFIX}/share/quelvora/${folder}")
    set(failures "${failures}\n  installed: share/quelvora/${folder}")
  endif()
endforeach()

# The icon is a 32x32 PNG: the signature, then the IHDR chunk's width and height.
set(icon "${PREFIX}/share/icons/hicolor/32x32/apps/quelvora.png")
if(EXISTS "${icon}")
  file(READ "${icon}" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 16 size)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    fail("the icon is not a PNG")
  elseif(NOT size STREQUAL "0000002000000020")
    fail("the icon is not 32x32 (width and height ${size})")
  endif()
endif()

# The desktop entry names the installed program and starts it in the installed sample
# folder, since the viewer reads its files from its working directory; it takes the file
# that a file manager opens with it. The prefix holds a space, which the Exec line quotes.
set(desktop "${PREFIX}/share/applications/quelvora.desktop")
if(EXISTS "${desktop}")
  file(STRINGS "${desktop}" lines ENCODING UTF-8)
  set(exec "${PREFIX}/bin/quelvora")
  if(PREFIX MATCHES " ")
    set(exec "\"${exec}\"")
  endif()
  foreach(wanted "Exec=${exec} %f" "Path=${PREFIX}/share/quelvora" "Icon=quelvora"
                 "MimeType=application/x-quelvora-dictionary;"
                 "Name=改訂ヴェルタ事典" "Name[ja]=改訂ヴェルタ事典" "Type=Application"
                 "Categories=Education;Dictionary;")
    list(FIND lines "${wanted}" at)
    if(at EQUAL -1)
      fail("the desktop entry lacks the line ${wanted}")
    endif()
  endforeach()
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(DESKTOP_FILE_VALIDATE)
    execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${desktop}" RESULT_VARIABLE result
                    OUTPUT_VARIABLE report ERROR_VARIABLE report)
    if(NOT result EQUAL 0)
      fail("desktop-file-validate refuses the entry: ${report}")
    endif()
  else()
    message(STATUS "desktop-file-validate not found: the desktop entry is not validated")
  endif()
endif()

# The MIME type: the shared-mime-info database built from the installed file names a file
# quelvora.jtn by it, as the desktop entry takes it.
find_program(UPDATE_MIME_DATABASE update-mime-database)
if(UPDATE_MIME_DATABASE AND EXISTS "${PREFIX}/share/mime/packages/quelvora.xml")
  execute_process(COMMAND "${UPDATE_MIME_DATABASE}" "${PREFIX}/share/mime"
                  RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
  file(STRINGS "${PREFIX}/share/mime/globs2" globs)
  list(FIND globs "80:application/x-quelvora-dictionary:quelvora.jtn" at)
  if(NOT result EQUAL 0 OR at EQUAL -1)
    fail("update-mime-database does not take the MIME type of quelvora.jtn: ${report}")
  endif()
elseif(NOT UPDATE_MIME_DATABASE)
  message(STATUS "update-mime-database not found: the MIME type is not tried")
endif()

# The installed checker, run on the installed sample, finds every picture that an entry
# names where the viewer will look for it.
if(EXISTS "${PREFIX}/bin/jtntool")
  execute_process(COMMAND "${PREFIX}/bin/jtntool" check "${PREFIX}/share/quelvora/quelvora.jtn"
                  WORKING_DIRECTORY "${PREFIX}" RESULT_VARIABLE result OUTPUT_VARIABLE report)
  if(NOT result EQUAL 0)
    fail("jtntool check finds problems in the installed sample:\n${report}")
  endif()
endif()

if(failures)
  message(FATAL_ERROR "install into ${PREFIX}:${failures}")
endif()
