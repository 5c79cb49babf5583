# The MinGW-w64 cross build of the whole editor and of the Qt it links: as the portable
# core's toolchain, but with the C++ runtime shared, since Qt's DLLs and the editor must
# use one libstdc++ (an exception or a std type crossing between two copies is undefined).
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake")
set(CMAKE_EXE_LINKER_FLAGS_INIT "")
