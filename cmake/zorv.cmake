# Shared helpers for the project's libraries and test programs.

# A dropped Result (a [[nodiscard]] type) is an error; a meant drop is written `(void)`.
set(ZORV_WARNINGS -Wall -Wextra -Werror=unused-result)

# zorv_sources(out EXCLUDE_DIRS ...): every source under the current folder, recursively,
# leaving out the named subfolders (those build as libraries of their own).
function(zorv_sources out)
  cmake_parse_arguments(ARG "" "" "EXCLUDE_DIRS" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  foreach(dir ${ARG_EXCLUDE_DIRS})
    list(FILTER found EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# zorv_library(name LINKS ... PRIVATE_LINKS ... EXCLUDE_DIRS ...): a static library of every
# source in its folder (recursively, but for EXCLUDE_DIRS), with src/ as the include root.
# LINKS are the only libraries it may use.
function(zorv_library name)
  cmake_parse_arguments(ARG "" "" "LINKS;PRIVATE_LINKS;EXCLUDE_DIRS" ${ARGN})
  zorv_sources(sources EXCLUDE_DIRS ${ARG_EXCLUDE_DIRS})
  if(NOT sources)
    return()  # a component with no sources yet builds nothing
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${ZORV_WARNINGS}>)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()

# Tests that use python3 as an independent oracle call the system's interpreter directly:
# a version manager's shim in front of it costs more than the check itself.
find_program(ZORV_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT ZORV_PYTHON3)
  find_program(ZORV_PYTHON3 NAMES python3 REQUIRED)
endif()

# zorv_tests(name LINKS ... EXCLUDE_DIRS ... ONLY ...): one GoogleTest program of every
# *_test.cpp and helper source in its folder (but for EXCLUDE_DIRS), or of the ONLY files
# named, registered with ctest.
function(zorv_tests name)
  cmake_parse_arguments(ARG "" "" "LINKS;EXCLUDE_DIRS;ONLY" ${ARGN})
  if(ARG_ONLY)
    list(TRANSFORM ARG_ONLY PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/" OUTPUT_VARIABLE sources)
  else()
    zorv_sources(sources EXCLUDE_DIRS ${ARG_EXCLUDE_DIRS})
  endif()
  if(NOT sources)
    return()
  endif()
  # The checkout's path is compiled into the one source that names it, so that the other
  # objects are the same in every checkout (and ccache shares them).
  set(folder_source "${CMAKE_SOURCE_DIR}/tests/fixtures/folder.cpp")
  set_source_files_properties("${folder_source}" PROPERTIES
    COMPILE_DEFINITIONS "ZORV_FIXTURES_DIR=\"${CMAKE_SOURCE_DIR}/tests/fixtures\"")
  add_executable(${name} ${sources} "${folder_source}")
  target_compile_options(${name} PRIVATE ${ZORV_WARNINGS})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}/src")
  target_compile_definitions(${name} PRIVATE ZORV_PYTHON3="${ZORV_PYTHON3}")
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# zorv_bench(name LINKS ...): one Google Benchmark program of every .cpp in its folder.
# Not part of ctest; run it by hand: build/default/bench/<component>/<name>.
function(zorv_bench name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${ZORV_WARNINGS})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
