# What `cmake --install` puts where, and the packages CPack makes of it (`cpack`, or the `package`
# target): a Debian package on Linux, an NSIS installer on Windows (cmake/VelmoraWindowsDeploy.cmake).
# scripts/build-deb.sh configures a release build with Debian's hardening flags and makes the .deb.

set(VELMORA_PACKAGE_MAINTAINER "Calderin <packages@ostrel.com>" CACHE STRING
    "Name and e-mail address of whoever answers for the packages (Debian's Maintainer field)")

if(WIN32)
  include(cmake/VelmoraWindowsDeploy.cmake)
  return()
endif()

# Linux: the desktop's menu entry, icons and software-centre description; the window's own files
# (icon.ico) in its data folder, where it looks when it is not beside the program.
install(TARGETS velmora velmora-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The hicolor theme's sizes of the window's icon, drawn by the code that draws icon.ico.
set(VELMORA_THEME_ICONS "${CMAKE_BINARY_DIR}/icons/hicolor")
set(VELMORA_ICON_SIZES 16 24 32 48 64 128 256)
set(velmora_theme_pngs)
foreach(size IN LISTS VELMORA_ICON_SIZES)
  set(png "${VELMORA_THEME_ICONS}/${size}x${size}/apps/${VELMORA_APP_ID}.png")
  list(APPEND velmora_theme_pngs "${png}")
  install(FILES "${png}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_command(OUTPUT ${velmora_theme_pngs}
  COMMAND velmora_make_icon --theme "${VELMORA_THEME_ICONS}" "${VELMORA_APP_ID}"
  DEPENDS velmora_make_icon
  COMMENT "Drawing the desktop theme's icons" VERBATIM)
add_custom_target(velmora_theme_icons ALL DEPENDS ${velmora_theme_pngs})

set(velmora_linux "${PROJECT_SOURCE_DIR}/packaging/linux")
set(velmora_gen "${CMAKE_BINARY_DIR}/packaging")
# Dates follow SOURCE_DATE_EPOCH when it is set, so that a package can be rebuilt bit for bit.
string(TIMESTAMP VELMORA_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP VELMORA_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP VELMORA_COPYRIGHT_YEAR "%Y" UTC)
configure_file("${velmora_linux}/velmora.desktop" "${velmora_gen}/${VELMORA_APP_ID}.desktop" @ONLY)
configure_file("${velmora_linux}/velmora.metainfo.xml.in"
               "${velmora_gen}/${VELMORA_APP_ID}.metainfo.xml" @ONLY)
configure_file("${velmora_linux}/copyright" "${velmora_gen}/copyright" @ONLY)
configure_file("${velmora_linux}/changelog.in" "${velmora_gen}/changelog" @ONLY)

install(FILES "${velmora_gen}/${VELMORA_APP_ID}.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${velmora_gen}/${VELMORA_APP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${PROJECT_SOURCE_DIR}/resources/icon.ico" DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora)

# Debian wants the changelog and the manual pages compressed at the highest level, without a
# time stamp in the gzip header.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(velmora_gzipped)
foreach(doc IN ITEMS "${velmora_gen}/changelog" "${velmora_linux}/velmora.1"
                     "${velmora_linux}/velmora-cli.1")
  get_filename_component(name "${doc}" NAME)
  add_custom_command(OUTPUT "${velmora_gen}/${name}.gz"
    COMMAND "${GZIP_PROGRAM}" -9n -c "${doc}" > "${velmora_gen}/${name}.gz"
    DEPENDS "${doc}")
  list(APPEND velmora_gzipped "${velmora_gen}/${name}.gz")
endforeach()
add_custom_target(velmora_package_docs ALL DEPENDS ${velmora_gzipped})
install(FILES "${velmora_gen}/velmora.1.gz" "${velmora_gen}/velmora-cli.1.gz"
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${velmora_gen}/copyright" "${velmora_gen}/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora)

# Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR Calderin)
set(CPACK_PACKAGE_CONTACT "${VELMORA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${VELMORA_WEBSITE_URL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "extract the same content from many Word documents into Excel")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Velmora is for office work with many Word documents of one layout (acceptance
reports, contracts, inspection forms): it takes the same few pieces of content
out of each document and writes them side by side to one Excel workbook.

A rule names what to take: the text after a label or between two keywords,
the paragraphs under a heading, a table cell, row or whole table, a picture,
or a form field. A template document with [placeholders] can stand for the
rules. The workbook holds a summary sheet with one row per document, a detail
sheet, and the pictures placed over their cells.

The package holds the desktop program (velmora, in Chinese) and the batch
command velmora-cli for scripts. Old .doc files are read through LibreOffice
Writer when it is installed.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs in Chinese, Chinese glyphs, pictures in TIFF or WebP, and .doc files: the
# program runs without any of them, so they are recommended rather than required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qttranslations5-l10n, fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei, qt5-image-formats-plugins, libreoffice-writer")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Velmora)
include(CPack)
