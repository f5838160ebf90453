# The two settings of an installation, turned into a generated header.
set(RegistryPath "Software\\QUARVIL Computers\\Kalvendo" CACHE STRING
  "Key below HKEY_CURRENT_USER that holds the program's settings section")
set(InitialPassword "kalvendo" CACHE STRING
  "Password accepted for editing while no password has been set")

if(RegistryPath STREQUAL "")
  message(FATAL_ERROR "RegistryPath must not be empty")
endif()

# Entries are trimmed and lowercased before they are compared, so a value that is empty, holds
# a capital A-Z, or begins or ends with a blank or control character could never be matched.
if(InitialPassword STREQUAL "")
  message(FATAL_ERROR "InitialPassword must not be empty")
endif()
if(InitialPassword MATCHES "[A-Z]")
  message(FATAL_ERROR "InitialPassword must not hold capitals A-Z: it could never be matched")
endif()
string(LENGTH "${InitialPassword}" _length)
math(EXPR _last "${_length} - 1")
string(SUBSTRING "${InitialPassword}" 0 1 _first_char)
string(SUBSTRING "${InitialPassword}" ${_last} 1 _last_char)
if(_first_char STRLESS_EQUAL " " OR _last_char STRLESS_EQUAL " ")
  message(FATAL_ERROR
    "InitialPassword must not begin or end with a blank or control character: it could never be matched")
endif()

function(kalvendo_c_literal value out)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Writes <directory>/Settings.h for a program built with this registry path and the configured
# initial password. A target takes it with its own include directory, never through a library.
function(kalvendo_settings_header directory registryPath)
  kalvendo_c_literal("${registryPath}" KALVENDO_REGISTRY_PATH_LITERAL)
  kalvendo_c_literal("${InitialPassword}" KALVENDO_INITIAL_PASSWORD_LITERAL)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Settings.h.in ${directory}/Settings.h @ONLY)
endfunction()

kalvendo_settings_header(${CMAKE_BINARY_DIR}/generated "${RegistryPath}")
