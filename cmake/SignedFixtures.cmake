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
    DEPENDS authenticode_sample ${_script}
    COMMENT "Signing the Authenticode test files")
  add_custom_target(authenticode_fixtures DEPENDS ${ORVEX_SIGNED_FIXTURES}/signed.exe)
  add_dependencies(engine_tests authenticode_fixtures)
  target_compile_definitions(engine_tests PRIVATE ORVEX_SIGNED_FIXTURES="${ORVEX_SIGNED_FIXTURES}")
endif()
