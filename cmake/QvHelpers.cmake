# Helpers shared by every CMakeLists.txt of the project.

# Warnings as errors for project code. GCC 12 reports -Wrestrict and
# -Wstringop-overflow inside libstdc++'s std::string at -O3 where there is no
# overlap (GCC bugs 105329 and 105651); those two stay warnings there.
function(qv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter
    $<$<CXX_COMPILER_ID:GNU>:-Wno-error=restrict -Wno-error=stringop-overflow>)
endfunction()

# qv_library(NAME SOURCES... [PUBLIC libs...] [PRIVATE libs...]): a static
# library of project code. A library its own headers include is PUBLIC, so
# its users compile against it too; one only its sources use is PRIVATE.
function(qv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qv_library(${name}): unexpected ${ARG_UNPARSED_ARGUMENTS} (PUBLIC or PRIVATE?)")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  qv_warnings(${name})
endfunction()

# qv_test(NAME SOURCES... LIBS ... [ENV k=v...]): one GoogleTest program with the
# shared test support (tests/support), registered with CTest.
function(qv_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qv_test_support GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  qv_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QV_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;QV_SOURCE_DIR=${PROJECT_SOURCE_DIR};QV_BINARY_DIR=${PROJECT_BINARY_DIR};QT_QPA_PLATFORM=offscreen;${ARG_ENV}")
endfunction()

# qv_bench(NAME SOURCES... LIBS ...): one Google Benchmark program.
function(qv_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  # "bench/..." names the headers benchmarks share.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
  qv_warnings(${name})
endfunction()

# qv_fuzzer(NAME SOURCES... LIBS ...): one libFuzzer target.
function(qv_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
endfunction()
