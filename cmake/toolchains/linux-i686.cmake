# 32-bit x86 Linux with the system's g++ and its multilib runtime
# (gcc-multilib, g++-multilib). Built as a cross build, so GoogleTest is
# compiled here from its sources, and the test programs are listed when CTest
# runs them: the build needs no kernel that starts 32-bit programs.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
# Doubles in SSE2 registers, as on x86-64, so that the number texts round the
# same on both.
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
