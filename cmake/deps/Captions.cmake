# Speech transcription: pocketsphinx (with sphinxbase) and the folder of its installed language models; ICU for
# the text rules of captions and the names of languages.
pkg_check_modules(TAVRIN_CAPTIONS_POCKETSPHINX REQUIRED IMPORTED_TARGET pocketsphinx sphinxbase)
pkg_get_variable(TAVRIN_POCKETSPHINX_MODEL_DIR pocketsphinx modeldir)
pkg_check_modules(TAVRIN_CAPTIONS_ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
target_link_libraries(TavrinCore PRIVATE PkgConfig::TAVRIN_CAPTIONS_POCKETSPHINX PkgConfig::TAVRIN_CAPTIONS_ICU)
target_compile_definitions(TavrinCore PRIVATE TAVRIN_POCKETSPHINX_MODEL_DIR="${TAVRIN_POCKETSPHINX_MODEL_DIR}")
