# 32-bit Windows, the tool's own target.
set(VK_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
set(CMAKE_SYSTEM_PROCESSOR x86)
# Doubles in SSE2 registers, as on x86-64: the x87 unit's wider registers
# would round the number texts' arithmetic differently from the builds the
# tests run (every x86 processor of this century has SSE2).
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
