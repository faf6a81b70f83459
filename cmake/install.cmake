# Installs the library, the header, a CMake package and a pkg-config file
# (the pzn tool, its demo profile and its manual: tools/CMakeLists.txt).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(T_pzn73q PROPERTIES VERSION ${PROJECT_VERSION}
                                          SOVERSION ${PROJECT_VERSION_MAJOR})
install(TARGETS T_pzn73q EXPORT T_pzn73qTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/T_pzn73q.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT T_pzn73qTargets NAMESPACE T_pzn73q::
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/T_pzn73q)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/T_pzn73qConfig.cmake.in
  ${PROJECT_BINARY_DIR}/T_pzn73qConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/T_pzn73q)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/T_pzn73qConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/T_pzn73qConfig.cmake
              ${PROJECT_BINARY_DIR}/T_pzn73qConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/T_pzn73q)
# The pkg-config file is written when installing, so that its prefix is the
# one given to `cmake --install --prefix`, not the one configured.
install(CODE "
  set(PZN_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(PZN_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(PZN_PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(PZN_PC_VERSION \"${PROJECT_VERSION}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/cmake/T_pzn73q.pc.in\"
                 \"${PROJECT_BINARY_DIR}/pkgconfig/T_pzn73q.pc\" @ONLY)")
install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/T_pzn73q.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
