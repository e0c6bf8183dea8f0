# Third-party libraries, all from Debian packages (see scripts/install-deps.sh).

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt 9 REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(glm REQUIRED)
find_package(OpenMesh REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
find_package(ZLIB REQUIRED)
find_package(tinyobjloader REQUIRED)
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Qml Quick QuickControls2 Network Xml Svg OpenGL)
pkg_check_modules(LIB3MF REQUIRED IMPORTED_TARGET lib3MF)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)

# glm's vectors are used as reflected property types and must be comparable with ==.
if(TARGET glm::glm)
  set(TARN_GLM glm::glm)
else()
  set(TARN_GLM glm)
endif()

if(TARN_BUILD_TESTS)
  find_package(GTest REQUIRED)
  # QObject tests and model checks; the Qt Quick Test suites of the interface's items.
  find_package(Qt5 5.15 REQUIRED COMPONENTS Test QuickTest)
  include(GoogleTest)
endif()
if(TARN_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  # The window benchmark drives the program's window with QTest's clicks and keys.
  find_package(Qt5 5.15 REQUIRED COMPONENTS Test)
endif()

# The slicing programs allocate through jemalloc: measured on the end-to-end slice it keeps about a
# sixth less memory resident than the C library's heap, at the same speed (see tarn_use_program_heap).
# The sanitizer builds keep their own allocator; TARN_PROGRAM_HEAP=OFF keeps the C library's heap
# too (for heap profilers, which see only its allocations).
option(TARN_PROGRAM_HEAP "Link jemalloc into the slicing programs" ON)
if(NOT TARN_SANITIZE AND TARN_PROGRAM_HEAP)
  pkg_check_modules(JEMALLOC REQUIRED IMPORTED_TARGET jemalloc)
endif()
