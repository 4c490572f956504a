# Share links: HTTP over libcurl and SHA-256 content hashes through OpenSSL's libcrypto.
pkg_check_modules(TAVRIN_SHARING_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(TAVRIN_SHARING_CRYPTO REQUIRED IMPORTED_TARGET libcrypto)
target_link_libraries(TavrinCore PRIVATE PkgConfig::TAVRIN_SHARING_CURL PkgConfig::TAVRIN_SHARING_CRYPTO)
