# Third-party libraries for the Windows editor. Qt, libcrypto and libcurl come from the
# stack scripts/windows-stack cross-builds once from Debian's sources; utf8proc and
# GoogleTest are built from source as for the portable core.
set(QUILLET_WINDOWS_STACK "" CACHE PATH
    "The stack scripts/windows-stack built (found by asking the script when empty)")
if(NOT QUILLET_WINDOWS_STACK)
  execute_process(COMMAND "${PROJECT_SOURCE_DIR}/scripts/windows-stack" --path
    OUTPUT_VARIABLE stack OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE stack_missing)
  if(stack_missing)
    message(FATAL_ERROR "The Windows stack is not built yet: run scripts/windows-stack once "
                        "(about an hour), then configure again")
  endif()
  set(QUILLET_WINDOWS_STACK "${stack}" CACHE PATH
      "The stack scripts/windows-stack built (found by asking the script when empty)" FORCE)
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${QUILLET_WINDOWS_STACK}")
list(PREPEND CMAKE_PREFIX_PATH "${QUILLET_WINDOWS_STACK}")
# moc, rcc and uic are Debian's own, of the same Qt version as the stack.
set(QT_HOST_PATH "/usr" CACHE PATH "Where Qt's host tools are")
set(QT_HOST_PATH_CMAKE_DIR "/usr/lib/x86_64-linux-gnu/cmake" CACHE PATH
    "Where the host Qt's CMake files are")

include(PortableCoreDependencies)
set(OPENSSL_USE_STATIC_LIBS ON)
find_package(OpenSSL 3 REQUIRED)
find_package(CURL 7.85 REQUIRED CONFIG)
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

# The folders a Windows program of this build finds its DLLs in: the stack's and the
# MinGW-w64 runtime's (libstdc++, libgcc, winpthread). Tests run under Wine with them on
# WINEPATH; scripts/windows-deploy copies what the editor uses out of them.
execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(runtime_folder "${libstdcxx}" DIRECTORY)
set(QUILLET_WINDOWS_DLL_FOLDERS "${QUILLET_WINDOWS_STACK}/bin" "${runtime_folder}"
    "/usr/x86_64-w64-mingw32/lib")
