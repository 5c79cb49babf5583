# Third-party libraries, all from Debian's archive (scripts/install-deps).
find_package(PkgConfig REQUIRED)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
add_library(quillet_utf8proc INTERFACE)
target_link_libraries(quillet_utf8proc INTERFACE PkgConfig::UTF8PROC)
find_package(OpenSSL 3 REQUIRED)
find_package(CURL 7.85 REQUIRED)

if(QUILLET_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(QUILLET_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The editor: Qt 6 Widgets, and QScintilla built from source (third_party/qscintilla).
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
