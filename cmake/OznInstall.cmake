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

# Who answers for the package and where it lives: in the package's control file, its
# changelog and copyright file, and the AppStream metadata.
set(OZN_MAINTAINER "Orizen developers <developers@orizen.example.org>" CACHE STRING
  "Maintainer of the package, as name <address>")
set(OZN_HOMEPAGE "https://orizen.example.org" CACHE STRING
  "Home page of the project; the README's pictures lie under <home page>/docs")
set(OZN_APPSTREAM_PREFIX "org.example.orizen" CACHE STRING
  "Reverse domain name that begins the AppStream component names")
set(OZN_VERSION ${OZN_MAJOR_VERSION}.${OZN_MINOR_VERSION})
set(OZN_PACKAGE ozn${OZN_MAJOR_VERSION})

# The documents a Debian user expects: the copyright file, the changelog and the manual
# pages (compressed as Debian does: best compression, no time stamp), and the AppStream
# metadata that software centres list.
set(_pkgdoc ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${_pkgdoc})
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright ${_pkgdoc}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog ${_pkgdoc}/changelog @ONLY)
set(_metainfo)
foreach(component ozn30 ozn30.meibo)
  set(_file ${_pkgdoc}/${OZN_APPSTREAM_PREFIX}.${component}.metainfo.xml)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/${component}.metainfo.xml.in ${_file} @ONLY)
  list(APPEND _metainfo ${_file})
endforeach()
set(_gzipped)
foreach(source packaging/changelog:${_pkgdoc}/changelog packaging/man/ozn.1:${CMAKE_SOURCE_DIR}/packaging/man/ozn.1
               packaging/man/MEIBO.1:${CMAKE_SOURCE_DIR}/packaging/man/MEIBO.1)
  string(REPLACE ":" ";" _pair ${source})
  list(GET _pair 0 _origin)
  list(GET _pair 1 _input)
  get_filename_component(_name ${_input} NAME)
  add_custom_command(OUTPUT ${_pkgdoc}/${_name}.gz
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${_input} ${_pkgdoc}/${_name}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/${_origin} ${_input}
    VERBATIM)
  list(APPEND _gzipped ${_pkgdoc}/${_name}.gz)
endforeach()
add_custom_target(ozn_package_docs ALL DEPENDS ${_gzipped})

install(FILES ${_pkgdoc}/copyright ${_pkgdoc}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${OZN_PACKAGE})
install(FILES ${_pkgdoc}/ozn.1.gz ${_pkgdoc}/MEIBO.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# cpack -G DEB
set(CPACK_PACKAGE_NAME ${OZN_PACKAGE})
set(CPACK_PACKAGE_VERSION ${OZN_MAJOR_VERSION}.${OZN_MINOR_VERSION})
set(CPACK_PACKAGE_VENDOR "Orizen")
set(CPACK_PACKAGE_CONTACT "${OZN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Noshi sheet composer: ozn, MEIBO, turn, libenroll, vuVezer")
# Lines of at most 80 columns, as the control file's long description wants them.
set(CPACK_PACKAGE_DESCRIPTION "Composes and prints Japanese noshi sheets, gift envelopes and tanzaku
strips: a mizuhiki picture, an inscription and the giver's name, written
vertically and laid out on a live preview for an ordinary printer.
The editor ozn, the batch list printer MEIBO and their helper tools are
installed as one program folder in /usr/lib/ozn${OZN_MAJOR_VERSION}.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${OZN_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: the platform plugins and the Japanese translation Qt
# loads, the faces the sheets are written in, and the print service's client.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, qt6-translations-l10n, fontconfig, fonts-kouzan-mouhitsu, fonts-ipafont-mincho, fonts-ipafont-gothic, fonts-ipaexfont-mincho, fonts-ipaexfont-gothic, cups-client")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-aoyagi-kouzan-t, fonts-noto-cjk, cups")
set(CPACK_GENERATOR DEB)
include(CPack)
