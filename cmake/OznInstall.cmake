# Installing: the staged program folder as one unit under <prefix>/lib/ozn30, launchers in
# <prefix>/bin that resolve to it, desktop entries and icons; and the Debian package.
include(GNUInstallDirs)

# The pictures, tables and manual staged beside the programs (the programs themselves are
# installed as targets, so that --strip and the package treat them as programs). Files a
# user or a test may leave in the staged folder are not part of the program folder.
get_property(_programs GLOBAL PROPERTY OZN_PROGRAMS)
set(_exclude)
foreach(p ${_programs})
  list(APPEND _exclude PATTERN ${p} EXCLUDE)
endforeach()
install(DIRECTORY ${OZN_STAGE_DIR}/ DESTINATION ${OZN_INSTALL_DIR}
  ${_exclude}
  PATTERN "Op_*" EXCLUDE
  PATTERN "*.ini" EXCLUDE
  PATTERN "*.bak" EXCLUDE
  PATTERN "*.log" EXCLUDE
  PATTERN "*.bmp" EXCLUDE
  PATTERN "熨斗紙_Data" EXCLUDE)

# Launchers: relative symbolic links, so the real folder of the executable stays the
# installed program folder wherever the tree is unpacked.
foreach(p ozn MEIBO)
  install(CODE "
    set(_bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${_bin}\")
    file(REMOVE \"\${_bin}/${p}\")
    file(CREATE_LINK \"../${OZN_INSTALL_DIR}/${p}\" \"\${_bin}/${p}\" SYMBOLIC)
    message(STATUS \"Installing: \${_bin}/${p} -> ../${OZN_INSTALL_DIR}/${p}\")")
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/packaging/ozn30.desktop ${CMAKE_SOURCE_DIR}/packaging/ozn30-meibo.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# cpack -G DEB
set(CPACK_PACKAGE_NAME ozn${OZN_MAJOR_VERSION})
set(CPACK_PACKAGE_VERSION ${OZN_MAJOR_VERSION}.${OZN_MINOR_VERSION})
set(CPACK_PACKAGE_VENDOR "Orizen")
set(CPACK_PACKAGE_CONTACT "Orizen developers <orizen@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Noshi sheet composer: ozn, MEIBO, turn, libenroll, vuVezer")
set(CPACK_PACKAGE_DESCRIPTION "Composes and prints Japanese noshi sheets, gift envelopes and tanzaku strips.
The editor ozn, the batch list printer MEIBO and their helper tools, installed as one
program folder in /usr/lib/ozn${OZN_MAJOR_VERSION}.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: the platform plugins Qt loads, the faces the sheets are
# written in, and the print service's client.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, fontconfig, fonts-kouzan-mouhitsu, fonts-ipafont-mincho, fonts-ipafont-gothic, fonts-ipaexfont-mincho, fonts-ipaexfont-gothic, cups-client")
# MEIBO reads customers' spreadsheets with these (dpkg-shlibdeps finds them too).
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", liborcus-0.17-0, liborcus-spreadsheet-model-0.17-0, libarchive13")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-aoyagi-kouzan-t, fonts-noto-cjk, cups")
set(CPACK_GENERATOR DEB)
include(CPack)
