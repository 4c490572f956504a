# AI control channel and MCP server: ICU for grapheme counting, canonical text comparison and the regular
# expressions of the Codex file; toml++ to check every Codex configuration before and after an edit.
pkg_check_modules(TAVRIN_AI_ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(TAVRIN_AI_TOML REQUIRED IMPORTED_TARGET tomlplusplus)
target_link_libraries(TavrinCore PRIVATE PkgConfig::TAVRIN_AI_ICU PkgConfig::TAVRIN_AI_TOML)
# Tutorial approval settings are sealed with HMAC-SHA-256 from OpenSSL's libcrypto.
pkg_check_modules(TAVRIN_AI_CRYPTO REQUIRED IMPORTED_TARGET libcrypto)
target_link_libraries(TavrinCore PRIVATE PkgConfig::TAVRIN_AI_CRYPTO)
