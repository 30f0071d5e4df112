# What `cmake --install` puts where, and the Debian package `cpack` makes of it.
include(GNUInstallDirs)

set(HV_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
# The desktop's name of the program: the AppStream id, and the name of its desktop entry and
# icon.
set(HV_APP_ID org.vantok.harmovista)

install(TARGETS harmovista RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (`cmake --install --strip`, and the .deb) also drops the sections a
# running program never reads: the compilers' .comment and the plain .note.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/harmovista\"
                    RESULT_VARIABLE hv_strip_result)
    if(NOT hv_strip_result EQUAL 0)
      message(FATAL_ERROR \"strip of harmovista failed: \${hv_strip_result}\")
    endif()
  endif()")
install(FILES ${HV_PACKAGING_DIR}/${HV_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${HV_PACKAGING_DIR}/${HV_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# A teacher's assignment file (*.hva) opens with Harmovista: its MIME type, and the examples.
install(FILES ${HV_PACKAGING_DIR}/${HV_APP_ID}.mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${HV_APP_ID}.xml)
install(DIRECTORY ${HV_PACKAGING_DIR}/../docs/assignments/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/harmovista/assignments FILES_MATCHING PATTERN "*.hva")
install(FILES ${HV_PACKAGING_DIR}/icons/harmovista.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${HV_APP_ID}.svg)
foreach(size 48 256)
  install(FILES ${HV_PACKAGING_DIR}/icons/harmovista-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${HV_APP_ID}.png)
endforeach()

# The Debian changelog's newest entry is this version; a release changes both together.
file(STRINGS ${HV_PACKAGING_DIR}/changelog hv_changelog_top LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HV_PACKAGING_DIR}/changelog)
if(NOT hv_changelog_top MATCHES "^harmovista \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with \"${hv_changelog_top}\", "
                      "not an entry for version ${PROJECT_VERSION}")
endif()

# The manual page and the changelog, compressed as Debian keeps them (no time stamp, so builds
# repeat exactly).
set(HV_MAN_PAGE ${CMAKE_BINARY_DIR}/harmovista.1.gz)
set(HV_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${HV_MAN_PAGE}
                   COMMAND gzip -9nc ${HV_PACKAGING_DIR}/harmovista.1 > ${HV_MAN_PAGE}
                   DEPENDS ${HV_PACKAGING_DIR}/harmovista.1 VERBATIM)
add_custom_command(OUTPUT ${HV_CHANGELOG}
                   COMMAND gzip -9nc ${HV_PACKAGING_DIR}/changelog > ${HV_CHANGELOG}
                   DEPENDS ${HV_PACKAGING_DIR}/changelog VERBATIM)
add_custom_target(man_page ALL DEPENDS ${HV_MAN_PAGE} ${HV_CHANGELOG})
install(FILES ${HV_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${HV_CHANGELOG} ${HV_PACKAGING_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/harmovista)

# The .deb. dpkg-shlibdeps computes the libraries' packages from the binary; the SoundFont and
# the fonts, read as data files, are named here.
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
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libpq5 is named by hand: the program loads it only when a server history needs it
# (platform/libpq_on_demand.cpp), so dpkg-shlibdeps does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libpq5, timgm6mb-soundfont, hershey-fonts-data, console-data")
include(CPack)
