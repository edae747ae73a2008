# Windows: `cmake --install` lays out the program's folder as it is installed, flat as Windows
# programs are: velmora.exe and velmora-cli.exe with every DLL they load beside them (Qt's,
# libzip's, pugixml's, libxlsxwriter's, zlib's and the compiler's runtime, found by reading the
# programs' imports), Qt's platform, style and image-format plugins in their subfolders, Qt's
# Chinese translation in translations\ and icon.ico, which the window reads beside it. The
# target `installer` makes the NSIS installer of that folder (packaging/windows/velmora.nsi).
# Written for the MinGW-w64 cross build (preset windows-mingw, scripts/windows/build.sh).
if(CMAKE_VERSION VERSION_LESS 3.19)
  message(FATAL_ERROR "The Windows build needs CMake 3.19 or later")
endif()

set(VELMORA_VENDOR Calderin)

# Icon and version resource, one for each program.
set(VELMORA_ICON "${PROJECT_SOURCE_DIR}/resources/icon.ico")
foreach(velmora_rc_program velmora velmora-cli)
  if(velmora_rc_program STREQUAL velmora)
    set(velmora_rc_description "Velmora：从同一版式的大批 Word 文档中提取内容并汇总到 Excel")
  else()
    set(velmora_rc_description "Velmora 命令行：批量提取 Word 文档内容")
  endif()
  set(velmora_rc "${CMAKE_BINARY_DIR}/packaging/${velmora_rc_program}.rc")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in" "${velmora_rc}" @ONLY)
  target_sources(${velmora_rc_program} PRIVATE "${velmora_rc}")
endforeach()

# Qt's prefix, from its core library (PREFIX/bin/Qt5Core.dll).
get_target_property(velmora_qtcore_dll Qt5::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(velmora_qt_bin "${velmora_qtcore_dll}" DIRECTORY)
get_filename_component(velmora_qt_prefix "${velmora_qt_bin}" DIRECTORY)

install(TARGETS velmora velmora-cli RUNTIME DESTINATION .)
install(FILES "${VELMORA_ICON}" DESTINATION .)

# The plugins the window loads: the Windows platform, Windows' own look, and the picture formats
# beyond PNG and BMP that documents hold (the workbook's pictures are read through Qt).
set(VELMORA_QT_PLUGINS platforms/qwindows styles/qwindowsvistastyle imageformats/qgif
    imageformats/qico imageformats/qjpeg)
set(velmora_plugin_files)
foreach(plugin IN LISTS VELMORA_QT_PLUGINS)
  get_filename_component(folder "${plugin}" DIRECTORY)
  set(dll "${velmora_qt_prefix}/plugins/${plugin}.dll")
  if(NOT EXISTS "${dll}")
    message(FATAL_ERROR "Qt plugin ${dll} is missing: scripts/windows/build-deps.sh builds it")
  endif()
  install(FILES "${dll}" DESTINATION "${folder}")
  list(APPEND velmora_plugin_files "\${CMAKE_INSTALL_PREFIX}/${plugin}.dll")
endforeach()

# Qt's dialogs in Chinese; the window looks for the catalogue in translations\.
find_file(VELMORA_QTBASE_ZH_CN qtbase_zh_CN.qm PATHS "${velmora_qt_prefix}/translations"
          /usr/share/qt5/translations NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
install(FILES "${VELMORA_QTBASE_ZH_CN}" DESTINATION translations)

# Where the DLLs lie: Qt's and the libraries' prefix, MinGW's runtime (libgcc_s_seh-1.dll,
# libstdc++-6.dll from the compiler, libwinpthread-1.dll and zlib1.dll from its sysroot).
set(velmora_dll_dirs "${velmora_qt_bin}")
foreach(dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll zlib1.dll)
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}")
    find_file(found_${dll} ${dll} PATH_SUFFIXES bin lib REQUIRED)
    set(found "${found_${dll}}")
  endif()
  get_filename_component(folder "${found}" DIRECTORY)
  list(APPEND velmora_dll_dirs "${folder}")
endforeach()
list(REMOVE_DUPLICATES velmora_dll_dirs)

# Every DLL the programs and plugins import that is not Windows' own, beside the programs.
install(CODE "
  include(\"${PROJECT_SOURCE_DIR}/cmake/VelmoraWindowsDlls.cmake\")
  velmora_install_dlls(\"\${CMAKE_INSTALL_PREFIX}\" \"${CMAKE_OBJDUMP}\" \"${CMAKE_STRIP}\"
    \"${velmora_dll_dirs}\"
    \"\${CMAKE_INSTALL_PREFIX}/$<TARGET_FILE_NAME:velmora>;\${CMAKE_INSTALL_PREFIX}/$<TARGET_FILE_NAME:velmora-cli>;${velmora_plugin_files}\")")

# The installer: the installed folder, staged in the build tree, and makensis.
find_program(VELMORA_MAKENSIS makensis)
if(VELMORA_MAKENSIS)
  set(velmora_stage "${CMAKE_BINARY_DIR}/installer/stage")
  set(velmora_setup "${CMAKE_BINARY_DIR}/Velmora-Setup-${PROJECT_VERSION}.exe")
  add_custom_target(installer
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${velmora_stage}"
    COMMAND ${CMAKE_COMMAND} --install "${CMAKE_BINARY_DIR}" --prefix "${velmora_stage}" --strip
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${velmora_stage} -DOUT=${CMAKE_BINARY_DIR}/installer
            -P "${PROJECT_SOURCE_DIR}/cmake/VelmoraNsisFiles.cmake"
    COMMAND "${VELMORA_MAKENSIS}" -V2 -INPUTCHARSET UTF8
            "-DVERSION=${PROJECT_VERSION}" "-DVENDOR=${VELMORA_VENDOR}"
            "-DWEBSITE=${VELMORA_WEBSITE_URL}" "-DSTAGE=${velmora_stage}"
            "-DLISTS=${CMAKE_BINARY_DIR}/installer" "-DOUTFILE=${velmora_setup}"
            "-DICON=${VELMORA_ICON}" "${PROJECT_SOURCE_DIR}/packaging/windows/velmora.nsi"
    DEPENDS velmora velmora-cli
    COMMENT "Making ${velmora_setup}" VERBATIM)
endif()
