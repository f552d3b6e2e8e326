# The Debian package (`cpack` in the build folder): what `cmake --install` puts under /usr.
# Its dependencies are Debian's package names of the libraries the binary links (shlibdeps),
# and the faces the toolkit draws its text in (toolkit/text.cpp), which no library names.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tandrel-client)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client for the Tandrel resource platform")
set(CPACK_PACKAGE_DESCRIPTION
  "One skinned window that opens the Tandrel resource platform's sections in an embedded web engine.")
set(CPACK_PACKAGE_CONTACT "Tandrel client developers <client@tandrel.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-noto-cjk")
include(CPack)
