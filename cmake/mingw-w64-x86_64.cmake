# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX
# threads flavour, g++-mingw-w64-x86-64-posix). The C and C++ runtimes and
# winpthread are linked statically, so the .exe files need no DLL beyond the
# ones Windows itself ships.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# Tests run under Wine through CTest. Each build directory gets a Wine
# prefix of its own (scripts/test-windows.sh creates it), so a run never
# touches the user's ~/.wine.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_corv_triple x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${_corv_triple}-gcc-posix ${_corv_triple}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${_corv_triple}-g++-posix ${_corv_triple}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_corv_triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${_corv_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(CORV_WINE NAMES wine wine64)
  if(CORV_WINE)
    set(CORV_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH
        "Private Wine prefix the tests run in")
    # No debug chatter; the Mono and Gecko installers are never offered.
    set(CMAKE_CROSSCOMPILING_EMULATOR
        env WINEPREFIX=${CORV_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
        ${CORV_WINE})
  endif()
endif()
