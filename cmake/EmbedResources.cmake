# Run as a script: cmake -DRESOURCE_DIR=<dir> -DOUTPUT=<file.cpp> -P EmbedResources.cmake
# Writes a C++ file holding every resources/<TYPE>/<NAME>.<ext> as a byte array
# with its type and name (the name is the file name without its extension).
# The output is replaced only when it changes, so builds stay incremental.

file(GLOB_RECURSE files RELATIVE "${RESOURCE_DIR}" "${RESOURCE_DIR}/*")
list(SORT files)

set(arrays "")
set(entries "")
set(index 0)
foreach(relative IN LISTS files)
  string(REPLACE "/" ";" parts "${relative}")
  list(LENGTH parts depth)
  if(NOT depth EQUAL 2)
    continue()  # only <TYPE>/<file>
  endif()
  list(GET parts 0 type)
  list(GET parts 1 file_name)
  if(file_name MATCHES "^\\.")
    continue()  # .gitkeep and the like
  endif()
  get_filename_component(name "${file_name}" NAME_WLE)
  foreach(var type name)
    string(REPLACE "\\" "\\\\" ${var} "${${var}}")
    string(REPLACE "\"" "\\\"" ${var} "${${var}}")
  endforeach()

  file(READ "${RESOURCE_DIR}/${relative}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  if(size EQUAL 0)
    set(bytes "0")
  else()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
  endif()
  string(APPEND arrays "// ${relative}\nalignas(4) const uint8_t kResource${index}[] = {\n${bytes}};\n")
  string(APPEND entries "    {\"${type}\", \"${name}\", kResource${index}, ${size}u},\n")
  math(EXPR index "${index} + 1")
endforeach()

if(index EQUAL 0)
  set(entries "    {\"\", \"\", nullptr, 0u},\n")
endif()

set(text "// Generated from the files under resources/ at build time. Do not edit.
#include <cstddef>
#include <cstdint>

#include \"platform/ResourceTable.h\"

namespace {
${arrays}}  // namespace

const ResourceEntry g_ResourceTable[] = {
${entries}};
const size_t g_ResourceCount = ${index};
")

file(WRITE "${OUTPUT}.tmp" "${text}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${OUTPUT}.tmp" "${OUTPUT}")
file(REMOVE "${OUTPUT}.tmp")
