# Third-party libraries for the Windows build: cross-built from Debian's
# source packages by build-aux/cross-deps.sh into ORVEX_DEPS_DIR, plus
# MinGW-w64's static zlib and the LZMA SDK sources that lzma-dev ships.
set(ORVEX_DEPS_DIR "${PROJECT_SOURCE_DIR}/build/deps/current-${CMAKE_SYSTEM_PROCESSOR}" CACHE PATH
  "cross-built dependencies")
if(NOT EXISTS ${ORVEX_DEPS_DIR}/.complete)
  message(FATAL_ERROR "cross-built dependencies missing in ${ORVEX_DEPS_DIR}: run make deps")
endif()

add_library(orvex_luajit INTERFACE)
target_include_directories(orvex_luajit SYSTEM INTERFACE ${ORVEX_DEPS_DIR}/include/luajit)
target_link_libraries(orvex_luajit INTERFACE ${ORVEX_DEPS_DIR}/lib/libluajit.a)

# The static zlib, never its import library: Wine has a zlib1.dll of its own,
# so a wrong link would pass here and fail on Windows.
add_library(orvex_zlib INTERFACE)
target_include_directories(orvex_zlib SYSTEM INTERFACE /usr/${TOOL_PREFIX}/include)
target_link_libraries(orvex_zlib INTERFACE /usr/${TOOL_PREFIX}/lib/libz.a)

# An imported library, so that the linker always sees zlib after libcurl
# (a plain path lets a target that links zlib earlier put it first).
add_library(orvex_curl_static STATIC IMPORTED)
set_target_properties(orvex_curl_static PROPERTIES
  IMPORTED_LOCATION ${ORVEX_DEPS_DIR}/lib/libcurl.a
  INTERFACE_LINK_LIBRARIES "orvex_zlib;ws2_32;crypt32;bcrypt;secur32;advapi32;iphlpapi")
add_library(orvex_curl INTERFACE)
target_include_directories(orvex_curl SYSTEM INTERFACE ${ORVEX_DEPS_DIR}/include)
target_compile_definitions(orvex_curl INTERFACE CURL_STATICLIB)
target_link_libraries(orvex_curl INTERFACE orvex_curl_static)

add_library(orvex_pcre2 INTERFACE)
target_include_directories(orvex_pcre2 SYSTEM INTERFACE ${ORVEX_DEPS_DIR}/include)
target_compile_definitions(orvex_pcre2 INTERFACE PCRE2_STATIC PCRE2_CODE_UNIT_WIDTH=16)
target_link_libraries(orvex_pcre2 INTERFACE ${ORVEX_DEPS_DIR}/lib/libpcre2-16.a)

add_library(orvex_gtest INTERFACE)
target_include_directories(orvex_gtest SYSTEM INTERFACE ${ORVEX_DEPS_DIR}/include)
target_link_libraries(orvex_gtest INTERFACE
  ${ORVEX_DEPS_DIR}/lib/libgmock.a ${ORVEX_DEPS_DIR}/lib/libgtest_main.a ${ORVEX_DEPS_DIR}/lib/libgtest.a)

add_library(orvex_benchmark INTERFACE)
target_include_directories(orvex_benchmark SYSTEM INTERFACE ${ORVEX_DEPS_DIR}/include)
target_compile_definitions(orvex_benchmark INTERFACE BENCHMARK_STATIC_DEFINE)
target_link_libraries(orvex_benchmark INTERFACE ${ORVEX_DEPS_DIR}/lib/libbenchmark.a shlwapi)

include(${CMAKE_CURRENT_LIST_DIR}/ThirdPartyCommon.cmake)
