# Cross build for 64-bit Windows with Debian's clang, on everything else of the GCC build
# (cmake/mingw-w64.cmake): the same mingw-w64 headers and runtime, the same libstdc++ and binutils.
# The compiler differs, and so does the linker (below).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# The posix-thread GCC's libstdc++ (the win32-thread one lacks std::mutex, which GoogleTest needs),
# in the folder that GCC itself names: its version is in the folder's name (12-posix on Debian 12,
# 14-posix on Debian 13).
execute_process(
  COMMAND ${KALVENDO_MINGW_TRIPLE}-g++-posix -print-libgcc-file-name
  OUTPUT_VARIABLE _libgcc OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _failed)
if(_failed OR NOT EXISTS "${_libgcc}")
  message(FATAL_ERROR "${KALVENDO_MINGW_TRIPLE}-g++-posix does not name its libgcc: '${_libgcc}'")
endif()
get_filename_component(KALVENDO_MINGW_GCC_DIR "${_libgcc}" DIRECTORY)

set(CMAKE_SYSROOT /usr/${KALVENDO_MINGW_TRIPLE})
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${KALVENDO_MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${KALVENDO_MINGW_TRIPLE})
set(CMAKE_AR /usr/bin/${KALVENDO_MINGW_TRIPLE}-ar)
set(CMAKE_RANLIB /usr/bin/${KALVENDO_MINGW_TRIPLE}-ranlib)

# Clang does not take Debian's GCC folders (12-posix) for a GCC installation, so it is given
# libstdc++'s headers and libraries, and the thread library that the posix GCC links, here.
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
  ${KALVENDO_MINGW_GCC_DIR}/include/c++
  ${KALVENDO_MINGW_GCC_DIR}/include/c++/${KALVENDO_MINGW_TRIPLE}
  ${KALVENDO_MINGW_GCC_DIR}/include/c++/backward)
# LLVM's linker: GNU ld warns "duplicate section ... has different size" at every link for the type
# information of a standard exception that clang's objects and GCC's libstdc++ both carry (the same
# bytes, which GCC pads to 16 and clang does not), and a warning that comes at every link hides the
# one that matters. lld keeps one copy without a word. The release check reads both builds'
# programs; the program that ships is the GCC build's, linked by GNU ld.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -pthread -L${KALVENDO_MINGW_GCC_DIR}")
