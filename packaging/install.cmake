# What `cmake --install` puts under the prefix, and the Debian package CPack makes of it
# (`cpack --preset release`, or `cpack -G DEB` in a build folder).
#
#   bin/busgame, bin/busgame-window       the game (headless) and its window mode
#   share/busgame/assets/                 the whole asset folder, whatever it holds
#   share/applications/busgame.desktop    the desktop entry
#   share/icons/hicolor/scalable/apps/    the icon

install(TARGETS busgame busgame-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${BUSGAME_ASSET_DIR}/ DESTINATION ${BUSGAME_INSTALL_ASSET_DIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/busgame.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/busgame.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME busgame)
set(CPACK_PACKAGE_VENDOR "busgame developers")
set(CPACK_PACKAGE_CONTACT "busgame developers <maintainers@busgame.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "Park a bus in twenty levels of parking and stunt driving, in a window or headless.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# busgame_VERSION_ARCH.deb, as Debian names packages.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the executables link are found by dpkg-shlibdeps; what they open at run time is
# named here: the font the window draws its text with and the OpenGL library SDL loads. A
# software OpenGL driver and xdg-open (for the addresses the game opens) are recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, xdg-utils")
include(CPack)
