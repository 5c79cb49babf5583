# Third-party libraries, all from Debian's archive (scripts/install-deps).
find_package(PkgConfig REQUIRED)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
find_package(OpenSSL 3 REQUIRED)
find_package(CURL 7.85 REQUIRED)

if(QUILLET_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(QUILLET_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The editor: Qt 6 Widgets and QScintilla, which ships no CMake or pkg-config file on Debian.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
find_path(QSCINTILLA_INCLUDE_DIR NAMES Qsci/qsciscintilla.h
  HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_HEADERS}" /usr/include/x86_64-linux-gnu/qt6
        /usr/include/aarch64-linux-gnu/qt6 REQUIRED)
find_library(QSCINTILLA_LIBRARY NAMES qscintilla2_qt6
  HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBS}" REQUIRED)
add_library(QScintilla::QScintilla UNKNOWN IMPORTED)
set_target_properties(QScintilla::QScintilla PROPERTIES
  IMPORTED_LOCATION "${QSCINTILLA_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${QSCINTILLA_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES Qt6::Widgets)
