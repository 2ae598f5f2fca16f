# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the posix
# thread model, which std::thread and std::mutex need), for example
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# Programs built so run on the build machine under Wine; ctest starts them
# through it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TENZU_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TENZU_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TENZU_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TENZU_MINGW_TRIPLE}-windres)

# Libraries and packages come from the MinGW tree only, never from the
# build machine's own /usr; the header-only libraries are brought in by
# cmake/header_only_packages.cmake.
set(CMAKE_FIND_ROOT_PATH /usr/${TENZU_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A Qt for Windows (built by scripts/windows_qt.sh, which prints its folder),
# given as -DTENZU_WINDOWS_QT=<folder>: its packages are found there, and
# its build tools (moc, rcc, uic) are the build machine's Qt of the same
# version.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TENZU_WINDOWS_QT)
if(TENZU_WINDOWS_QT)
  list(APPEND CMAKE_FIND_ROOT_PATH ${TENZU_WINDOWS_QT})
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()

# Tests and tools run under Wine.
find_program(TENZU_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(TENZU_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TENZU_WINE})
endif()
