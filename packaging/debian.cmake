# The Debian package: `cpack -G DEB` in the build tree makes morvix-demo_3.00-1_<arch>.deb
# of what `cmake --install` installs, at the prefix /usr.

# The version the program itself reports (morvix-demo --version).
set(MORVIX_VERSION 3.00)

# What Debian wants beside the program: the copyright in its machine-readable form, and the
# package's changelog, compressed with gzip -9n like the manual page.
set(MORVIX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/morvix-demo)
set(MORVIX_CHANGELOG ${CMAKE_BINARY_DIR}/doc/changelog.Debian)
add_custom_command(OUTPUT ${MORVIX_CHANGELOG}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog ${MORVIX_CHANGELOG}
  COMMAND ${MORVIX_GZIP} -9nf ${MORVIX_CHANGELOG}
  DEPENDS packaging/changelog
  COMMENT "Compressing the package's changelog")
add_custom_target(package-changelog ALL DEPENDS ${MORVIX_CHANGELOG}.gz)
install(FILES packaging/copyright ${MORVIX_CHANGELOG}.gz DESTINATION ${MORVIX_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvix-demo)
set(CPACK_PACKAGE_VERSION ${MORVIX_VERSION})
set(CPACK_PACKAGE_VENDOR "Vokt Softlabor")
set(CPACK_PACKAGE_CONTACT "Vokt Softlabor <info@vokt-lab.test>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.morvix-demo.test/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-running product demonstration of Morvix")
set(CPACK_PACKAGE_DESCRIPTION [=[
Morvix-Demo shows Morvix, a technical-scientific program for measurement
data, curve fitting and simulation, in a slide show that runs by itself:
pictures with captions driven by a timer, with buttons to pause, step back
and forward, speed up, slow down and cancel. An info window shows the
publisher's contact details, and two buttons open PDF documents. The user
interface is German; the keyboard does all that the mouse does.

Publishers make demonstrations of their own from a script and a folder of
pictures, and check them with morvix-demo --pruefen.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (dpkg-dev) adds the libraries the program links; the captions are drawn
# in Arial, which Liberation Sans stands in for, and the documents open with xdg-open.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "evince | pdf-viewer")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
