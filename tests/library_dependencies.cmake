# Fails when the shared library needs a library beyond the C and C++
# runtimes: SIMD code comes from Highway's headers alone, and nothing else
# may be linked in. Run as:
#   cmake -DOBJDUMP=<objdump> -DLIBRARY=<shared library> -P library_dependencies.cmake
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} RESULT_VARIABLE rc OUTPUT_VARIABLE dump
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${LIBRARY} failed: ${err}")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${dump}")
if(NOT needed)
  message(FATAL_ERROR "no NEEDED entries in ${LIBRARY}: not a dynamic library?")
endif()
set(unexpected "")
foreach(entry IN LISTS needed)
  string(REGEX REPLACE "NEEDED +" "" name "${entry}")
  string(STRIP "${name}" name)
  if(NOT name MATCHES "^(libstdc\\+\\+|libm|libgcc_s|libc|libpthread|ld-linux[-a-z0-9_]*)\\.so(\\.[0-9]+)*$")
    string(APPEND unexpected "  ${name}\n")
  endif()
endforeach()
if(NOT unexpected STREQUAL "")
  message(FATAL_ERROR "${LIBRARY} needs libraries beyond the C and C++ runtimes:\n${unexpected}")
endif()
