# Cross build for 64-bit Windows: the test configuration of machines whose
# kernel runs 64-bit programs only (no 32-bit Wine there).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOOL_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
