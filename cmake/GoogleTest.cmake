# GoogleTest is built for the target from source: Debian's googletest package puts it in
# /usr/src/googletest; elsewhere an installed GTest package serves.
set(KALVENDO_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest source folder")
set(KALVENDO_HAVE_GTEST OFF)
if(EXISTS "${KALVENDO_GTEST_SOURCE_DIR}/CMakeLists.txt")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${KALVENDO_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Its headers are system headers to the tests, as an installed package's are: what the
  # compiler's warnings and clang-tidy say of them is not about this program.
  get_target_property(gtest_includes gtest INTERFACE_INCLUDE_DIRECTORIES)
  set_target_properties(gtest PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${gtest_includes}")
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gtest ALIAS gtest)
  endif()
  set(KALVENDO_HAVE_GTEST ON)
else()
  find_package(GTest CONFIG QUIET)
  if(GTest_FOUND)
    set(KALVENDO_HAVE_GTEST ON)
  else()
    message(STATUS "GoogleTest not found: tests are not built")
  endif()
endif()

# Registers one test executable with ctest; on a cross build ctest runs it through Wine.
function(kalvendo_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE kalvendo_options kalvendo_test_support GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
endfunction()
