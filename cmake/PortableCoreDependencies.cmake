# What the libraries below the window need where Debian has no package for the target
# (the Windows cross build): utf8proc and GoogleTest, both built from Debian's sources.
set(QUILLET_THIRD_PARTY_CACHE "${PROJECT_SOURCE_DIR}/build/third_party" CACHE PATH
    "Where downloaded third-party sources are kept, shared by every preset")
add_subdirectory("${PROJECT_SOURCE_DIR}/third_party/utf8proc" third_party/utf8proc)

if(QUILLET_BUILD_TESTS)
  # Debian's googletest package installs its sources here.
  set(QUILLET_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest's sources")
  if(NOT EXISTS "${QUILLET_GOOGLETEST_SOURCE}/CMakeLists.txt")
    message(FATAL_ERROR "GoogleTest's sources are not in ${QUILLET_GOOGLETEST_SOURCE} "
                        "(Debian package googletest; scripts/install-deps)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # It names its targets GTest::gtest and GTest::gtest_main itself.
  add_subdirectory("${QUILLET_GOOGLETEST_SOURCE}" googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
