# The Debian package (`cpack` in the build folder): what `cmake --install` puts under /usr.
# Its dependencies are Debian's package names of the libraries the binary links (shlibdeps),
# the faces the toolkit draws its text in (toolkit/text.cpp), which no library names, and the
# GStreamer plug-ins that play the platform's H.264/AAC, VP9/Opus and MP3 media, which the engine
# only recommends (libav) or names without its decoders; its GL elements are recommended.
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
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-noto-cjk, gstreamer1.0-libav, gstreamer1.0-plugins-good, gstreamer1.0-plugins-base")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-gl")
include(CPack)
