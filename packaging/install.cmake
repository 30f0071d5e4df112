# What `cmake --install` puts where, and the Debian package `cpack` makes of it.
include(GNUInstallDirs)

set(HV_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(HV_APP_ID org.vantok.Harmovista)

install(TARGETS harmovista RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${HV_PACKAGING_DIR}/harmovista.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${HV_PACKAGING_DIR}/${HV_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${HV_PACKAGING_DIR}/icons/harmovista.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 256)
  install(FILES ${HV_PACKAGING_DIR}/icons/harmovista-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME harmovista.png)
endforeach()

# The manual page, compressed as Debian keeps them (no time stamp, so builds repeat exactly).
set(HV_MAN_PAGE ${CMAKE_BINARY_DIR}/harmovista.6.gz)
add_custom_command(OUTPUT ${HV_MAN_PAGE}
                   COMMAND gzip -9nc ${HV_PACKAGING_DIR}/harmovista.6 > ${HV_MAN_PAGE}
                   DEPENDS ${HV_PACKAGING_DIR}/harmovista.6 VERBATIM)
add_custom_target(man_page ALL DEPENDS ${HV_MAN_PAGE})
install(FILES ${HV_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The .deb: its dependencies are the runtime packages of the libraries, SoundFont and fonts
# the program uses, never a build package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME harmovista)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vantok Software")
set(CPACK_PACKAGE_CONTACT "Vantok Software <harmovista@vantok.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ear training for music students")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Fourteen graded activities (intervals, scales, triads, chord progressions,\nrhythmic and melodic dictation and more) draw a musical example on a grand\nstaff, play it on the built-in General MIDI synthesizer or a MIDI port and\ntake the answer by mouse, computer keyboard or MIDI keyboard.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.vantok.example/harmovista/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-2.0-0, libfluidsynth3, libpulse0, librtmidi6, libpng16-16, zlib1g, libsqlite3-0, libc6, libstdc++6, libgcc-s1, timgm6mb-soundfont, hershey-fonts-data, console-data")
include(CPack)
