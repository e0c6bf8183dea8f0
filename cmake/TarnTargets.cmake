# tarn_add_library(<name> DIR <folder>... [DEPS <targets>...] [PCH <headers>...])
#   One static library per subsystem folder: every .cpp below the folder is compiled. Several
#   folders make one library when their code refers to each other both ways.
#   Headers are found from src/ ("#include <core/DynamicArray.h>").
#   In the sanitizer build every library compiles at -O1: the tests run the program's own code on
#   whole models and whole settings stores, window after window, and unoptimised it runs two to
#   three times longer under the sanitizers; the tests' own code stays at -O0 (tarn_add_test).
function(tarn_add_library name)
  cmake_parse_arguments(ARG "" "" "DIR;DEPS;PCH" ${ARGN})
  list(TRANSFORM ARG_DIR APPEND "/*.cpp" OUTPUT_VARIABLE _source_globs)
  list(TRANSFORM ARG_DIR APPEND "/*.h" OUTPUT_VARIABLE _header_globs)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${_source_globs})
  file(GLOB_RECURSE _headers CONFIGURE_DEPENDS ${_header_globs})
  add_library(${name} STATIC ${_sources} ${_headers})
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  endif()
  if(TARN_SANITIZE)
    target_compile_options(${name} PRIVATE -O1)
  endif()
endfunction()

# tarn_add_test(<name> DIR <folder> [SHARDS <n>] [COST <seconds>] [SECONDS <file>] [WRAPPER <program>]
#               [LIBS <targets>...] [PCH <headers>...])
#   WRAPPER runs the test executable through a program that sets up what it needs (the keyring
#   tests' private D-Bus session and keyring).
#   One GoogleTest executable per subsystem. CTest runs it as <n> shards (default 1), each shard one
#   process with whole suites (tests/support/SuiteSharding.h): starting a sanitizer-built process
#   costs far more than most tests, so tests are not run one process each. A failing shard prints
#   GoogleTest's full report of its tests.
#   COST is the seconds of its longest shard on two busy cores: CTest starts the costliest entries
#   first, also without the timings of an earlier run. SECONDS names a file of the measured seconds
#   of its tests (scripts/test-seconds.py writes it), by which the shards weigh their suites;
#   without it every test weighs the same.
function(tarn_add_test name)
  cmake_parse_arguments(ARG "" "DIR;SHARDS;COST;SECONDS;WRAPPER" "LIBS;PCH" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  add_executable(${name} ${_sources})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest tarn_test_main)
  target_compile_definitions(${name} PRIVATE
    TARN_SHARED_MODELS_DIR="${PROJECT_SOURCE_DIR}/../shared/models"
    TARN_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  endif()
  # Test sources are small and share most of their headers: larger batches parse them less often.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
  if(TARN_SANITIZE)
    # The tests' own code is template-heavy and runs briefly: unoptimised it compiles faster.
    target_compile_options(${name} PRIVATE -O0)
  endif()
  math(EXPR _last "${ARG_SHARDS} - 1")
  foreach(_shard RANGE ${_last})
    set(_test ${name})
    if(ARG_SHARDS GREATER 1)
      set(_test ${name}/${_shard})
    endif()
    if(ARG_WRAPPER)
      add_test(NAME ${_test} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${name}> --gtest_brief=1)
    else()
      add_test(NAME ${_test} COMMAND ${name} --gtest_brief=1)
    endif()
    set(_environment "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${_shard}")
    if(ARG_SECONDS)
      list(APPEND _environment "TARN_TEST_SECONDS=${ARG_SECONDS}")
    endif()
    set_tests_properties(${_test} PROPERTIES ENVIRONMENT "${_environment}" LABELS ${name})
    if(ARG_COST)
      set_tests_properties(${_test} PROPERTIES COST ${ARG_COST})
    endif()
  endforeach()
endfunction()

# tarn_add_bench(<name> SOURCES <files>... [LIBS <targets>...])
function(tarn_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE
    TARN_SHARED_MODELS_DIR="${PROJECT_SOURCE_DIR}/../shared/models"
    TARN_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
endfunction()

# tarn_use_program_heap(<executable>)
# Links the program's heap allocator (jemalloc, tuned by core/ProcessHeap) into an executable that
# slices; nothing in a sanitizer build, whose runtime brings its own allocator.
function(tarn_use_program_heap name)
  if(NOT TARN_SANITIZE AND TARN_PROGRAM_HEAP)
    target_link_libraries(${name} PRIVATE PkgConfig::JEMALLOC)
  endif()
endfunction()
