# Installation layout and the Debian package (scripts/package runs cpack).
#
#   /usr/bin/zemlopath, /usr/bin/zemlo
#   /usr/share/zemlopath/Report        the shipped templates, for reference:
#                                      the programs carry the same texts
#                                      built in (src/db/ShippedTemplates.h)
#   /usr/share/applications, icons, metainfo, man pages, bash completion
#   /usr/lib/systemd/user              the nightly backup timer
include(GNUInstallDirs)

set(ZEMLO_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(ZEMLO_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package-files)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS zemlopath zemlo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Report/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zemlopath/Report
  FILES_MATCHING PATTERN "*.txt" PATTERN "*.rpt")
install(FILES ${ZEMLO_PACKAGING}/zemlopath.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZEMLO_PACKAGING}/zemlopath.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
configure_file(${ZEMLO_PACKAGING}/io.github.zemlopath.ZemloPath.metainfo.xml
  ${ZEMLO_PACKAGE_FILES}/io.github.zemlopath.ZemloPath.metainfo.xml @ONLY)
install(FILES ${ZEMLO_PACKAGE_FILES}/io.github.zemlopath.ZemloPath.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZEMLO_PACKAGING}/zemlo.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zemlo)
install(FILES ${ZEMLO_PACKAGING}/zemlo-backup.service ${ZEMLO_PACKAGING}/zemlo-backup.timer
  ${ZEMLO_PACKAGING}/zemlo-analyser@.service
  DESTINATION lib/systemd/user)

# Debian's documentation files: the copyright and a gzipped changelog
# (made without a time stamp, so the package is the same on each build).
add_custom_command(OUTPUT ${ZEMLO_PACKAGE_FILES}/changelog.gz
  COMMAND gzip -9n -c ${ZEMLO_PACKAGING}/changelog > ${ZEMLO_PACKAGE_FILES}/changelog.gz
  DEPENDS ${ZEMLO_PACKAGING}/changelog VERBATIM)
install(FILES ${ZEMLO_PACKAGING}/copyright ${ZEMLO_PACKAGE_FILES}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zemlopath)

# Manual pages from the programs' --help: made with the package, not on
# every build (target zemlo_package_files).
add_custom_command(OUTPUT ${ZEMLO_PACKAGE_FILES}/man/zemlo.1.gz ${ZEMLO_PACKAGE_FILES}/man/zemlopath.1.gz
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/make-manpages $<TARGET_FILE_DIR:zemlo> ${ZEMLO_PACKAGE_FILES}/man
  DEPENDS zemlo zemlopath ${PROJECT_SOURCE_DIR}/scripts/make-manpages
          ${ZEMLO_PACKAGING}/zemlo.h2m ${ZEMLO_PACKAGING}/zemlopath.h2m VERBATIM)
add_custom_target(zemlo_package_files
  DEPENDS ${ZEMLO_PACKAGE_FILES}/man/zemlo.1.gz ${ZEMLO_PACKAGE_FILES}/changelog.gz)
install(FILES ${ZEMLO_PACKAGE_FILES}/man/zemlo.1.gz ${ZEMLO_PACKAGE_FILES}/man/zemlopath.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zemlopath)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "ZemloPath maintainers <maintainers@zemlopath.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "ZemloPath maintainers <maintainers@zemlopath.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "information system for pathology laboratories")
# CPack puts the summary above the description as its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "ZemloPath runs the front desk and the bench of a pathology laboratory and
its collection centres: booking visits, receipts and bills, result entry
with reference ranges, printed and PDF reports, and accounts with referring
doctors. A laboratory is kept in an embedded SQLite database on one
workstation, or in a PostgreSQL database shared by several.
.
The package holds the desktop program zemlopath, the command-line companion
zemlo and a systemd user timer for a nightly backup.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The database drivers are plugins: no binary links them, so shlibdeps
# cannot find them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql")
# The MySQL driver only reaches the web reporting service's database.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client, fonts-dejavu-core, fonts-noto-ui-core, libqt6sql6-mysql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
