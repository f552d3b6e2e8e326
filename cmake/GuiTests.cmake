# add_gui_tests(TARGET [WINDOW_MANAGER] [SCREEN WxH] [TIMEOUT s] [ENVIRONMENT VAR=value...]):
# registers a GoogleTest executable whose cases each run on an X server of their own.
function(add_gui_tests target)
  cmake_parse_arguments(ARG "WINDOW_MANAGER" "SCREEN;TIMEOUT" "ENVIRONMENT" ${ARGN})
  set_target_properties(${target} PROPERTIES
    CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/with-display)
  set(environment ${ARG_ENVIRONMENT} WEBKIT_DISABLE_COMPOSITING_MODE=1
      TANDREL_BUILD_DIR=${CMAKE_BINARY_DIR})
  if(ARG_WINDOW_MANAGER)
    list(APPEND environment TANDREL_TEST_WM=openbox)
  endif()
  if(ARG_SCREEN)
    list(APPEND environment TANDREL_TEST_SCREEN=${ARG_SCREEN})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${environment}")
endfunction()
