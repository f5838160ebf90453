# Two builds of one commit give the same bytes, in whatever folder and at whatever time they are
# made: no time stamp in the executable's header, no build folder in what the compiler writes, and
# archives without time stamps, owners or modes.
if(MSVC)
  target_compile_options(kalvendo_options INTERFACE /Brepro)
  target_link_options(kalvendo_options INTERFACE /Brepro)
else()
  # For the build folder inside the sources the later mapping is the one taken.
  target_compile_options(kalvendo_options INTERFACE
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
  target_link_options(kalvendo_options INTERFACE -Wl,--no-insert-timestamp)
  foreach(language C CXX)
    set(CMAKE_${language}_ARCHIVE_CREATE "<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${language}_ARCHIVE_APPEND "<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${language}_ARCHIVE_FINISH "<CMAKE_RANLIB> -D <TARGET>")
  endforeach()
endif()
