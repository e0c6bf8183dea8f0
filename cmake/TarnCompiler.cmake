# Compiler flags shared by every target.

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# The shipped program is built at -O2.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "" FORCE)

add_compile_options(-Wall -Wextra)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
  set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()
# clang refuses a precompiled header that records other modification times of its headers than the
# files have now, as one from the compiler cache has once a system header was installed again: it
# records none (the headers' sizes are still compared).
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
endif()

if(TARN_SANITIZE)
  # Undefined behaviour is fatal, leaks are reported by LeakSanitizer at exit.
  set(_tarn_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_tarn_sanitizers})
  add_link_options(${_tarn_sanitizers})
  # clang at -O1 leaves glm's small vector functions as calls, and the libraries' geometry then
  # spends much of the tests' time in them: they are inlined everywhere, as at -O2.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_definitions(GLM_FORCE_INLINE)
  endif()
endif()

# lld links in a fraction of the time of the default linker.
find_program(TARN_LLD ld.lld)
if(TARN_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(TARN_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()
