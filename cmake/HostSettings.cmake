# The two build-time host settings, validated here when the project is configured;
# app/shared/ writes them into the header the client's addresses are built from.
include(${CMAKE_CURRENT_LIST_DIR}/HostValidation.cmake)

set(TANDREL_PORTAL_SERVER_HOST "127.0.0.1:8610" CACHE STRING
    "Portal application server: an IPv4 address, optionally with :port")
set(TANDREL_PUBLIC_SITE_HOST "localhost:8611" CACHE STRING
    "Public web site: a DNS host name, optionally with :port")

validate_portal_server_host("${TANDREL_PORTAL_SERVER_HOST}" error)
if(error)
  message(FATAL_ERROR "TANDREL_PORTAL_SERVER_HOST: ${error}")
endif()
validate_public_site_host("${TANDREL_PUBLIC_SITE_HOST}" error)
if(error)
  message(FATAL_ERROR "TANDREL_PUBLIC_SITE_HOST: ${error}")
endif()
