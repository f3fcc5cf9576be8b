# The Debian package: `cmake --build build --target package` writes build/chroma-climb_<version>_<arch>.deb
# with the four programs, the resources and profiles, a desktop entry, an icon and manual pages.

install(FILES ${CMAKE_SOURCE_DIR}/packaging/chroma-climb.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/chroma-climb.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(page chroma-climb.6 chroma-services.1 chroma-save.1 chroma-events.1)
  string(REGEX MATCH "[0-9]$" section ${page})
  set(VERSION ${PROJECT_VERSION})
  configure_file(${CMAKE_SOURCE_DIR}/packaging/man/${page} ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page} DESTINATION share/man/man${section})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME chroma-climb)
set(CPACK_PACKAGE_VENDOR "Chroma Climb")
set(CPACK_PACKAGE_CONTACT "Chroma Climb developers <dev@chromaclimb.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tap to bounce a coloured ball up through rotating rings")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Chroma Climb - Color Bounce, a casual arcade game.
Tap to bounce a coloured ball up through rotating rings of coloured segments; pass only through
your own colour. With chroma-services, a local stand-in for the game's web services, and the
support tools chroma-save and chroma-events.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the shared-library scan does not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fontconfig, libsdl2-2.0-0, libsdl2-ttf-2.0-0, libsdl2-mixer-2.0-0, libnotify4, libcurl4")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
