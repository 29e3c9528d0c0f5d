# What `cmake --install` puts under the prefix: the two programs, the issue,
# the manual pages, the desktop entry with its icons, the AppStream data and
# the documents. The program finds the issue from its own folder
# (VORLANE_DATA_FROM_BINDIR), so any prefix works, and so does an unpacked
# package.
include(GNUInstallDirs)

set(VORLANE_APP_ID "example.vorlane.emag" CACHE STRING "the desktop and AppStream id")
set(VORLANE_HOMEPAGE "https://vorlane.example/" CACHE STRING "the project's home page")
# The month of this release, as the manual pages give it.
set(VORLANE_MANUAL_DATE "December 2026")
set(VORLANE_FULL_DATADIR ${CMAKE_INSTALL_FULL_DATADIR})
set(VORLANE_FULL_DOCDIR ${CMAKE_INSTALL_FULL_DATADIR}/doc/vorlane)

file(RELATIVE_PATH VORLANE_DATA_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/vorlane)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/frontends/headless/magazine_folder.cpp APPEND
             PROPERTY COMPILE_DEFINITIONS VORLANE_DATA_FROM_BINDIR="${VORLANE_DATA_FROM_BINDIR}")

install(TARGETS vorlane vorlane-issue RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/issue/vorlane.001 ${CMAKE_BINARY_DIR}/issue/vorlane.002
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlane)

# Manual pages, with this build's version, date and folders.
configure_file(${CMAKE_SOURCE_DIR}/docs/man/vorlane.1.in ${CMAKE_BINARY_DIR}/man/vorlane.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/docs/man/vorlane-issue.1.in
               ${CMAKE_BINARY_DIR}/man/vorlane-issue.1 @ONLY)
# The web player (the site scripts/build-web makes, without the issue), when
# the build is given one: vorlane-issue web writes an issue's site with it.
set(VORLANE_WEB_PLAYER_DIR "" CACHE PATH "a built web player to install (build-web/site)")
if(VORLANE_WEB_PLAYER_DIR)
  set(web_player "")
  foreach(file index.html vorlane.js vorlane.wasm)
    if(NOT EXISTS ${VORLANE_WEB_PLAYER_DIR}/${file})
      message(FATAL_ERROR "VORLANE_WEB_PLAYER_DIR has no ${file}")
    endif()
    list(APPEND web_player ${VORLANE_WEB_PLAYER_DIR}/${file})
  endforeach()
  install(FILES ${web_player} DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlane/web)
endif()
install(FILES ${CMAKE_BINARY_DIR}/man/vorlane.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/man/vorlane-issue.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The desktop entry and the AppStream data.
configure_file(${CMAKE_SOURCE_DIR}/packaging/vorlane.desktop.in
               ${CMAKE_BINARY_DIR}/packaging/${VORLANE_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/vorlane.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${VORLANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VORLANE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VORLANE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon, drawn from the main menu's art by the magazine's own renderer.
set(VORLANE_ICON_SIZES 16 22 24 32 48 64 128 256)
add_executable(vorlane-icon tools/icon.cpp)
target_link_libraries(vorlane-icon PRIVATE vorlane_magazine vorlane_platform PkgConfig::PNG)
set(VORLANE_ICONS)
foreach(size ${VORLANE_ICON_SIZES})
  list(APPEND VORLANE_ICONS ${CMAKE_BINARY_DIR}/icons/${size}x${size}/vorlane.png)
endforeach()
add_custom_command(
  OUTPUT ${VORLANE_ICONS}
  COMMAND vorlane-icon ${CMAKE_BINARY_DIR}/icons ${VORLANE_ICON_SIZES}
  DEPENDS vorlane-icon
  COMMENT "Drawing the icon"
  VERBATIM)
add_custom_target(icons ALL DEPENDS ${VORLANE_ICONS})
foreach(size ${VORLANE_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/vorlane.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The documents: the reader's README (the checkout's own is the
# developers') with the pages and pictures it links to, the licence and the
# machine-readable copyright file of every part.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/README.reader.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorlane RENAME README.md)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorlane)
install(FILES ${CMAKE_SOURCE_DIR}/docs/automation.md ${CMAKE_SOURCE_DIR}/docs/formats.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorlane/docs)
install(FILES ${CMAKE_SOURCE_DIR}/docs/images/run-main-menu.png
              ${CMAKE_SOURCE_DIR}/docs/images/run-reader.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorlane/docs/images)
