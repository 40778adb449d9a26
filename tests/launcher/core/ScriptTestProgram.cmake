# A test copy of the launcher that embeds a launcher.lua of its own
# (compressed), for the start-up script tests. The shipped program's
# resources are not touched.
set(_dir ${PROJECT_SOURCE_DIR}/tests/launcher/core/fixtures)
set(ORVEX_TEST_LAUNCHER ${CMAKE_CURRENT_BINARY_DIR}/embedded-launcher.lua.z)
add_custom_command(OUTPUT ${ORVEX_TEST_LAUNCHER}
  COMMAND python3 ${_dir}/compress-zip.py ${_dir}/embedded-launcher.lua ${ORVEX_TEST_LAUNCHER}
  DEPENDS ${_dir}/compress-zip.py ${_dir}/embedded-launcher.lua)
configure_file(${_dir}/scripttest.rc.in ${CMAKE_CURRENT_BINARY_DIR}/scripttest.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/scripttest.rc PROPERTIES
  OBJECT_DEPENDS ${ORVEX_TEST_LAUNCHER})
add_executable(micro-client-scripttest WIN32
  ${PROJECT_SOURCE_DIR}/launcher/core/entry/WinMain.cpp ${CMAKE_CURRENT_BINARY_DIR}/scripttest.rc)
target_link_libraries(micro-client-scripttest PRIVATE launcher_core)
orvex_stamp_program(micro-client-scripttest)

# A test copy of the launcher without any embedded script, for the tests of
# the scripts read from the current directory (the shipped program embeds
# its launcher.lua, which wins over a file of that name).
add_executable(micro-client-noscript WIN32 ${PROJECT_SOURCE_DIR}/launcher/core/entry/WinMain.cpp)
target_link_libraries(micro-client-noscript PRIVATE launcher_core)
orvex_stamp_program(micro-client-noscript)
add_dependencies(launcher_tests micro-client-noscript)
