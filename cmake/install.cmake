# The desktop files and `cmake --install`: the game, its data, its page, a desktop entry, an
# icon (SVG and PNGs made from it), the AppStream metainfo and the manual page.
#
# Installed layout (the game finds its data from its own place, see src/app/paths.h):
#   bin/krantovar
#   share/krantovar/{Data,Music,krantovar.html}
#   share/applications/, share/metainfo/, share/icons/hicolor/, share/man/man6/,
#   share/doc/krantovar/{LICENSE,LICENSE.assets}
# All of it is the `game` component; the score server is a component of its own (server/).
include(GNUInstallDirs)

set(KV_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/assets/desktop)
set(KV_APP_ID org.krantovar.Krantovar)

# The game's page sits beside Data/ and Music/ in the build folder too, so VISIT WEB SITE
# works from a build as from an installed tree.
configure_file(${KV_DESKTOP_DIR}/krantovar.html.in ${CMAKE_BINARY_DIR}/krantovar.html @ONLY)
configure_file(${KV_DESKTOP_DIR}/${KV_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/desktop/${KV_APP_ID}.metainfo.xml @ONLY)
configure_file(${KV_DESKTOP_DIR}/krantovar.6.in ${CMAKE_BINARY_DIR}/desktop/krantovar.6 @ONLY)

set(KV_ICON_PNGS)
foreach(size 48 128 256)
  set(png ${CMAKE_BINARY_DIR}/desktop/icons/${size}/krantovar.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/desktop/icons/${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${KV_DESKTOP_DIR}/krantovar.svg
    DEPENDS ${KV_DESKTOP_DIR}/krantovar.svg
    VERBATIM)
  list(APPEND KV_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          COMPONENT game)
endforeach()
add_custom_target(icon_data ALL DEPENDS ${KV_ICON_PNGS})

install(TARGETS krantovar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
# Installed without its debugging symbols (most of a RelWithDebInfo build's size), as
# `cmake --install --strip` would do, so that a plain install is the one to ship.
if(CMAKE_STRIP)
  install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/krantovar\"
    COMMAND_ERROR_IS_FATAL ANY)" COMPONENT game)
endif()
install(DIRECTORY ${KV_DATA_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/krantovar
        COMPONENT game FILES_MATCHING PATTERN "*.dxg" PATTERN "*.dxw")
install(DIRECTORY ${KV_MUSIC_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/krantovar
        COMPONENT game FILES_MATCHING PATTERN "*.xm")
install(FILES ${CMAKE_BINARY_DIR}/krantovar.html DESTINATION ${CMAKE_INSTALL_DATADIR}/krantovar
        COMPONENT game)
install(FILES ${KV_DESKTOP_DIR}/${KV_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
# The run file's type, so that a file manager or a browser's downloads open a .krun with the game.
install(FILES ${KV_DESKTOP_DIR}/${KV_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${KV_APP_ID}.xml COMPONENT game)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${KV_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${KV_DESKTOP_DIR}/krantovar.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)
install(FILES ${CMAKE_BINARY_DIR}/desktop/krantovar.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
        COMPONENT game)
# The licences: the code's (GPL-3.0-or-later) and the pictures', sounds' and music's
# (CC-BY-SA-4.0).
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/krantovar
        COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/assets/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/krantovar
        RENAME LICENSE.assets COMPONENT game)
