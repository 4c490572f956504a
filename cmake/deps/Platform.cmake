# Platform: libcurl's URL parser decides which web addresses Tavrin may reach.
pkg_check_modules(TAVRIN_PLATFORM_CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(TavrinCore PRIVATE PkgConfig::TAVRIN_PLATFORM_CURL)
