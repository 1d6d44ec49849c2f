# `cpack -G DEB` in the build folder makes lumaro_VERSION_ARCH.deb from the
# install rules: the console, lumaro-service and the desktop files.
set(CPACK_PACKAGE_NAME lumaro)
set(CPACK_PACKAGE_VENDOR "Lumaro")
set(CPACK_PACKAGE_CONTACT "Lumaro developers <dev@lumaro.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "parent's console for the Lumaro parental-control service")
set(CPACK_PACKAGE_DESCRIPTION "Lumaro shows the children's computers enrolled under a parent's account
and edits the rules their agent enforces: daily screen-time limits,
downtime windows and scheduled activities. It also grants bonus minutes,
shows an offline unlock code and the last seven days of usage.
.
The package also holds lumaro-service, a local stand-in for the service,
for trying the console out and for demonstrations.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://lumaro.app/")
# Shared libraries are found by dpkg-shlibdeps; the QML modules are loaded
# at run time, so they are named here. The accessibility mend uses Qt Quick's
# private interface, which holds only for the Qt release it was built with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-layouts, qml6-module-qtquick-templates, qml6-module-qtquick-window, qml6-module-qtqml, qml6-module-qtqml-workerscript, qt6-declarative-abi (= ${Qt6Quick_VERSION})")
# The sign-in is kept in a Secret Service; without one it lasts one run.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager, qt6-wayland")

# Installing takes what is built and does not build the whole tree (tests
# included) first; cpack runs after the build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
include(CPack)
