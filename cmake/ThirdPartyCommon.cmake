# Pieces that both builds take the same way.

# LZMA SDK: the C sources that lzma-dev ships, single-threaded match finder
# (the multi-threaded one is not shipped).
set(LZMA_SDK_DIR /usr/include/lzma)
add_library(orvex_lzma STATIC
  ${LZMA_SDK_DIR}/LzmaDec.c ${LZMA_SDK_DIR}/LzmaEnc.c ${LZMA_SDK_DIR}/LzFind.c)
target_compile_definitions(orvex_lzma PUBLIC _7ZIP_ST)
target_include_directories(orvex_lzma SYSTEM PUBLIC ${LZMA_SDK_DIR})
set_target_properties(orvex_lzma PROPERTIES POSITION_INDEPENDENT_CODE ON)

# JSON: nlohmann/json, header-only. The Windows build must not see the host's
# /usr/include, so the header folder is linked into the build tree.
set(ORVEX_JSON_INCLUDE ${CMAKE_BINARY_DIR}/thirdparty/include)
if(NOT EXISTS ${ORVEX_JSON_INCLUDE}/nlohmann)
  file(MAKE_DIRECTORY ${ORVEX_JSON_INCLUDE})
  file(CREATE_LINK /usr/include/nlohmann ${ORVEX_JSON_INCLUDE}/nlohmann SYMBOLIC)
endif()
add_library(orvex_json INTERFACE)
target_include_directories(orvex_json SYSTEM INTERFACE ${ORVEX_JSON_INCLUDE})
