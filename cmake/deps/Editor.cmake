# The editor's preview sound: a playback stream on the PulseAudio server through libpulse's simple interface.
pkg_check_modules(TAVRIN_EDITOR_PULSE_SIMPLE REQUIRED IMPORTED_TARGET libpulse-simple)
target_link_libraries(TavrinCore PRIVATE PkgConfig::TAVRIN_EDITOR_PULSE_SIMPLE)
