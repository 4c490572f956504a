# Compiler cache, linker and sanitizer settings shared by every target.

find_program(TAVRIN_CCACHE ccache)
if(TAVRIN_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${TAVRIN_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TAVRIN_CCACHE})
endif()

find_program(TAVRIN_MOLD mold)
if(TAVRIN_MOLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12.1)
  add_link_options(-fuse-ld=mold)
endif()

if(TAVRIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

function(tavrin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers -Wno-maybe-uninitialized)
endfunction()
