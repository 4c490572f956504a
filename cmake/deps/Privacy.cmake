# Private-information detection: ICU (patterns, grapheme clusters, folding), libphonenumber (phone-number
# finder) and OpenSSL's libcrypto (SHA-256 of item ids).
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)

find_path(PHONENUMBER_INCLUDE_DIR phonenumbers/phonenumbermatcher.h REQUIRED)
find_library(PHONENUMBER_LIBRARY phonenumber REQUIRED)
find_package(Protobuf REQUIRED)
add_library(Tavrin::PhoneNumber UNKNOWN IMPORTED)
set_target_properties(Tavrin::PhoneNumber PROPERTIES
  IMPORTED_LOCATION ${PHONENUMBER_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${PHONENUMBER_INCLUDE_DIR})

target_link_libraries(TavrinCore PUBLIC PkgConfig::ICU PRIVATE PkgConfig::LIBCRYPTO Tavrin::PhoneNumber protobuf::libprotobuf)
