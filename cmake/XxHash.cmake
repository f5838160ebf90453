# xxHash's single header (XXH3), the digest of what a copy reads and reads back. Debian's
# libxxhash-dev installs it (scripts/install); elsewhere give its path, for example vcpkg's:
#   -DKALVENDO_XXHASH_HEADER=<vcpkg>/installed/x64-windows/include/xxhash.h
# It is copied into the build folder, so that no other header of the host's /usr/include reaches
# the cross build. Its licence (BSD-2), the comment it opens with, is written beside it for the
# release package.
set(KALVENDO_XXHASH_HEADER "/usr/include/xxhash.h" CACHE FILEPATH "xxHash's header, xxhash.h")
if(NOT EXISTS "${KALVENDO_XXHASH_HEADER}")
  message(FATAL_ERROR "xxhash.h not found at '${KALVENDO_XXHASH_HEADER}': install Debian's "
    "libxxhash-dev, or give its path with -DKALVENDO_XXHASH_HEADER=<path>")
endif()
set(KALVENDO_XXHASH_DIR ${CMAKE_BINARY_DIR}/xxhash)
configure_file(${KALVENDO_XXHASH_HEADER} ${KALVENDO_XXHASH_DIR}/xxhash.h COPYONLY)

file(READ ${KALVENDO_XXHASH_HEADER} _xxhash_text LIMIT 8192)
string(FIND "${_xxhash_text}" "*/" _xxhash_comment_end)
if(_xxhash_comment_end LESS 0)
  message(FATAL_ERROR "${KALVENDO_XXHASH_HEADER} does not open with its licence")
endif()
string(SUBSTRING "${_xxhash_text}" 0 ${_xxhash_comment_end} _xxhash_licence)
string(REGEX REPLACE "(^|\n) ?/?\\* ?" "\\1" _xxhash_licence "${_xxhash_licence}")
string(STRIP "${_xxhash_licence}" _xxhash_licence)
if(NOT _xxhash_licence MATCHES "BSD 2-Clause License")
  message(FATAL_ERROR "${KALVENDO_XXHASH_HEADER}: no BSD 2-Clause licence in its opening comment")
endif()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/xxHash-LICENSE.txt CONTENT "${_xxhash_licence}\n" @ONLY)
