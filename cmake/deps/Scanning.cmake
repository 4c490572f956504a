# Private-information scanner: Tesseract with Leptonica (text), OpenCV objdetect (face cascades) and libsodium
# (sealed scan caches).
pkg_check_modules(TAVRIN_SCANNING REQUIRED IMPORTED_TARGET tesseract lept libsodium)
find_package(OpenCV REQUIRED COMPONENTS core imgproc objdetect)
target_link_libraries(TavrinCore PRIVATE PkgConfig::TAVRIN_SCANNING opencv_core opencv_imgproc opencv_objdetect gomp)
