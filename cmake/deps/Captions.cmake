# Speech transcription: pocketsphinx (with sphinxbase) and the folder of its installed language models; ICU for
# the text rules of captions and the names of languages. Debian's pocketsphinx.pc names an include folder that
# does not exist, so only the folders that do are used, and only by the one file that includes the library.
pkg_check_modules(TAVRIN_CAPTIONS_POCKETSPHINX REQUIRED pocketsphinx sphinxbase)
pkg_get_variable(TAVRIN_POCKETSPHINX_MODEL_DIR pocketsphinx modeldir)
set(TAVRIN_POCKETSPHINX_INCLUDE_DIRS)
foreach(folder IN LISTS TAVRIN_CAPTIONS_POCKETSPHINX_INCLUDE_DIRS)
  if(IS_DIRECTORY ${folder})
    list(APPEND TAVRIN_POCKETSPHINX_INCLUDE_DIRS ${folder})
  endif()
endforeach()
set_source_files_properties(${PROJECT_SOURCE_DIR}/Sources/TavrinCore/Captions/PocketSphinxEngine.cpp PROPERTIES
  INCLUDE_DIRECTORIES "${TAVRIN_POCKETSPHINX_INCLUDE_DIRS}"
  COMPILE_DEFINITIONS "TAVRIN_POCKETSPHINX_MODEL_DIR=\"${TAVRIN_POCKETSPHINX_MODEL_DIR}\""
  SKIP_PRECOMPILE_HEADERS ON)
target_link_libraries(TavrinCore PRIVATE ${TAVRIN_CAPTIONS_POCKETSPHINX_LINK_LIBRARIES})

pkg_check_modules(TAVRIN_CAPTIONS_ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
target_link_libraries(TavrinCore PRIVATE PkgConfig::TAVRIN_CAPTIONS_ICU)
