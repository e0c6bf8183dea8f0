# The headless tools never load OpenGL or Qt Quick: their direct dynamic dependencies (the ELF
# NEEDED entries) name neither libepoxy, libGL nor Qt5Quick. They link the mesh library, and with
# it the render scene data, which therefore stays free of the render device.
# cmake -DREADELF=<readelf> -DTOOLS=<program>,<program> -P HeadlessToolsDependencies.cmake
string(REPLACE "," ";" tools "${TOOLS}")
foreach(tool IN LISTS tools)
  execute_process(COMMAND "${READELF}" -d "${tool}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READELF} could not read ${tool}")
  endif()
  string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
  if(NOT needed)
    message(FATAL_ERROR "${tool} lists no shared libraries: not a dynamic program?")
  endif()
  foreach(entry IN LISTS needed)
    if(entry MATCHES "libepoxy|libGL\\.|libGLX|libOpenGL|libQt5Quick")
      message(FATAL_ERROR "${tool} depends on ${entry}")
    endif()
  endforeach()
  list(LENGTH needed count)
  message(STATUS "${tool}: ${count} shared libraries, none of them OpenGL or Qt Quick")
endforeach()
