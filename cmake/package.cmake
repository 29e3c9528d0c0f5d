# The Debian package, made by CPack's DEB generator from what `cmake
# --install` puts under the prefix (scripts/package builds and checks it).
# The dependencies are found from the binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the vorlane staff")
set(CPACK_PACKAGE_CONTACT "the vorlane staff <${VORLANE_CONTACT_ADDRESS}>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/dist)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pack review e-magazine of the ANSI-art scene")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VORLANE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The synopsis is the summary above; this is the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "vorlane is a text-mode electronic magazine for the ANSI-art scene: the
editor's note, twelve scene articles, eleven pack reviews, the top ten
screens of the month with a summary, the top-ten-groups page, the member
list and the site list, and a gallery of full ANSI screens, dressed in its
own text-mode art, fonts, fades, a clock, screen savers and AdLib tunes.

It is a DOS program, 80x25 colour text on a VGA card, and brings its own
small emulated PC along: it runs in a window with sound, or headless on a
virtual clock, playing a script of keys and taking pictures of its screens.
The package also holds vorlane-issue, the editors' tool that builds, checks
and draws the magazine's issue files.")
# Debian's own layout inside the package: manual pages and the changelog
# compressed, the licence in the copyright file only.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb_layout.cmake)
set(CPACK_VORLANE_CHANGELOG ${CMAKE_SOURCE_DIR}/packaging/changelog)
set(CPACK_VORLANE_STRIP ${CMAKE_STRIP})
include(CPack)
