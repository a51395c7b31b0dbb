# Cross-builds for 64-bit Windows with Debian's MinGW-w64. The posix thread model is
# the one whose libstdc++ has std::mutex and std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(karvelin_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${karvelin_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${karvelin_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${karvelin_mingw}-windres)

# Libraries and packages come from the MinGW tree (and any prefix added to
# CMAKE_FIND_ROOT_PATH, such as a Qt built for Windows), never from the Linux system;
# build tools such as clang-format still come from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${karvelin_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and test discovery run the .exe files through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh")
