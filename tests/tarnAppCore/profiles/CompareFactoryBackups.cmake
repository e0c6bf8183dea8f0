# Runs the asset generator twice into fresh folders below WORK and compares both outputs file by
# file with each other and with the output the build packed (BUILT): the same sources must give the
# same bytes. The view cube's files must be among them. Arguments: GENERATOR, WEB_ADDRESS, BUILT, WORK.

function(generate folder)
  file(REMOVE_RECURSE "${folder}")
  execute_process(COMMAND "${GENERATOR}" --output "${folder}" --web-address "${WEB_ADDRESS}"
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The generator failed (${result}): ${errors}")
  endif()
endfunction()

function(compare first second)
  file(GLOB_RECURSE first_files RELATIVE "${first}" "${first}/*")
  file(GLOB_RECURSE second_files RELATIVE "${second}" "${second}/*")
  list(SORT first_files)
  list(SORT second_files)
  if(NOT first_files STREQUAL second_files)
    message(FATAL_ERROR "${first} and ${second} hold different files")
  endif()
  list(LENGTH first_files count)
  if(count LESS 40)
    message(FATAL_ERROR "${first} holds only ${count} files")
  endif()
  foreach(file IN LISTS first_files)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${first}/${file}" "${second}/${file}"
                    RESULT_VARIABLE different)
    if(different)
      message(FATAL_ERROR "${file} differs between ${first} and ${second}")
    endif()
  endforeach()
endfunction()

generate("${WORK}/first")
generate("${WORK}/second")
foreach(required gizmo/gizmo.ply gizmo/gizmoWire.ply gizmo/ViewCubeText.dds)
  if(NOT EXISTS "${WORK}/first/${required}")
    message(FATAL_ERROR "The generator wrote no ${required}")
  endif()
endforeach()
compare("${WORK}/first" "${WORK}/second")
compare("${WORK}/first" "${BUILT}")
file(REMOVE_RECURSE "${WORK}")
