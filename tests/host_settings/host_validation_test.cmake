# Checks the host settings' validation against a table of good and bad values (cmake -P).
include(${SOURCE_DIR}/cmake/HostValidation.cmake)

# value                          portal server   public site
set(cases
  "127.0.0.1:8610|good|bad"
  "127.0.0.1|good|bad"
  "10.1.2.3|good|bad"
  "0.0.0.0:1|good|bad"
  "255.255.255.255:65535|good|bad"
  "256.1.1.1|bad|bad"
  "1.2.3|bad|bad"
  "1.2.3.4.5|bad|bad"
  "01.2.3.4|bad|bad"
  "1.2.3.4:0|bad|bad"
  "1.2.3.4:65536|bad|bad"
  "1.2.3.4:08|bad|bad"
  "1.2.3.4:|bad|bad"
  "localhost:8611|bad|good"
  "localhost|bad|good"
  "www.example-school.cn|bad|good"
  "a.b-c.d9:443|bad|good"
  "-bad.cn|bad|bad"
  "bad-.cn|bad|bad"
  "bad..cn|bad|bad"
  "under_score.cn|bad|bad"
  "spa ce.cn|bad|bad"
  "host/path|bad|bad"
  "http://host|bad|bad"
  "[::1]:8611|bad|bad"
  "EMPTY|bad|bad"
)
# A label of 64 characters is one too many; 63 is fine.
string(REPEAT "a" 63 label63)
string(REPEAT "a" 64 label64)
list(APPEND cases "${label63}.cn|bad|good" "${label64}.cn|bad|bad")

set(failures 0)
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 value)
  if(value STREQUAL "EMPTY")  # a list cannot hold an empty first field
    set(value "")
  endif()
  list(GET fields 1 portal_expected)
  list(GET fields 2 public_expected)
  validate_portal_server_host("${value}" portal_error)
  validate_public_site_host("${value}" public_error)
  foreach(kind portal public)
    if(${kind}_error)
      set(got bad)
    else()
      set(got good)
    endif()
    if(NOT got STREQUAL ${kind}_expected)
      message(SEND_ERROR "${kind} '${value}': expected ${${kind}_expected}, got ${got} (${${kind}_error})")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH cases count)
message(STATUS "host settings: ${count} values checked, ${failures} wrong")
if(failures GREATER 0)
  message(FATAL_ERROR "host settings validation is wrong for ${failures} checks")
endif()
