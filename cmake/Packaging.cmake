# `cpack -G DEB` and `cpack -G TGZ` from a release build: the editor with its launcher,
# AppStream data and icons (the release tool stays out of the user's package).
set(CPACK_PACKAGE_NAME "quillet")
set(CPACK_PACKAGE_VENDOR "The Quillet developers")
set(CPACK_PACKAGE_CONTACT "The Quillet developers <maintainers@${QUILLET_UPDATE_HOST}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Plain-text editor that keeps every byte of your files")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillet saves atomically, keeps crash-recovery snapshots of unsaved tabs and never
changes a document's bytes behind your back.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://${QUILLET_UPDATE_HOST}/")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
# The archive the release steps publish: quillet-<version>-linux-amd64.tar.gz.
set(CPACK_PACKAGE_FILE_NAME "quillet-${PROJECT_VERSION}-linux-amd64")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "editors")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries the binary links, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Native on Wayland when the platform plugin is there; X11 works without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
