# Platform: libcurl's URL parser decides which web addresses Tavrin may reach.
pkg_check_modules(TAVRIN_PLATFORM_CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(TavrinCore PRIVATE PkgConfig::TAVRIN_PLATFORM_CURL)
# The input monitor: XInput2 raw events, XFixes cursor images and the keyboard's layout through xkbcommon.
pkg_check_modules(TAVRIN_PLATFORM_INPUT REQUIRED IMPORTED_TARGET xcb-xinput xcb-xkb xkbcommon xkbcommon-x11)
target_link_libraries(TavrinCore PRIVATE PkgConfig::TAVRIN_PLATFORM_INPUT)
# The password-field check: the accessibility bus through libatspi, which runs on a GLib main context. Only the one
# file that asks it sees GLib's headers, so the rest of the library keeps its compile flags.
pkg_check_modules(TAVRIN_PLATFORM_ATSPI REQUIRED atspi-2 glib-2.0 gobject-2.0)
set_source_files_properties(${PROJECT_SOURCE_DIR}/Sources/TavrinCore/Platform/AccessibilityBus.cpp PROPERTIES
  SKIP_UNITY_BUILD_INCLUSION ON
  INCLUDE_DIRECTORIES "${TAVRIN_PLATFORM_ATSPI_INCLUDE_DIRS}"
  COMPILE_OPTIONS "${TAVRIN_PLATFORM_ATSPI_CFLAGS_OTHER}")
target_link_libraries(TavrinCore PRIVATE ${TAVRIN_PLATFORM_ATSPI_LINK_LIBRARIES})
