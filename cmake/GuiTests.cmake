# add_gui_tests(TARGET [WINDOW_MANAGER] [ALONE] [SCREEN WxH] [TIMEOUT s] [FIXED_PORTS lock]
#               [ENVIRONMENT VAR=value...] [OTHER_FONTS gtest-filter]
#               [WAYLAND gtest-filter] [XWAYLAND gtest-filter]):
# registers a GoogleTest executable whose cases each run on an X server and a session bus of their
# own, in a network namespace of their own (scripts/own-network), so that cases serving fixed
# loopback ports (the demo portal's) run side by side. FIXED_PORTS names the lock such cases take
# turns through where no namespace can be made here.
# ALONE: nothing else runs beside the cases, whose outcome depends on the engine's own timers
# getting the CPU in time (a stuck or an overgrown web process).
# OTHER_FONTS registers the cases the filter names ("*": all) a second time, prefixed
# "OtherFonts.", under a user's font configuration that prefers other faces (tests/fonts/): in
# their XDG_CONFIG_HOME, where a desktop keeps it and the web engine's sandbox lets it in.
# WAYLAND registers the cases the filter names a second time, prefixed "Wayland.", on weston
# nested in the X server, the client on GDK's Wayland backend (scripts/with-display).
# XWAYLAND registers them a second time, prefixed "XWayland.", on the same weston running
# Xwayland, the client on X11 there.
set(TANDREL_OTHER_FONTS_CONFIG_HOME ${CMAKE_BINARY_DIR}/other_fonts_config)
configure_file(${PROJECT_SOURCE_DIR}/tests/fonts/other_faces.conf
               ${TANDREL_OTHER_FONTS_CONFIG_HOME}/fontconfig/fonts.conf COPYONLY)

execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/own-network true
                RESULT_VARIABLE own_network_status ERROR_VARIABLE own_network_error)
if(own_network_status EQUAL 0)
  set(TANDREL_OWN_NETWORKS TRUE)
else()
  set(TANDREL_OWN_NETWORKS FALSE)
  string(STRIP "${own_network_error}" own_network_error)
  message(WARNING "${own_network_error}\nThe tests share the machine's network: those on the "
                  "demo portal's fixed ports run one at a time.")
endif()

function(add_gui_tests target)
  cmake_parse_arguments(ARG "WINDOW_MANAGER;ALONE" "SCREEN;TIMEOUT;FIXED_PORTS;OTHER_FONTS;WAYLAND;XWAYLAND"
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
  if(TANDREL_OWN_NETWORKS)
    list(APPEND environment TANDREL_TEST_OWN_NETWORK=1)
  endif()
  # The environment goes through the launcher, so discovery and every case see the same.
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;${environment};${PROJECT_SOURCE_DIR}/scripts/with-display")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(properties TIMEOUT ${ARG_TIMEOUT})
  if(ARG_FIXED_PORTS AND NOT TANDREL_OWN_NETWORKS)
    list(APPEND properties RESOURCE_LOCK ${ARG_FIXED_PORTS})
  endif()
  if(ARG_ALONE)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
    PROPERTIES ${properties})
  if(ARG_OTHER_FONTS)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
      TEST_PREFIX OtherFonts. TEST_FILTER ${ARG_OTHER_FONTS}
      PROPERTIES ${properties} ENVIRONMENT XDG_CONFIG_HOME=${TANDREL_OTHER_FONTS_CONFIG_HOME})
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
