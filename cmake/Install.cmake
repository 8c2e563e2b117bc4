# Installing Tamboril as a desktop program, and its Debian package (cpack -G DEB).
# The package installs under /usr: configure it with -DCMAKE_INSTALL_PREFIX=/usr, since the
# program compares its own folder with the prefix's bin folder to find its settings.

set(TAMBORIL_ID org.tamboril.Tamboril)
set(TAMBORIL_RELEASE_DATE 2026-12-12)

install(TARGETS tamboril RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/images/brisol_97.jpg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tamboril/images)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/${TAMBORIL_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/desktop/${TAMBORIL_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/desktop/${TAMBORIL_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/desktop/${TAMBORIL_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/icons/tamboril-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TAMBORIL_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/desktop/${TAMBORIL_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tamboril
        RENAME copyright)

set(CPACK_PACKAGE_NAME tamboril)
set(CPACK_PACKAGE_VENDOR "The Tamboril developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Make M3U playlists from folders of MP3 files")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Tamboril developers <tamboril@invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_PACKAGE_DESCRIPTION
    "Tamboril lists the MP3 files of a folder with their play length, album,
title, artist and year, lets the user fix a tag or a file name, plays a
song for preview and writes an extended M3U playlist.")
# The libraries come from dpkg-shlibdeps; what the program loads at run time is named here:
# GStreamer's plugins for playback (Qt Multimedia's backend), a font for the windows' text and
# the icon theme whose index lets the program find its own icon.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-dejavu-core | fonts-freefont-ttf | fonts-liberation2, hicolor-icon-theme")
include(CPack)
