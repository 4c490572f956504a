# Platform: libcurl's URL parser decides which web addresses Tavrin may reach.
pkg_check_modules(TAVRIN_PLATFORM_CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(TavrinCore PRIVATE PkgConfig::TAVRIN_PLATFORM_CURL)
# The input monitor: XInput2 raw events, XFixes cursor images and the keyboard's layout through xkbcommon.
pkg_check_modules(TAVRIN_PLATFORM_INPUT REQUIRED IMPORTED_TARGET xcb-xinput xcb-xkb xkbcommon xkbcommon-x11)
target_link_libraries(TavrinCore PRIVATE PkgConfig::TAVRIN_PLATFORM_INPUT)
