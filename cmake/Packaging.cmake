# The Debian package (included when the application is built).
# `cpack -G DEB` in a release build (scripts/package.sh) makes brimwell_<version>_<arch>.deb of
# what cmake --install puts in place, under /usr. dpkg-shlibdeps computes the dependencies on
# the shared libraries the program links; what it loads at run time only by name has to be
# listed here: the QML modules the views import, Qt's SVG image and icon plugins (the views'
# marks and symbols are SVG files; the linker drops the SVG library itself, whose functions
# the program never calls), the icon theme the views' symbols fall back to, and Inter, the
# interface font. Recommended: Qt's platform themes that open the desktop's own file chooser
# for the export (through the desktop portal, or GTK's dialog); without them Qt's own opens.
set(CPACK_PACKAGE_NAME brimwell)
set(CPACK_PACKAGE_VENDOR "The Brimwell team")
set(CPACK_PACKAGE_CONTACT "The Brimwell team <brimwell@ashcombe.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tokens, cost and limits of your AI coding tools")
# The package's long description, in lines that fit a terminal.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Brimwell shows how many tokens Claude Code and Codex used on this computer,\n"
  "what that would cost at public API prices, and how much of the subscription's\n"
  "limit windows is taken. It sits in the panel, reads only the session logs\n"
  "those tools write under the home folder, and never opens a network connection.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(CONCAT CPACK_DEBIAN_PACKAGE_DEPENDS
  "qml6-module-qtqml, qml6-module-qtqml-models, qml6-module-qtqml-workerscript, "
  "qml6-module-qtquick, qml6-module-qtquick-controls, "
  "qml6-module-qtquick-layouts, qml6-module-qtquick-shapes, "
  "qml6-module-qtquick-templates, qml6-module-qtquick-window, "
  "libqt6svg6, adwaita-icon-theme, fonts-inter")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "qt6-xdgdesktopportal-platformtheme, qt6-gtk-platformtheme")
# Only a name written by hand (a plan's, from ~/.claude.json) can hold emoji, and desktops
# mostly bring a font for them already (Debian's desktop task recommends fonts-symbola): a
# colour emoji font of 10 MB is suggested, not pulled in.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-noto-color-emoji")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)

# What the package holds and nothing more: scripts/package.sh builds this target alone, so that
# a package needs no benchmark, tool or test compiled. Installing (and so CPack) then installs
# what is built instead of building everything first.
add_custom_target(package_contents DEPENDS brimwell brimwell-interface app_icons doc_pages)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
