# Run by cmake --install (and CPack): writes the desktop entry with its
# action's path to the printable book under the prefix being installed to.
# The entry names the book under /usr, where the Debian package puts it.
#   DESKTOP_ENTRY_SOURCE, DESKTOP_ENTRY_OUTPUT: the entry and where to write it
#   DESKTOP_ENTRY_DATA_DIR: the data folder under the prefix (share/nimbletint)
file(READ "${DESKTOP_ENTRY_SOURCE}" entry)
set(packaged "\"/usr/${DESKTOP_ENTRY_DATA_DIR}/")
string(FIND "${entry}" "${packaged}" at)
if(at LESS 0)
    message(FATAL_ERROR "${DESKTOP_ENTRY_SOURCE} opens nothing in /usr/${DESKTOP_ENTRY_DATA_DIR}")
endif()
# A quoted argument of Exec: a backslash, quote, backquote or dollar sign
# escaped with a backslash, itself escaped as in any string value, and a
# percent sign doubled.
set(folder "${CMAKE_INSTALL_PREFIX}/${DESKTOP_ENTRY_DATA_DIR}/")
string(REPLACE "\\" "\\\\\\\\" folder "${folder}")
foreach(character "\"" "`" "$")
    string(REPLACE "${character}" "\\\\${character}" folder "${folder}")
endforeach()
string(REPLACE "%" "%%" folder "${folder}")
string(REPLACE "${packaged}" "\"${folder}" entry "${entry}")
file(WRITE "${DESKTOP_ENTRY_OUTPUT}" "${entry}")
