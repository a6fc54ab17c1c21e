# qv_qt_test(NAME [DISPLAY] SOURCES ... LIBS ...): one Qt Test program of
# the desktop program, registered with CTest and run without a screen, with
# the same environment as the core tests. DISPLAY runs it on a virtual X
# display of its own instead (tools/with-display.sh), for windows that need
# one (the browser engine). Each program makes a home of its own before
# its QApplication starts (tests/ui/support/private_home.h); classes that
# drive windows share their per-test set-up (tests/ui/support, linked as
# qv_ui_test_support).
function(qv_qt_test name)
  cmake_parse_arguments(ARG "DISPLAY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  qv_warnings(${name})
  set(platform offscreen)
  if(ARG_DISPLAY)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tools/with-display.sh $<TARGET_FILE:${name}>)
    set(platform xcb)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QV_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;QV_SOURCE_DIR=${PROJECT_SOURCE_DIR};QV_BINARY_DIR=${PROJECT_BINARY_DIR};QT_QPA_PLATFORM=${platform}")
endfunction()
