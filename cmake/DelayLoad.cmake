# A system library that the program needs only for one action (the browse dialog, a password
# check, the animation) is loaded at the first call into it rather than at start: each library
# loaded at start, with the libraries it loads in turn, lengthens every start of the program.
#
# kalvendo_delay_load(<target> <dll> <function>...) makes <target> an interface library that
# links <dll> that way. The functions are those the program calls.
function(kalvendo_delay_load target dll)
  add_library(${target} INTERFACE)
  if(MSVC)
    target_link_libraries(${target} INTERFACE ${dll} delayimp)
    target_link_options(${target} INTERFACE /DELAYLOAD:${dll}.dll)
  else()
    # GNU ld has no delay loading of its own: dlltool makes an import library whose functions
    # load the DLL at the first call, through the mingw-w64 runtime's __delayLoadHelper2.
    set(folder ${CMAKE_BINARY_DIR}/delayload)
    set(definition ${folder}/${dll}.def)
    set(library ${folder}/lib${dll}_delayed.a)
    list(JOIN ARGN "\n" exports)
    file(CONFIGURE OUTPUT ${definition} CONTENT "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
    if(NOT EXISTS ${library} OR ${definition} IS_NEWER_THAN ${library})
      # dlltool names the library's symbols after the output path: given from inside the folder,
      # the build folder does not reach the program.
      execute_process(
        COMMAND ${CMAKE_DLLTOOL} --input-def ${dll}.def --dllname ${dll}.dll
                --output-delaylib lib${dll}_delayed.a
        WORKING_DIRECTORY ${folder}
        RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "cannot make the delay-load library for ${dll}.dll")
      endif()
    endif()
    target_link_libraries(${target} INTERFACE ${library})
  endif()
endfunction()
