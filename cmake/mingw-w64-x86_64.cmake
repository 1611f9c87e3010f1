# Cross tool chain: 64-bit Windows with mingw-w64 (POSIX threads flavour).
# The library builds with it, and a host configures with the copy installed
# beside the package: cmake -DCMAKE_TOOLCHAIN_FILE=<prefix>/lib/cmake/TarnelControl/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARNEL_TOOL_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARNEL_TOOL_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARNEL_TOOL_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TARNEL_TOOL_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TARNEL_TOOL_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The GNU run-time (libgcc, libstdc++, winpthread) linked statically, as the
# library links it: a program then needs no DLL of the compiler beside it.
set(TARNEL_STATIC_RUNTIME "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${TARNEL_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${TARNEL_STATIC_RUNTIME}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${TARNEL_STATIC_RUNTIME}")

# Tests and examples are Windows programs: run them through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
