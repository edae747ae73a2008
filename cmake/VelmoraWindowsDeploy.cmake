# Windows: `cmake --install` lays out a folder that runs as it is, and CPack makes an NSIS
# installer of it. Everything the programs load lies beside them, where Windows looks first: Qt's
# libraries and plugins (windeployqt), the libraries vcpkg built (libzip, pugixml, libxlsxwriter,
# zlib and theirs), the compiler's runtime, Qt's Chinese translation and icon.ico.
# Written for the windows-msvc preset (MSVC and vcpkg, CMakePresets.json); README's "Windows"
# section says how far it has been tried.
if(CMAKE_VERSION VERSION_LESS 3.21)
  message(FATAL_ERROR "Installing on Windows needs CMake 3.21 or later (runtime dependency sets)")
endif()

# Explorer's icon for velmora.exe, from the same icon.ico.
target_sources(velmora PRIVATE "${PROJECT_SOURCE_DIR}/packaging/windows/velmora.rc")
set_property(SOURCE "${PROJECT_SOURCE_DIR}/packaging/windows/velmora.rc" APPEND PROPERTY
             INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR}/resources")

install(TARGETS velmora velmora-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        RUNTIME_DEPENDENCY_SET velmora_libraries)
set(velmora_library_dirs)
if(DEFINED VCPKG_INSTALLED_DIR AND DEFINED VCPKG_TARGET_TRIPLET)
  list(APPEND velmora_library_dirs "${VCPKG_INSTALLED_DIR}/${VCPKG_TARGET_TRIPLET}/bin")
endif()
get_target_property(velmora_qtcore_dll Qt5::Core IMPORTED_LOCATION_RELEASE)
if(velmora_qtcore_dll)
  get_filename_component(velmora_qt_bin "${velmora_qtcore_dll}" DIRECTORY)
  list(APPEND velmora_library_dirs "${velmora_qt_bin}")
endif()
install(RUNTIME_DEPENDENCY_SET velmora_libraries
  DESTINATION ${CMAKE_INSTALL_BINDIR}
  DIRECTORIES ${velmora_library_dirs}
  PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
  POST_EXCLUDE_REGEXES ".*[/\\\\][Ss]ystem32[/\\\\].*")

# The window reads icon.ico beside its program.
install(FILES "${PROJECT_SOURCE_DIR}/resources/icon.ico" DESTINATION ${CMAKE_INSTALL_BINDIR})

# Qt's own tools, beside qmake: windeployqt, and where Qt keeps its translations.
get_target_property(velmora_qmake Qt5::qmake IMPORTED_LOCATION)
get_filename_component(velmora_qt_tools "${velmora_qmake}" DIRECTORY)
find_program(WINDEPLOYQT_EXECUTABLE windeployqt HINTS "${velmora_qt_tools}" REQUIRED)
execute_process(COMMAND "${velmora_qmake}" -query QT_INSTALL_TRANSLATIONS
                OUTPUT_VARIABLE velmora_qt_translations OUTPUT_STRIP_TRAILING_WHITESPACE)
# Qt's dialogs in Chinese: the catalogue the window loads, beside the program.
find_file(VELMORA_QTBASE_ZH_CN qtbase_zh_CN.qm
          HINTS "${velmora_qt_translations}" "${velmora_qt_tools}/../translations"
          PATH_SUFFIXES qt5 REQUIRED NO_DEFAULT_PATH)
install(FILES "${VELMORA_QTBASE_ZH_CN}" DESTINATION ${CMAKE_INSTALL_BINDIR})

# windeployqt copies the platform, style and image-format plugins the window needs (and the Qt
# libraries again) beside the programs, with Qt's Chinese translation in translations\.
install(CODE "
  foreach(program velmora velmora-cli)
    execute_process(
      COMMAND \"${WINDEPLOYQT_EXECUTABLE}\" --release --no-compiler-runtime --translations zh_CN
              \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}.exe\"
      COMMAND_ERROR_IS_FATAL ANY)
  endforeach()")

# Microsoft's C++ runtime, beside the programs.
set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION ${CMAKE_INSTALL_BINDIR})
include(InstallRequiredSystemLibraries)

# The installer: a Start-menu and desktop shortcut "Velmora", velmora-cli optionally on PATH,
# the installer in English or Chinese after the system's language, an uninstaller.
set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME Velmora)
set(CPACK_PACKAGE_VENDOR Calderin)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "从同一版式的大批 Word 文档中提取内容并汇总到 Excel")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Velmora)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Velmora)
set(CPACK_PACKAGE_FILE_NAME "Velmora-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_EXECUTABLES velmora Velmora)
set(CPACK_CREATE_DESKTOP_LINKS velmora)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME Velmora)
set(CPACK_NSIS_PACKAGE_NAME Velmora)
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/resources/icon.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/resources/icon.ico")
set(CPACK_NSIS_INSTALLED_ICON_NAME "${CMAKE_INSTALL_BINDIR}\\\\velmora.exe")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ${CMAKE_INSTALL_BINDIR})
set(CPACK_NSIS_MUI_FINISHPAGE_RUN velmora.exe)
set(CPACK_NSIS_URL_INFO_ABOUT "${VELMORA_WEBSITE_URL}")
set(CPACK_NSIS_CONTACT "${VELMORA_PACKAGE_MAINTAINER}")
set(CPACK_NSIS_MODIFY_PATH ON)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
include(CPack)
