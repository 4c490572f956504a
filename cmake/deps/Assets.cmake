# Built-in assets: SVG rendering with filters, HEIF pictures, wallpaper downloads and archives, digests,
# and the pixel work of cursor shadows.
pkg_check_modules(TAVRIN_ASSETS_RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
pkg_check_modules(TAVRIN_ASSETS_HEIF REQUIRED IMPORTED_TARGET libheif)
pkg_check_modules(TAVRIN_ASSETS_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(TAVRIN_ASSETS_ARCHIVE REQUIRED IMPORTED_TARGET libarchive)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(OpenCV REQUIRED COMPONENTS core imgproc)

# libheif is public so that tests can write HEIF fixtures.
target_link_libraries(TavrinCore PUBLIC PkgConfig::TAVRIN_ASSETS_HEIF)
target_link_libraries(TavrinCore PRIVATE
  PkgConfig::TAVRIN_ASSETS_RSVG PkgConfig::TAVRIN_ASSETS_CURL
  PkgConfig::TAVRIN_ASSETS_ARCHIVE OpenSSL::Crypto opencv_core opencv_imgproc)

# The generator of the device frames, wallpapers and cursor sets in Resources/.
add_subdirectory(${PROJECT_SOURCE_DIR}/Sources/TavrinTools ${PROJECT_BINARY_DIR}/Sources/TavrinTools)
