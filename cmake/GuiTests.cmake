# add_gui_tests(TARGET [WINDOW_MANAGER] [SCREEN WxH] [TIMEOUT s] [RESOURCE_LOCK name]
#               [ENVIRONMENT VAR=value...]):
# registers a GoogleTest executable whose cases each run on an X server of their own. Cases that
# share a fixed resource (the demo portal's fixed ports) name it in RESOURCE_LOCK.
function(add_gui_tests target)
  cmake_parse_arguments(ARG "WINDOW_MANAGER" "SCREEN;TIMEOUT;RESOURCE_LOCK" "ENVIRONMENT" ${ARGN})
  # No session bus: a test neither talks to the desktop's nor has GLib start one through
  # dbus-launch, which would outlive it and write its address under HOME.
  set(environment ${ARG_ENVIRONMENT} WEBKIT_DISABLE_COMPOSITING_MODE=1
      TANDREL_BUILD_DIR=${CMAKE_BINARY_DIR} DBUS_SESSION_BUS_ADDRESS=disabled:)
  if(ARG_WINDOW_MANAGER)
    list(APPEND environment TANDREL_TEST_WM=openbox)
  endif()
  if(ARG_SCREEN)
    list(APPEND environment TANDREL_TEST_SCREEN=${ARG_SCREEN})
  endif()
  # The environment goes through the launcher, so discovery and every case see the same.
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;${environment};${PROJECT_SOURCE_DIR}/scripts/with-display")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(ARG_RESOURCE_LOCK)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
      PROPERTIES TIMEOUT ${ARG_TIMEOUT} RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
      PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()
