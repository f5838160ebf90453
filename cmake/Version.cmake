# The version is set once, in project(); what carries it is generated from there into one folder
# that every target sees: Version.h for the code and the resource scripts, and the manifests.
if(NOT PROJECT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "The project's version must be three numbers, as 1.2.3: '${PROJECT_VERSION}'")
endif()
foreach(part IN ITEMS ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH})
  # A Windows version resource and a manifest hold 16 bits for each part.
  if(part GREATER 65535)
    message(FATAL_ERROR "No part of the project's version may exceed 65535: '${PROJECT_VERSION}'")
  endif()
endforeach()

set(KALVENDO_VERSION_DIR ${CMAKE_BINARY_DIR}/generated/version)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${KALVENDO_VERSION_DIR}/Version.h @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/src/app/kalvendo.manifest.in
  ${KALVENDO_VERSION_DIR}/kalvendo.manifest @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/src/companion/companion.manifest.in
  ${KALVENDO_VERSION_DIR}/companion.manifest @ONLY)
