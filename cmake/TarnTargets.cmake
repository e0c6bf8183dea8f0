# tarn_add_library(<name> DIR <folder> [DEPS <targets>...] [PCH <headers>...])
#   One static library per subsystem folder: every .cpp below the folder is compiled.
#   Headers are found from src/ ("#include <core/DynamicArray.h>").
function(tarn_add_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;PCH" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  file(GLOB_RECURSE _headers CONFIGURE_DEPENDS "${ARG_DIR}/*.h")
  add_library(${name} STATIC ${_sources} ${_headers})
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  endif()
endfunction()

# tarn_add_test(<name> DIR <folder> [LIBS <targets>...] [PCH <headers>...])
#   One GoogleTest executable per subsystem; tests are discovered when ctest runs.
function(tarn_add_test name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;PCH" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  add_executable(${name} ${_sources})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TARN_SHARED_MODELS_DIR="${PROJECT_SOURCE_DIR}/../shared/models"
    TARN_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  endif()
  if(TARN_SANITIZE)
    # The tests' own code is template-heavy and runs briefly: unoptimised it compiles about a third
    # faster, while the libraries it calls keep the build's optimisation.
    target_compile_options(${name} PRIVATE -O0)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
endfunction()

# tarn_add_bench(<name> SOURCES <files>... [LIBS <targets>...])
function(tarn_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE
    TARN_SHARED_MODELS_DIR="${PROJECT_SOURCE_DIR}/../shared/models")
endfunction()
