# Small PE programs for the native tests of mctool brand's resource writer,
# built with the MinGW compilers and signed with osslsigncode at build time.
# ORVEX_PE_FIXTURES names their folder; it stays empty when a tool is missing.
set(ORVEX_PE_FIXTURES "")
if(NOT WIN32)
  find_program(ORVEX_MINGW32_GCC i686-w64-mingw32-gcc)
  find_program(ORVEX_MINGW64_GCC x86_64-w64-mingw32-gcc)
  find_program(ORVEX_MINGW32_WINDRES i686-w64-mingw32-windres)
  find_program(ORVEX_MINGW64_WINDRES x86_64-w64-mingw32-windres)
  find_program(ORVEX_OSSLSIGNCODE osslsigncode)
  if(ORVEX_MINGW32_GCC AND ORVEX_MINGW64_GCC AND ORVEX_MINGW32_WINDRES AND ORVEX_MINGW64_WINDRES
     AND ORVEX_OSSLSIGNCODE)
    set(ORVEX_PE_FIXTURES ${CMAKE_BINARY_DIR}/fixtures/programs)
    set(_dir ${PROJECT_SOURCE_DIR}/tests/tools/mctool/pe/fixtures)
    set(_outputs program32.exe program64.exe program64-last.exe program64-signed.exe program64-bare.exe icon.ico)
    list(TRANSFORM _outputs PREPEND ${ORVEX_PE_FIXTURES}/)
    add_custom_command(OUTPUT ${_outputs}
      COMMAND bash ${_dir}/make-programs.sh ${_dir} ${ORVEX_PE_FIXTURES}
      DEPENDS ${_dir}/make-programs.sh ${_dir}/Program.c ${PROJECT_SOURCE_DIR}/build-aux/sign-test-program.sh
        ${PROJECT_SOURCE_DIR}/build-aux/stamp-checksum.py
      COMMENT "Building the small PE programs of the resource writer's tests")
    add_custom_target(pe_program_fixtures ALL DEPENDS ${_outputs})
  else()
    message(STATUS "MinGW or osslsigncode missing: the resource writer's program fixtures are not built")
  endif()
endif()
