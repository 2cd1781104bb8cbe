# Runs at install time, when the prefix is known: the viewer reads its files from its
# working directory, so the desktop entry starts it in the installed sample folder, and
# both paths depend on the prefix that `cmake --install --prefix` or CPack chose.
# Set before it runs: QUELVORA_DESKTOP_TEMPLATE, QUELVORA_BINARY_DIR and the install
# folders QUELVORA_BINDIR, QUELVORA_SAMPLEDIR, QUELVORA_APPLICATIONSDIR.

function(quelvora_absolute dir out)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

quelvora_absolute("${QUELVORA_BINDIR}" bindir)
quelvora_absolute("${QUELVORA_SAMPLEDIR}" QUELVORA_SAMPLE_DIR)
quelvora_absolute("${QUELVORA_APPLICATIONSDIR}" applicationsdir)
# An Exec line splits at spaces: a path that holds one, or another character that the
# desktop entry's rules reserve, is quoted; inside the quotes " ` $ and \ take a backslash,
# and every backslash is written twice again, as in every string value of the file.
set(QUELVORA_EXEC "${bindir}/quelvora")
if(QUELVORA_EXEC MATCHES "[ \t\n\"'\\><~|&;$*?#()`]")
  string(REPLACE "\\" "\\\\\\\\" QUELVORA_EXEC "${QUELVORA_EXEC}")
  string(REPLACE "\"" "\\\\\"" QUELVORA_EXEC "${QUELVORA_EXEC}")
  string(REPLACE "`" "\\\\`" QUELVORA_EXEC "${QUELVORA_EXEC}")
  string(REPLACE "$" "\\\\$" QUELVORA_EXEC "${QUELVORA_EXEC}")
  set(QUELVORA_EXEC "\"${QUELVORA_EXEC}\"")
endif()

file(READ "${QUELVORA_DESKTOP_TEMPLATE}" template)
string(CONFIGURE "${template}" entry @ONLY)
# One folder per prefix and staging folder, so that installs running side by side do not
# write the same file.
string(MD5 key "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(generated "${QUELVORA_BINARY_DIR}/desktop-${key}/quelvora.desktop")
file(WRITE "${generated}" "${entry}")
file(INSTALL DESTINATION "${applicationsdir}" TYPE FILE FILES "${generated}")
