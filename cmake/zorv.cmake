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
  if(ZORV_UNITY)
    zorv_defer_unity_groups(${name} "${CMAKE_SOURCE_DIR}/src" "${sources}")
  endif()
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${ZORV_WARNINGS}>)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()

# zorv_timeout(out seconds): a test's time limit of `seconds`, stretched in the sanitizer
# builds by ZORV_TIMEOUT_SCALE.
function(zorv_timeout out seconds)
  math(EXPR scaled "${seconds} * ${ZORV_TIMEOUT_SCALE}")
  set(${out} ${scaled} PARENT_SCOPE)
endfunction()

# zorv_long_test(test seconds [ENVIRONMENT vars...]): the discovered GoogleTest case `test`
# of this folder's test program gets a time limit of its own, `seconds` stretched as
# zorv_timeout does, in place of the program's, and the environment given in place of the
# program's. Called after the program's zorv_tests, since both are set once the cases are
# listed.
function(zorv_long_test test seconds)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  zorv_timeout(scaled ${seconds})
  set(properties "TIMEOUT ${scaled}")
  if(ARG_ENVIRONMENT)
    string(APPEND properties " ENVIRONMENT \"${ARG_ENVIRONMENT}\"")
  endif()
  set(file "${CMAKE_CURRENT_BINARY_DIR}/long_${test}.cmake")
  file(WRITE "${file}" "set_tests_properties(\"${test}\" PROPERTIES ${properties})\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()

# Tests that use python3 as an independent oracle call the system's interpreter directly:
# a version manager's shim in front of it costs more than the check itself.
find_program(ZORV_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT ZORV_PYTHON3)
  find_program(ZORV_PYTHON3 NAMES python3 REQUIRED)
endif()

# Build speed. The test programs share one precompiled header (GoogleTest, tl::expected and
# the standard headers most tests use), and every library and test program compiles its
# sources in unity groups (see cmake/unity_groups.py): a group parses the headers its
# sources share once, which halves what src/ costs to build. Neither changes what is built,
# only how fast; turn both off to check that every source includes what it uses and
# compiles alone:
#   cmake --preset default -DZORV_PCH=OFF -DZORV_UNITY=OFF
option(ZORV_PCH "Precompile the headers the test programs share" ON)
option(ZORV_UNITY "Compile the sources of the libraries and test programs in unity groups" ON)
set(ZORV_UNITY_BATCH 8 CACHE STRING "The most sources compiled as one unity group")
set(ZORV_TEST_PCH_HEADERS
  <gtest/gtest.h> <tl/expected.hpp>
  <algorithm> <chrono> <deque> <filesystem> <fstream> <span> <thread> <typeindex>)

# g++ 12 does not keep the diagnostic pragmas of a precompiled header, so the warnings
# libstdc++ turns off around its string copies (char_traits.h) come back as false alarms
# in every source that uses the header; they stay off there. ZORV_PCH=OFF builds the tests
# with every warning.
set(ZORV_TEST_PCH_QUIET "")
if(ZORV_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(ZORV_TEST_PCH_QUIET -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
endif()

# The compile flags of every test program, and of the precompiled header they share (a
# header is only used with the flags it was built with).
# GoogleTest runs threads, and GTK and Pango give their users -pthread: every test program
# compiles with it, so that all of them can use the one precompiled header.
function(zorv_test_flags target)
  target_compile_options(${target} PRIVATE ${ZORV_WARNINGS} -pthread)
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}/src")
  target_compile_definitions(${target} PRIVATE ZORV_PYTHON3="${ZORV_PYTHON3}")
endfunction()

# The precompiled header of the test programs, built once by an object library of one empty
# source and reused by each program.
function(zorv_test_pch target)
  if(NOT TARGET zorv_test_pch)
    set(stub "${CMAKE_BINARY_DIR}/zorv_test_pch.cpp")
    file(CONFIGURE OUTPUT "${stub}" CONTENT "// Builds the test programs' precompiled header.\n")
    add_library(zorv_test_pch OBJECT "${stub}")
    zorv_test_flags(zorv_test_pch)
    target_compile_options(zorv_test_pch PRIVATE ${ZORV_TEST_PCH_QUIET})
    target_link_libraries(zorv_test_pch PRIVATE core GTest::gtest)
    target_precompile_headers(zorv_test_pch PRIVATE ${ZORV_TEST_PCH_HEADERS})
  endif()
  target_compile_options(${target} PRIVATE ${ZORV_TEST_PCH_QUIET})
  target_precompile_headers(${target} REUSE_FROM zorv_test_pch)
endfunction()

# zorv_unity_groups(target): compiles the target's sources in unity groups of at most
# ZORV_UNITY_BATCH, keeping apart sources that could change what a name means in each other
# (cmake/unity_groups.py says how): one generated file per group, the sources themselves
# only kept for editors. It runs when cmake ends the folder, after every source property is
# set; a source with flags of its own compiles alone. A group file includes its sources by
# their path under the target's root (src/ or tests/, include roots of the target), not by
# an absolute path, so that its object, __FILE__ in the assertions included, is the same in
# every checkout and ccache shares it. The groups are made when cmake runs: after adding a
# helper under a name another source of its group uses, an alias or a `using namespace`,
# run cmake again to regroup.
function(zorv_unity_groups target)
  get_target_property(sources ${target} ZORV_UNITY_SOURCES)
  get_target_property(root ${target} ZORV_UNITY_ROOT)
  set(grouped "")
  foreach(source ${sources})
    get_source_file_property(definitions "${source}" COMPILE_DEFINITIONS)
    get_source_file_property(options "${source}" COMPILE_OPTIONS)
    if(NOT definitions AND NOT options)
      list(APPEND grouped "${source}")
    endif()
  endforeach()
  execute_process(
    COMMAND "${ZORV_PYTHON3}" "${CMAKE_SOURCE_DIR}/cmake/unity_groups.py" ${ZORV_UNITY_BATCH} ${grouped}
    OUTPUT_VARIABLE groups RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(FATAL_ERROR "cmake/unity_groups.py failed for ${target}")
  endif()
  string(REPLACE "\n" ";" groups "${groups}")
  set(indexes "")
  foreach(source group IN ZIP_LISTS grouped groups)
    file(RELATIVE_PATH included "${root}" "${source}")
    string(APPEND "content_${group}" "#include \"${included}\"\n")
    list(APPEND "members_${group}" "${source}")
    list(APPEND indexes ${group})
  endforeach()
  list(REMOVE_DUPLICATES indexes)
  foreach(group ${indexes})
    list(LENGTH "members_${group}" size)
    if(size EQUAL 1)
      continue()
    endif()
    set(group_source "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/group_${group}.cpp")
    file(CONFIGURE OUTPUT "${group_source}"
         CONTENT "// Generated by cmake: one unity group of ${target}.\n${content_${group}}")
    target_sources(${target} PRIVATE "${group_source}")
    # g++ flags a class outside the anonymous namespace that uses a type inside it when the
    # class comes from an included file, as it may then differ between translation units.
    # Test classes (TEST_F, TEST_P), case tables and a library's file-local helpers held by
    # its classes do that, and in a group every source is included, but into one
    # translation unit only: there the warning is a false alarm.
    set_source_files_properties("${group_source}" PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
    # The sources stay in the target, for editors, but compile through their group.
    set_source_files_properties(${members_${group}} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
endfunction()

# zorv_defer_unity_groups(target root sources): groups the target's sources once cmake ends
# the folder; a group file includes its sources by their path under root.
function(zorv_defer_unity_groups target root sources)
  set_property(TARGET ${target} PROPERTY ZORV_UNITY_SOURCES ${sources})
  set_property(TARGET ${target} PROPERTY ZORV_UNITY_ROOT "${root}")
  cmake_language(EVAL CODE "cmake_language(DEFER CALL zorv_unity_groups [[${target}]])")
endfunction()

# zorv_tests(name LINKS ... EXCLUDE_DIRS ... ONLY ... ENVIRONMENT var=value): one GoogleTest
# program of every *_test.cpp and helper source in its folder (but for EXCLUDE_DIRS), or of
# the ONLY files named, registered with ctest, its tests run with the ENVIRONMENT given.
function(zorv_tests name)
  cmake_parse_arguments(ARG "" "ENVIRONMENT" "LINKS;EXCLUDE_DIRS;ONLY" ${ARGN})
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
  if(ZORV_UNITY)
    zorv_defer_unity_groups(${name} "${CMAKE_SOURCE_DIR}/tests" "${sources}")
  endif()
  zorv_test_flags(${name})
  # No test uses GoogleMock.
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gtest_main)
  if(ZORV_PCH)
    zorv_test_pch(${name})
  endif()
  zorv_timeout(timeout 120)
  zorv_timeout(discovery 60)
  if(ARG_ENVIRONMENT)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT ${discovery} PROPERTIES TIMEOUT ${timeout} ENVIRONMENT "${ARG_ENVIRONMENT}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT ${discovery} PROPERTIES TIMEOUT ${timeout})
  endif()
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
