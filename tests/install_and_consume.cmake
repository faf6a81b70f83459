# Installs the build into a scratch prefix and uses it as an outside
# project would: builds examples/consumer against the installed CMake
# package, builds a C program with the README's own pkg-config command, and
# runs the installed pzn after the prefix has been moved elsewhere, so that
# nothing of it may lean on the build tree or on where it was installed.
set(scratch ${BINARY_DIR}/install-test)
set(prefix ${scratch}/prefix)
set(moved ${scratch}/moved-prefix)
set(consumer ${scratch}/consumer)
set(work ${scratch}/work)
file(REMOVE_RECURSE ${scratch})
file(MAKE_DIRECTORY ${work})

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY ${work})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGV}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${prefix} --component Unspecified)
foreach(installed bin/pzn share/T_pzn73q/profiles/demo/profile.manifest.json
                  share/man/man1/pzn.1 include/T_pzn73q.h)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()

# The CMake package.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/consumer -B ${consumer}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${consumer})
file(GLOB libdir LIST_DIRECTORIES true ${prefix}/lib*)
run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${libdir} ${consumer}/consumer)

# The pkg-config file, through the command the README gives.
file(STRINGS ${SOURCE_DIR}/README.md readme_command REGEX "^cc .*\\$\\(pkg-config ")
list(LENGTH readme_command count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "README.md should give one `cc ... $(pkg-config ...)` line: ${readme_command}")
endif()
if(NOT readme_command MATCHES "^cc driver\\.c ")
  message(FATAL_ERROR "the README's command should build driver.c: ${readme_command}")
endif()
configure_file(${SOURCE_DIR}/examples/consumer/main.c ${work}/driver.c COPYONLY)
run(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${libdir}/pkgconfig
    pkg-config --variable=prefix T_pzn73q)
string(STRIP "${last_output}" pc_prefix)
if(NOT pc_prefix STREQUAL prefix)
  message(FATAL_ERROR "pkg-config prefix ${pc_prefix}, installed into ${prefix}")
endif()
run(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${libdir}/pkgconfig sh -c "${readme_command}")
string(REGEX MATCH "-o ([^ ]+)" output "${readme_command}")
set(driver ${work}/${CMAKE_MATCH_1})
if(NOT CMAKE_MATCH_1 OR NOT EXISTS ${driver})
  message(FATAL_ERROR "the README's command built nothing: ${readme_command}")
endif()
run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${libdir} ${driver})

# No path into the build tree is baked into the installed tool.
file(STRINGS ${prefix}/bin/pzn build_paths REGEX "${BINARY_DIR}")
if(build_paths)
  message(FATAL_ERROR "the installed pzn names the build tree: ${build_paths}")
endif()

# The installed tree, moved, finds its own demo profile.
file(RENAME ${prefix} ${moved})
set(pzn ${moved}/bin/pzn)
run(${pzn} --version)
if(NOT last_output MATCHES "^pzn [0-9]")
  message(FATAL_ERROR "pzn --version: ${last_output}")
endif()
run(${pzn} profiles --json)
string(JSON listed GET "${last_output}" directory)
if(NOT listed STREQUAL "${moved}/share/T_pzn73q/profiles/demo")
  message(FATAL_ERROR "the moved pzn lists the profile in ${listed}")
endif()
run(${pzn} testchart -o ${work}/chart.png --size 96x64)
run(${pzn} print ${work}/chart.png -o ${work}/job)
file(READ ${work}/job/job.json job)
string(JSON used GET "${job}" profile)
if(NOT used STREQUAL "${moved}/share/T_pzn73q/profiles/demo")
  message(FATAL_ERROR "the moved pzn printed with the profile in ${used}")
endif()
