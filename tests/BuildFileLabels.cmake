# Fails when a build file labels what it builds with a numbered reference instead of saying what it
# holds: "subsystem" or "part" followed by a number, in any CMakeLists.txt or .cmake file of the
# source tree (the build trees left out). Argument: ROOT, the source tree.

file(GLOB_RECURSE build_files LIST_DIRECTORIES false "${ROOT}/CMakeLists.txt" "${ROOT}/*.cmake")
set(found "")
foreach(path IN LISTS build_files)
  if(path MATCHES "^${ROOT}/build/")
    continue()
  endif()
  file(STRINGS "${path}" lines REGEX "([Ss]ubsystems?|[Pp]arts?) [0-9]+")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH relative "${ROOT}" "${path}")
    string(APPEND found "\n  ${relative}: ${line}")
  endforeach()
endforeach()
list(LENGTH build_files count)
if(count LESS 10)
  message(FATAL_ERROR "Only ${count} build files found below ${ROOT}")
endif()
if(found)
  message(FATAL_ERROR "Build files label libraries with numbers instead of their content:${found}")
endif()
