# quavrion_resource_library(target dir): a static library holding every file
# under dir (<TYPE>/<NAME>.<ext>) as data, generated when a file changes or
# a file is added (the glob is checked at each build).
function(quavrion_resource_library target dir)
  file(GLOB_RECURSE resource_files CONFIGURE_DEPENDS "${dir}/*")
  set(output "${PROJECT_BINARY_DIR}/generated/${target}.cpp")
  set(script "${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DRESOURCE_DIR=${dir}" "-DOUTPUT=${output}" -P "${script}"
    DEPENDS ${resource_files} "${script}"
    COMMENT "Embedding resources"
    VERBATIM)
  add_library(${target} STATIC "${output}")
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()
