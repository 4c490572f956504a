# Screenshot capture: key names of stored shortcuts from the X server's keymap (xkbcommon-x11) and the capture
# sounds of the freedesktop sound theme (libcanberra).
pkg_check_modules(TAVRIN_SCREENSHOT_XKB REQUIRED IMPORTED_TARGET xkbcommon xkbcommon-x11)
target_link_libraries(TavrinCore PRIVATE PkgConfig::TAVRIN_SCREENSHOT_XKB)
pkg_check_modules(TAVRIN_SCREENSHOT_CANBERRA REQUIRED IMPORTED_TARGET libcanberra)
target_link_libraries(TavrinCore PRIVATE PkgConfig::TAVRIN_SCREENSHOT_CANBERRA)
# The desktop's own screenshot shortcuts from GNOME Shell's settings, when it is installed.
# Only the one file that asks it sees GLib's headers, so the rest of the library keeps its compile flags.
pkg_check_modules(TAVRIN_SCREENSHOT_GIO REQUIRED gio-2.0)
set_source_files_properties(${PROJECT_SOURCE_DIR}/Sources/TavrinCore/Screenshot/HotKeyCombo.cpp PROPERTIES
  SKIP_UNITY_BUILD_INCLUSION ON
  INCLUDE_DIRECTORIES "${TAVRIN_SCREENSHOT_GIO_INCLUDE_DIRS}"
  COMPILE_OPTIONS "${TAVRIN_SCREENSHOT_GIO_CFLAGS_OTHER}")
target_link_libraries(TavrinCore PRIVATE ${TAVRIN_SCREENSHOT_GIO_LINK_LIBRARIES})
# Automatic scrolling of a scrolling capture: wheel clicks through XTest.
pkg_check_modules(TAVRIN_SCREENSHOT_XTEST REQUIRED IMPORTED_TARGET xcb-xtest)
target_link_libraries(TavrinCore PRIVATE PkgConfig::TAVRIN_SCREENSHOT_XTEST)
