# Installing Tamboril as a desktop program, and its Debian package (cpack -G DEB).
# The package installs under /usr: configure it with -DCMAKE_INSTALL_PREFIX=/usr, since the
# program compares its own folder with the prefix's bin folder to find its settings.

set(TAMBORIL_ID org.tamboril.Tamboril)
set(TAMBORIL_MAINTAINER "The Tamboril developers <tamboril@invalid>")

# The changelog, the metainfo's release notes and the manual page's version come from one list
# of releases (packaging/releases.txt); the changelog and the manual page are installed
# compressed as Debian has them (gzip -9n: the most compression, no name or time stamp).
find_program(TAMBORIL_GZIP gzip REQUIRED)
set(TAMBORIL_METAINFO ${PROJECT_BINARY_DIR}/desktop/${TAMBORIL_ID}.metainfo.xml)
set(TAMBORIL_DOCS ${PROJECT_BINARY_DIR}/docs)
add_custom_command(
  OUTPUT ${TAMBORIL_METAINFO} ${TAMBORIL_DOCS}/changelog ${TAMBORIL_DOCS}/tamboril.1
  COMMAND ${CMAKE_COMMAND} -DRELEASES=${PROJECT_SOURCE_DIR}/packaging/releases.txt
          -DVERSION=${PROJECT_VERSION} -DPACKAGE=tamboril -DMAINTAINER=${TAMBORIL_MAINTAINER}
          -DMETAINFO_IN=${PROJECT_SOURCE_DIR}/desktop/${TAMBORIL_ID}.metainfo.xml.in
          -DMETAINFO_OUT=${TAMBORIL_METAINFO} -DMANPAGE_IN=${PROJECT_SOURCE_DIR}/docs/tamboril.1.in
          -DMANPAGE_OUT=${TAMBORIL_DOCS}/tamboril.1 -DCHANGELOG_OUT=${TAMBORIL_DOCS}/changelog
          -P ${PROJECT_SOURCE_DIR}/cmake/Releases.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/releases.txt ${PROJECT_SOURCE_DIR}/cmake/Releases.cmake
          ${PROJECT_SOURCE_DIR}/desktop/${TAMBORIL_ID}.metainfo.xml.in
          ${PROJECT_SOURCE_DIR}/docs/tamboril.1.in
  COMMENT "Making the changelog, the metainfo and the manual page from the list of releases"
  VERBATIM)
foreach(doc changelog tamboril.1)
  add_custom_command(OUTPUT ${TAMBORIL_DOCS}/${doc}.gz
                     COMMAND ${TAMBORIL_GZIP} -9 -n -k -f ${TAMBORIL_DOCS}/${doc}
                     DEPENDS ${TAMBORIL_DOCS}/${doc} VERBATIM)
endforeach()
add_custom_target(tamboril_docs ALL DEPENDS ${TAMBORIL_METAINFO} ${TAMBORIL_DOCS}/changelog.gz
                                            ${TAMBORIL_DOCS}/tamboril.1.gz)

install(TARGETS tamboril RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/images/brisol_97.jpg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tamboril/images)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/${TAMBORIL_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TAMBORIL_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/icons/tamboril-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TAMBORIL_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/desktop/${TAMBORIL_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${TAMBORIL_DOCS}/tamboril.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${TAMBORIL_DOCS}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tamboril)

set(CPACK_PACKAGE_NAME tamboril)
set(CPACK_PACKAGE_VENDOR "The Tamboril developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Make M3U playlists from folders of MP3 files")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# The package's program is stripped as Debian's dh_strip does it, by cmake/PackageFiles.cmake,
# which also adds what only the package has (lintian's overrides); cpack's own strip would
# leave the compiler's notes in and the debug symbols nowhere.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageFiles.cmake)
set(CPACK_TAMBORIL_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_TAMBORIL_READELF ${CMAKE_READELF})
set(CPACK_TAMBORIL_STRIP ${CMAKE_STRIP})
set(CPACK_TAMBORIL_OVERRIDES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TAMBORIL_MAINTAINER})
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
