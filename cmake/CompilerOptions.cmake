# Warning and hardening flags shared by every target of the project.
add_library(quillet_options INTERFACE)

target_compile_options(quillet_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)

if(QUILLET_WERROR)
  target_compile_options(quillet_options INTERFACE -Werror)
endif()

if(QUILLET_HARDENING)
  target_compile_options(quillet_options INTERFACE
    -fstack-protector-strong -D_FORTIFY_SOURCE=2 -fPIE)
  target_link_options(quillet_options INTERFACE -pie -Wl,-z,relro,-z,now)
endif()

# libstdc++ 12 hides <expected> behind __cpp_concepts >= 202002L. Clang 16 implements
# the conditionally trivial special members that check stands for but still reports
# 201907L, so clang builds (the fuzzers) raise the macro to the value it supports.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(quillet_options INTERFACE
    -D__cpp_concepts=202002L -Wno-macro-redefined -Wno-builtin-macro-redefined)
endif()
