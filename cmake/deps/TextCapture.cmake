# Text capture: QR codes through ZXing-C++ (the distribution's OpenCV is built without a QR decoder).
pkg_check_modules(TAVRIN_TEXTCAPTURE_ZXING REQUIRED IMPORTED_TARGET zxing)
target_link_libraries(TavrinCore PRIVATE PkgConfig::TAVRIN_TEXTCAPTURE_ZXING)
set_source_files_properties(${PROJECT_SOURCE_DIR}/Sources/TavrinCore/TextCapture/TextRecognition.cpp PROPERTIES
  SKIP_UNITY_BUILD_INCLUSION ON
  COMPILE_DEFINITIONS ZX_USE_UTF8)
