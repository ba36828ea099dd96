# Debian packages made by CPack (cpack -G DEB, or cpack --preset release, from the release build).
# One package per install component: `quorvane` holds the window, the runner and everything the
# desktop needs. Its library dependencies come from dpkg-shlibdeps; what it needs that no library
# link shows is named here: the fonts the window and the runner's pictures ask for by name (without
# them the pictures come out in other fonts), and qt6-qpa-plugins, Qt's further platform plugins,
# which are loaded at run time (on Debian 12 the X11 and offscreen ones ship in libqt6gui6 itself).
#
# The Python package is a second component, `python`, packaged as python3-quorvane: the module in
# lib/python3/dist-packages (Debian's place for modules of the system's Python, under the /usr
# prefix), and its own copyright file and changelog, which Debian wants in every package. It is
# built for Debian 12's Python 3.11 only, which its dependencies say.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "The Quorvane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Quorvane developers <maintainers@quorvane.invalid>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL quorvane)
if(QUORVANE_BUILD_PYTHON)
  list(APPEND CPACK_COMPONENTS_ALL python)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_QUORVANE_PACKAGE_NAME quorvane)
set(CPACK_DEBIAN_QUORVANE_PACKAGE_SECTION science)
set(CPACK_DEBIAN_QUORVANE_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-ipafont-gothic, fonts-liberation, fonts-dejavu-core")
file(READ ${CMAKE_CURRENT_LIST_DIR}/quorvane.description CPACK_DEBIAN_QUORVANE_DESCRIPTION)

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-quorvane)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "quorvane (= ${PROJECT_VERSION}), python3 (>= 3.11), python3 (<< 3.12), python3-numpy, python3-pandas")
set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "python3-tqdm, python3-distributed, python3-ipywidgets")
file(READ ${CMAKE_CURRENT_LIST_DIR}/python3-quorvane.description CPACK_DEBIAN_PYTHON_DESCRIPTION)

include(CPack)
