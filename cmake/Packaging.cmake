# The files of an installed タルベク beyond the programs and the help, and the
# Debian package that CPack makes of them (scripts/package.sh).

set(TARBEK_APP_ID jp.tarbek.Tarbek)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${generated})

find_program(TARBEK_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(TARBEK_GZIP gzip REQUIRED)

# Manual pages written for man, compressed as Debian wants them (no name or
# time stamp). tarbek-cli's page is made by the program from the texts of its
# --help and its command table (tarbek-cli __manual-page), so that a command
# or option added there is in the page too; the desktop program's page is a
# source of its own.
set(manual_pages)
if(TARGET tarbek-cli)
  add_custom_command(
    OUTPUT ${generated}/tarbek-cli.1.gz
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 $<TARGET_FILE:tarbek-cli> __manual-page > ${generated}/tarbek-cli.1
    COMMAND ${TARBEK_GZIP} -9nf ${generated}/tarbek-cli.1
    DEPENDS tarbek-cli
    COMMENT "Manual page of tarbek-cli"
    VERBATIM)
  list(APPEND manual_pages ${generated}/tarbek-cli.1.gz)
endif()
if(TARGET tarbek)
  add_custom_command(
    OUTPUT ${generated}/tarbek.1.gz
    COMMAND ${TARBEK_GZIP} -9nc ${packaging}/tarbek.1 > ${generated}/tarbek.1.gz
    DEPENDS ${packaging}/tarbek.1
    COMMENT "Manual page of tarbek"
    VERBATIM)
  list(APPEND manual_pages ${generated}/tarbek.1.gz)
endif()

add_custom_command(
  OUTPUT ${generated}/${TARBEK_APP_ID}.png
  COMMAND ${TARBEK_RSVG_CONVERT} -w 256 -h 256 ${packaging}/${TARBEK_APP_ID}.svg -o ${generated}/${TARBEK_APP_ID}.png
  DEPENDS ${packaging}/${TARBEK_APP_ID}.svg
  COMMENT "The 256 px icon"
  VERBATIM)

configure_file(${packaging}/changelog.in ${generated}/changelog @ONLY)
configure_file(${packaging}/${TARBEK_APP_ID}.metainfo.xml ${generated}/${TARBEK_APP_ID}.metainfo.xml @ONLY)
add_custom_command(
  OUTPUT ${generated}/changelog.gz
  COMMAND ${TARBEK_GZIP} -9nkf ${generated}/changelog
  DEPENDS ${generated}/changelog
  VERBATIM)

add_custom_target(tarbek_package_files ALL DEPENDS ${manual_pages} ${generated}/${TARBEK_APP_ID}.png
                                                   ${generated}/changelog.gz)

install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging}/${TARBEK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${generated}/${TARBEK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging}/${TARBEK_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${generated}/${TARBEK_APP_ID}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
# The unattended race day: a timer of the user's own systemd that follows the
# win odds on Saturdays and Sundays (systemctl --user enable --now
# tarbek-odds.timer).
install(FILES ${packaging}/tarbek-odds.service ${packaging}/tarbek-odds.timer DESTINATION lib/systemd/user)
install(FILES ${packaging}/tarbek-cli.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME tarbek-cli)
install(FILES ${packaging}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What history.db holds, for those who read it with R, Python or sqlite3.
install(FILES ${PROJECT_SOURCE_DIR}/help/history_db.html DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarbek)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The タルベク developers")
set(CPACK_PACKAGE_CONTACT "The タルベク developers <tarbek@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "race cards of JRA meetings with an index of every runner")
# Lines of at most 80 bytes (the Japanese names take three bytes a letter).
set(CPACK_PACKAGE_DESCRIPTION
    "タルベク imports the day's data archives of the 競馬道 Online\n\
service, computes its own rating of every runner and shows each race as a\n\
colour-coded race card with a runner detail panel and bet suggestions. It\n\
fetches live win odds and payouts from the JRA IPAT information service,\n\
registers payouts from results archives, exports the day's cards as text\n\
and keeps a history of race days for its report. tarbek-cli does the same\n\
work from the command line.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: loaded at run time, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, fonts-ipafont-gothic, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
