# Live capture on X11 and PulseAudio: the screen through xcb (shared-memory pictures, named pixmaps of composited
# windows, damage, monitors), the microphone and system audio through libpulse, cameras through libavdevice.
pkg_check_modules(TAVRIN_CAPTURE_XCB REQUIRED IMPORTED_TARGET
  xcb xcb-shm xcb-composite xcb-damage xcb-randr xcb-xfixes)
pkg_check_modules(TAVRIN_CAPTURE_PULSE REQUIRED IMPORTED_TARGET libpulse)
pkg_check_modules(TAVRIN_CAPTURE_AVDEVICE REQUIRED IMPORTED_TARGET libavdevice)
# Public so that the tests' own X11 and PulseAudio fixtures use the same libraries.
target_link_libraries(TavrinCore PUBLIC PkgConfig::TAVRIN_CAPTURE_XCB PkgConfig::TAVRIN_CAPTURE_PULSE
  PRIVATE PkgConfig::TAVRIN_CAPTURE_AVDEVICE)
