# The job runner and the conformance program, built for every target.
file(GLOB PZN_SCENARIO_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/scenario/*.cpp)
add_library(pzn_scenario STATIC ${PZN_SCENARIO_SOURCES})
target_include_directories(pzn_scenario PUBLIC ${CMAKE_CURRENT_LIST_DIR})
if(WIN32)
  # On Windows every job goes through the DLL's export table. The DLL
  # exports undecorated names; callers compiled against the header refer to
  # the decorated ones, which this import library binds to those names.
  set(import_lib ${CMAKE_CURRENT_BINARY_DIR}/libT_pzn73q_stdcall.a)
  add_custom_command(OUTPUT ${import_lib}
    COMMAND ${CMAKE_DLLTOOL} -d ${PROJECT_SOURCE_DIR}/src/api/T_pzn73q_imports.def -k -l ${import_lib}
    DEPENDS ${PROJECT_SOURCE_DIR}/src/api/T_pzn73q_imports.def)
  add_custom_target(T_pzn73q_import DEPENDS ${import_lib} T_pzn73q)
  add_dependencies(pzn_scenario T_pzn73q_import)
  target_include_directories(pzn_scenario PUBLIC ${PROJECT_SOURCE_DIR}/include)
  target_link_libraries(pzn_scenario PUBLIC ${import_lib})
else()
  target_link_libraries(pzn_scenario PUBLIC T_pzn73q_static)
endif()
add_executable(conformance ${CMAKE_CURRENT_LIST_DIR}/conformance/main.cpp)
target_link_libraries(conformance PRIVATE pzn_scenario)
