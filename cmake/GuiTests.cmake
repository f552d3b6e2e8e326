# add_gui_tests(TARGET [WINDOW_MANAGER] [ALONE] [SCREEN WxH] [TIMEOUT s] [RESOURCE_LOCK name]
#               [ENVIRONMENT VAR=value...] [OTHER_FONTS gtest-filter]
#               [WAYLAND gtest-filter] [XWAYLAND gtest-filter]):
# registers a GoogleTest executable whose cases each run on an X server and a session bus of their
# own. Cases that share a fixed resource (the demo portal's fixed ports) name it in RESOURCE_LOCK.
# ALONE: nothing else runs beside the cases, whose outcome depends on the engine's own timers
# getting the CPU in time (a stuck or an overgrown web process).
# OTHER_FONTS registers the cases the filter names ("*": all) a second time, prefixed
# "OtherFonts.", under a font configuration that prefers other faces (tests/fonts/).
# WAYLAND registers the cases the filter names a second time, prefixed "Wayland.", on weston
# nested in the X server, the client on GDK's Wayland backend (scripts/with-display).
# XWAYLAND registers them a second time, prefixed "XWayland.", on the same weston running
# Xwayland, the client on X11 there.
set(TANDREL_OTHER_FONTS_CONFIG ${PROJECT_SOURCE_DIR}/tests/fonts/other_faces.conf)

function(add_gui_tests target)
  cmake_parse_arguments(ARG "WINDOW_MANAGER;ALONE" "SCREEN;TIMEOUT;RESOURCE_LOCK;OTHER_FONTS;WAYLAND;XWAYLAND"
                        "ENVIRONMENT" ${ARGN})
  # The session bus is scripts/with-display's own. The input method is GTK's own, which needs no
  # daemon, not the one the machine's locale picks (ibus's module writes under HOME).
  set(environment GTK_IM_MODULE=gtk-im-context-simple ${ARG_ENVIRONMENT} WEBKIT_DISABLE_COMPOSITING_MODE=1
      TANDREL_BUILD_DIR=${CMAKE_BINARY_DIR})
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
  set(properties TIMEOUT ${ARG_TIMEOUT})
  if(ARG_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  if(ARG_ALONE)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
    PROPERTIES ${properties})
  if(ARG_OTHER_FONTS)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
      TEST_PREFIX OtherFonts. TEST_FILTER ${ARG_OTHER_FONTS}
      PROPERTIES ${properties} ENVIRONMENT FONTCONFIG_FILE=${TANDREL_OTHER_FONTS_CONFIG})
  endif()
  if(ARG_WAYLAND)
    # weston takes the window manager's place (scripts/with-display starts no other).
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
      TEST_PREFIX Wayland. TEST_FILTER ${ARG_WAYLAND}
      PROPERTIES ${properties} ENVIRONMENT TANDREL_TEST_COMPOSITOR=weston)
  endif()
  if(ARG_XWAYLAND)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
      TEST_PREFIX XWayland. TEST_FILTER ${ARG_XWAYLAND}
      PROPERTIES ${properties} ENVIRONMENT TANDREL_TEST_COMPOSITOR=weston-xwayland)
  endif()
endfunction()
