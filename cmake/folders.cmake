# Helpers shared by every folder: sources are gathered by folder, tests by the
# folder's tests/ directory, so adding a file never means editing a list.

# cyclor_sources(<out-var> <dir>): the .cpp files of <dir> and its sub-folders by
# subject, without main.cpp and without the tests/ and bench/ folders.
function(cyclor_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
  list(FILTER found EXCLUDE REGEX "^${dir}/(.*/)?(tests|bench)/")
  list(FILTER found EXCLUDE REGEX "^${dir}/main\\.cpp$")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# cyclor_unity(<target>): the target's files compile in batches when
# CYCLOR_UNITY is on. In a batch the files follow one another in one unit, so
# a file-local name (an anonymous namespace's or a static one) must not be
# defined twice in one library, and no file leaves a macro defined.
function(cyclor_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD "${CYCLOR_UNITY}"
                        UNITY_BUILD_BATCH_SIZE "${CYCLOR_UNITY_BATCH_SIZE}")
endfunction()

# cyclor_tests(<name> <dir> <libs...>): one GoogleTest executable from
# <dir>/tests/*.cpp, its cases registered with CTest one by one.
function(cyclor_tests name dir)
  file(GLOB test_sources CONFIGURE_DEPENDS "${dir}/tests/*.cpp")
  if(NOT test_sources)
    return()
  endif()
  add_executable(${name} ${test_sources})
  target_link_libraries(${name} PRIVATE ${ARGN} cyclor_test_main GTest::gtest Threads::Threads)
  # One precompiled GoogleTest header for every test program (made with the
  # test main), not one per program.
  target_precompile_headers(${name} REUSE_FROM cyclor_test_main)
  # Test files compile eight to a unit: a test file is mostly GoogleTest
  # macros over the same headers, so a batch costs little more than one file.
  # Their file-local names are therefore distinct within the program.
  set_target_properties(${name} PROPERTIES UNITY_BUILD "${CYCLOR_UNITY_TESTS}" UNITY_BUILD_BATCH_SIZE 8)
  # In a batch a test file is included like a header, and GCC then warns of
  # its fixtures in an anonymous namespace that TEST_F derives from.
  if(CYCLOR_UNITY_TESTS)
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  # GCC 12 at -O1 takes the string that operator+(std::string&&, const char*)
  # moves from for a 32-byte object and reports the copy of its text as out
  # of its bounds, an overflow or an overread (docs/ci.md, "Warnings"). Test
  # bodies build their expected texts that way throughout; the libraries keep
  # the three checks.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${name} PRIVATE
      "$<$<CONFIG:Check>:-Wno-array-bounds;-Wno-stringop-overflow;-Wno-stringop-overread>")
  endif()
  target_compile_definitions(${name} PRIVATE
    CYCLOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CYCLOR_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "CYCLOR_RESOURCES=${PROJECT_SOURCE_DIR}/resources")
  cyclor_end_to_end_labels(${name})
endfunction()

# cyclor_end_to_end_labels(<test program>): once the program is built, the
# tests that run a program on a company are listed (scripts/end_to_end_tests.py)
# and CTest labels them "end-to-end", those that stay on SQLite "sqlite-only"
# too: `ctest -L end-to-end -LE sqlite-only` runs the tests that run on either
# store (docs/ci.md, "Both stores").
function(cyclor_end_to_end_labels name)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_end_to_end.txt")
  add_custom_command(OUTPUT ${list_file}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/end_to_end_tests.py
            $<TARGET_FILE:${name}> ${PROJECT_SOURCE_DIR} ${list_file}
            "$<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>"
    DEPENDS ${name} ${PROJECT_SOURCE_DIR}/scripts/end_to_end_tests.py ${PROJECT_SOURCE_DIR}/scripts/sqlite-only-tests
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${name}_end_to_end ALL DEPENDS ${list_file})
  # Read by CTest after the folder's discovered tests are defined.
  set(labels "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/end_to_end_labels.cmake.in ${labels} @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels})
endfunction()

# cyclor_benchmark(<name> <source> <libs...>): a Google Benchmark executable,
# built when the library is present and CYCLOR_BENCHMARKS is on; never run by
# the tests.
function(cyclor_benchmark name source)
  if(CYCLOR_BENCHMARKS AND TARGET benchmark::benchmark AND EXISTS ${source})
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARGN} benchmark::benchmark Threads::Threads)
  endif()
endfunction()
