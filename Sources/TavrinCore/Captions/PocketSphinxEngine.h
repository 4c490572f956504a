#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "TavrinCore/Captions/SpeechEngine.h"
#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

// A speech model that could not be loaded.
class SpeechEngineError : public TavrinError {
public:
    using TavrinError::TavrinError;
};

// The pocketsphinx recogniser with the models installed below one folder (by default the system's, such as
// /usr/share/pocketsphinx/model). Each model is a folder named for its language and region ("en-us") that holds
// the acoustic model (a folder with "mdef"), a language model (".lm.bin", ".lm" or ".lm.dmp") and a pronouncing
// dictionary (".dict"). Speech is cut into utterances at pauses; each utterance's words become one result.
class PocketSphinxEngine : public SpeechEngine {
public:
    static std::filesystem::path defaultModelFolder();

    explicit PocketSphinxEngine(std::filesystem::path modelFolder = defaultModelFolder());

    std::vector<std::string> supportedLocales() const override;
    std::unique_ptr<SpeechRecognition> start(const std::string& locale) override;

private:
    struct Model {
        std::string locale;
        std::filesystem::path acoustic;
        std::filesystem::path language;
        std::filesystem::path dictionary;
    };

    std::vector<Model> models_;
};

}  // namespace tavrin
