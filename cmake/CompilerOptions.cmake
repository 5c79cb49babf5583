# Warning and hardening flags shared by every target of the project.
add_library(quillet_options INTERFACE)

target_compile_options(quillet_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)

if(QUILLET_WERROR)
  target_compile_options(quillet_options INTERFACE -Werror)
endif()

# Position-independent code as -fPIC, which Qt asks for, not -fPIE: with -fPIE the
# executable holds copies of Qt's data (copy relocations), and with QScintilla linked in
# statically the first signal Qt sent crashed.
if(QUILLET_HARDENING)
  target_compile_options(quillet_options INTERFACE
    -fstack-protector-strong -D_FORTIFY_SOURCE=2 -fPIC)
  target_link_options(quillet_options INTERFACE -pie -Wl,-z,relro,-z,now)
endif()

# libstdc++ 12 hides <expected> behind __cpp_concepts >= 202002L. Clang 16 implements
# the conditionally trivial special members that check stands for but still reports
# 201907L, so clang builds (the fuzzers) raise the macro to the value it supports.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(quillet_options INTERFACE
    -D__cpp_concepts=202002L -Wno-macro-redefined -Wno-builtin-macro-redefined)
endif()
