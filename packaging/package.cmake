# The server's Debian package: `cpack -G DEB` in a build of dorvena-appserver (see
# scripts/package.sh). Dependencies come from the binary's shared libraries (dpkg-shlibdeps);
# only what the linker cannot see is named: Qt's SQL driver plugins, which Qt loads at run
# time, and adduser for the service's user.
install(TARGETS dorvena-appserver RUNTIME DESTINATION bin)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/appserver.conf DESTINATION /etc/dorvena)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/dorvena-appserver.service DESTINATION /lib/systemd/system)

set(_doc share/doc/dorvena-appserver)
# Debian wants the changelog and the manual page compressed, without a time stamp in the gzip
# header.
execute_process(COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/debian/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/changelog.gz)
execute_process(COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/dorvena-appserver.1
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/dorvena-appserver.1.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/changelog.gz
              ${PROJECT_SOURCE_DIR}/docs/deployment.md ${PROJECT_SOURCE_DIR}/docs/protocol.md
        DESTINATION ${_doc})
install(FILES ${CMAKE_BINARY_DIR}/dorvena-appserver.1.gz DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dorvena-appserver)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Dorvena B2B <b2b@dorvena.example.com>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Dorvena B2B <b2b@dorvena.example.com>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://dorvena.example.com/b2b)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "application server for the Dorvena B2B dealer client")
# The synopsis is the summary above; CPack indents these lines and turns the empty one into
# the paragraph mark.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The reference application server and web host of Dorvena B2B: the server
methods the dealers' desktop client calls, its notification channel, the
firm's web host pages and Prometheus metrics. It keeps its data in SQLite
(the default, in /var/lib/dorvena) or in a PostgreSQL database.

The package runs it as the systemd service dorvena-appserver under the
system user dorvena, configured in /etc/dorvena/appserver.conf.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libqt6sql6-psql, postgresql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/debian/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/prerm
    ${CMAKE_CURRENT_LIST_DIR}/debian/postrm ${CMAKE_CURRENT_LIST_DIR}/debian/conffiles)
include(CPack)
