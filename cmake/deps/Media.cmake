# The media layer: demuxing, decoding, encoding, scaling, resampling and the audio tempo filter.
pkg_check_modules(TAVRIN_MEDIA_FFMPEG REQUIRED IMPORTED_TARGET
  libavformat libavcodec libavutil libswscale libswresample libavfilter)
# Public so that the test support can write movies with the same libraries.
target_link_libraries(TavrinCore PUBLIC PkgConfig::TAVRIN_MEDIA_FFMPEG)
