# quavrion_library(name folder DEPS ...): a static library of every .cpp in the folder.
# Headers are included by folder: #include "audio/ChannelStrip.h".
function(quavrion_library name)
  cmake_parse_arguments(Q "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${Q_DEPS} Threads::Threads)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${Q_DEPS} Threads::Threads)
  endif()
endfunction()

# quavrion_tests(folder [SERIAL] [LOCK name] DEPS ...): one GoogleTest executable per
# *Test.cpp in tests/<folder>. SERIAL runs each of them with no other test beside it:
# the studio's own tests play through a real-time device and measure time. LOCK
# runs them one at a time among the tests holding the same lock.
function(quavrion_tests folder)
  cmake_parse_arguments(Q "SERIAL" "LOCK" "DEPS" ${ARGN})
  set(serial FALSE)
  if(Q_SERIAL)
    set(serial TRUE)
  endif()
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/test-tmp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*Test.cpp)
  foreach(test ${tests})
    get_filename_component(base ${test} NAME_WE)
    set(exe ${folder}_${base})
    add_executable(${exe} ${test})
    target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(${exe} PRIVATE
      QUAVRION_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
      QUAVRION_BINARY_DIR="${PROJECT_BINARY_DIR}")
    target_link_libraries(${exe} PRIVATE ${Q_DEPS} GTest::gtest GTest::gtest_main)
    # GCC 12 at -O3 reports byte vectors that tests build and edit as overflowing
    # (its known false positives in inlined std::vector code); the sanitizer
    # builds check those tests for real overflows.
    target_compile_options(${exe} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-free-nonheap-object -Wno-stringop-overflow>)
    # Renders run on the virtual clock and need no quiet machine.
    set(alone ${serial})
    if(base MATCHES "Render|Stem|Bundled|MidiExport|Checksum")
      set(alone FALSE)
    endif()
    set(lock "")
    if(Q_LOCK)
      set(lock RESOURCE_LOCK ${Q_LOCK})
    endif()
    # Each build tree's tests keep their scratch files in a folder of its own, so
    # two trees tested at the same time never share a fixed file name in /tmp.
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${folder} RUN_SERIAL ${alone} ${lock}
      ENVIRONMENT "TEST_TMPDIR=${PROJECT_BINARY_DIR}/test-tmp/")
  endforeach()
endfunction()

# quavrion_summary(LABEL ON|OFF [WHY]): an optional part of the build for the
# one-line summary at the end of the configure; a part that is off is also
# said loudly, with WHY (what to install) beside it.
function(quavrion_summary label state)
  if(state)
    set_property(GLOBAL APPEND PROPERTY QUAVRION_SUMMARY "${label}: on")
  else()
    set_property(GLOBAL APPEND PROPERTY QUAVRION_SUMMARY "${label}: OFF")
    message(WARNING "${label} is OFF: ${ARGN}")
  endif()
endfunction()

function(quavrion_print_summary)
  get_property(items GLOBAL PROPERTY QUAVRION_SUMMARY)
  string(REPLACE ";" ", " line "${items}")
  message(STATUS "Quavrion ${PROJECT_VERSION}: ${line}")
endfunction()
