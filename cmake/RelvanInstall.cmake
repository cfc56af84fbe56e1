# `cmake --install`: the programs in bin/, the default template and the tree images in
# share/relvan/ (where an installed relvan-cps looks for them), a menu entry and an icon.
# `cpack -G DEB` in the build folder makes a Debian package of the same files.
include(GNUInstallDirs)

install(TARGETS relvan-cps relvan-cli relvan-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${RELVAN_BIN_DIR}/cps_default_400_470.bin DESTINATION ${CMAKE_INSTALL_DATADIR}/relvan)
install(DIRECTORY ${RELVAN_BIN_DIR}/pic DESTINATION ${CMAKE_INSTALL_DATADIR}/relvan)
install(FILES ${PROJECT_SOURCE_DIR}/data/relvan-cps.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/relvan-cps.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME relvan-cps)
set(CPACK_PACKAGE_VENDOR "Relvan CPS developers")
set(CPACK_PACKAGE_CONTACT "Relvan CPS developers <relvan-cps@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Programming tool of the Relvan two-way radio")
set(CPACK_PACKAGE_DESCRIPTION
    "Reads the whole configuration of a Relvan radio over a serial line, edits it on pages, writes it back and keeps it as a settings file. Includes relvan-cli for scripts and relvan-sim, a virtual radio on a pseudo-terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps (Qt's xcb and offscreen platforms are part
# of libqt6gui6). The Chinese texts want a font that has them, Qt's own dialogs their
# translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-zenhei, qt6-translations-l10n")
include(CPack)
