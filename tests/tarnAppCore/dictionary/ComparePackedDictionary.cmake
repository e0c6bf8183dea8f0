# Runs the dictionary generator with the texts table into a fresh folder below WORK and compares
# the dictionary it writes with the packed one (PACKED): the file in the assets is what its sources
# give, byte for byte, so that a text changed in the table is changed in the program too.
# Arguments: GENERATOR, TEXTS, PACKED, WORK.

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${GENERATOR}" --output "${WORK}" --texts "${TEXTS}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The dictionary generator failed (${result}): ${errors}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/dictionary.json" "${PACKED}"
                RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "${PACKED} is not what the generator writes from ${TEXTS}: run "
                      "tarn_dictionary_file --output <folder> --texts ${TEXTS} and take its dictionary.json")
endif()
file(REMOVE_RECURSE "${WORK}")
