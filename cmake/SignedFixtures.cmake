# Authenticode test files for the Windows engine tests: a small PE program,
# signed at build time with osslsigncode and a throw-away certificate. The
# tests run under Wine and cannot call the host's tools, so the files are
# made here and their folder is handed to the test program.
if(WIN32 AND TARGET engine_tests)
  add_executable(authenticode_sample ${PROJECT_SOURCE_DIR}/tests/engine/platform/win32/fixtures/SignSample.c)
  set(ORVEX_SIGNED_FIXTURES ${CMAKE_BINARY_DIR}/fixtures/authenticode)
  set(_script ${PROJECT_SOURCE_DIR}/build-aux/make-signed-fixtures.sh)
  add_custom_command(
    OUTPUT ${ORVEX_SIGNED_FIXTURES}/signed.exe ${ORVEX_SIGNED_FIXTURES}/unsigned.exe
           ${ORVEX_SIGNED_FIXTURES}/tampered.exe ${ORVEX_SIGNED_FIXTURES}/signer.txt
    COMMAND bash ${_script} $<TARGET_FILE:authenticode_sample> ${ORVEX_SIGNED_FIXTURES}
    DEPENDS authenticode_sample ${_script} ${PROJECT_SOURCE_DIR}/build-aux/sign-test-program.sh
    COMMENT "Signing the Authenticode test files")
  add_custom_target(authenticode_fixtures DEPENDS ${ORVEX_SIGNED_FIXTURES}/signed.exe)
  add_dependencies(engine_tests authenticode_fixtures)
  target_compile_definitions(engine_tests PRIVATE ORVEX_SIGNED_FIXTURES="${ORVEX_SIGNED_FIXTURES}")
endif()

# A signed copy of the launcher for the self-upgrade program tests: the
# newest build as an operator would publish it.
if(WIN32 AND TARGET launcher_tests AND TARGET micro-client)
  set(_launcher_signed ${CMAKE_BINARY_DIR}/fixtures/launcher-signed)
  set(_launcher_script ${PROJECT_SOURCE_DIR}/build-aux/sign-launcher-fixture.sh)
  add_custom_command(
    OUTPUT ${_launcher_signed}/signed-launcher.exe ${_launcher_signed}/signer.txt
    COMMAND bash ${_launcher_script} $<TARGET_FILE:micro-client> ${_launcher_signed}
    DEPENDS micro-client ${_launcher_script} ${PROJECT_SOURCE_DIR}/build-aux/sign-test-program.sh
    COMMENT "Signing a copy of the launcher")
  add_custom_target(launcher_signed_fixture DEPENDS ${_launcher_signed}/signed-launcher.exe)
  add_dependencies(launcher_tests launcher_signed_fixture)
endif()
