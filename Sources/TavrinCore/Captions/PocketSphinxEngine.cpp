#include "TavrinCore/Captions/PocketSphinxEngine.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <system_error>

#include "TavrinCore/Platform/FolderListing.h"

namespace tavrin {

namespace {

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// "en-us" → "en_US"; empty for a name that is not a language with an optional region.
std::string localeOfFolder(const std::string& name) {
    const auto dash = name.find('-');
    const std::string language = name.substr(0, dash);
    const std::string region = dash == std::string::npos ? std::string() : name.substr(dash + 1);
    const auto letters = [](const std::string& part, std::size_t low, std::size_t high) {
        return part.size() >= low && part.size() <= high &&
               std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
    };
    if (!letters(language, 2, 3) || (dash != std::string::npos && !letters(region, 2, 2))) {
        return {};
    }
    std::string locale;
    for (const char c : language) {
        locale.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (!region.empty()) {
        locale.push_back('_');
        for (const char c : region) {
            locale.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
    }
    return locale;
}

// The library logs to standard error unless told otherwise; the process keeps it quiet.
void silenceLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { err_set_logfp(nullptr); });
}

struct ConfigDeleter {
    void operator()(cmd_ln_t* config) const { cmd_ln_free_r(config); }
};
struct DecoderDeleter {
    void operator()(ps_decoder_t* decoder) const { ps_free(decoder); }
};

class PocketSphinxRecognition : public SpeechRecognition {
public:
    PocketSphinxRecognition(std::unique_ptr<cmd_ln_t, ConfigDeleter> config,
                            std::unique_ptr<ps_decoder_t, DecoderDeleter> decoder)
        : config_(std::move(config)), decoder_(std::move(decoder)) {
        const int rate = cmd_ln_int32_r(config_.get(), "-frate");
        msPerFrame_ = 1000.0 / (rate > 0 ? rate : 100);
        ps_start_utt(decoder_.get());
    }

    void accept(std::span<const std::int16_t> samples, std::vector<SpeechResult>& finals) override {
        if (samples.empty()) {
            return;
        }
        ps_process_raw(decoder_.get(), samples.data(), samples.size(), FALSE, FALSE);
        const bool speaking = ps_get_in_speech(decoder_.get()) != 0;
        if (speaking) {
            heardSpeech_ = true;
        } else if (heardSpeech_) {
            endUtterance(finals);
            ps_start_utt(decoder_.get());
        }
    }

    void finish(std::vector<SpeechResult>& finals) override { endUtterance(finals); }

private:
    void endUtterance(std::vector<SpeechResult>& finals) {
        ps_end_utt(decoder_.get());
        heardSpeech_ = false;
        SpeechResult result;
        for (ps_seg_t* segment = ps_seg_iter(decoder_.get()); segment != nullptr; segment = ps_seg_next(segment)) {
            int first = 0;
            int last = 0;
            ps_seg_frames(segment, &first, &last);
            result.endMs = std::max(result.endMs, (last + 1) * msPerFrame_);
            std::string word = ps_seg_word(segment);
            // Silence, sentence marks and noises; a number in parentheses names an alternative pronunciation.
            if (word.empty() || word.front() == '<' || word.front() == '[' || word.front() == '+') {
                continue;
            }
            if (const auto open = word.find('('); open != std::string::npos && open > 0 && word.back() == ')') {
                word.erase(open);
            }
            result.runs.push_back({std::move(word), first * msPerFrame_, (last + 1) * msPerFrame_});
        }
        if (!result.runs.empty()) {
            finals.push_back(std::move(result));
        }
    }

    std::unique_ptr<cmd_ln_t, ConfigDeleter> config_;
    std::unique_ptr<ps_decoder_t, DecoderDeleter> decoder_;
    double msPerFrame_ = 10;
    bool heardSpeech_ = false;
};

}  // namespace

std::filesystem::path PocketSphinxEngine::defaultModelFolder() { return TAVRIN_POCKETSPHINX_MODEL_DIR; }

PocketSphinxEngine::PocketSphinxEngine(std::filesystem::path modelFolder) {
    auto names = FolderListing::names(modelFolder);
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        const std::string locale = localeOfFolder(name);
        const std::filesystem::path folder = modelFolder / name;
        std::error_code error;
        if (locale.empty() || !std::filesystem::is_directory(folder, error)) {
            continue;
        }
        Model model;
        model.locale = locale;
        auto entries = FolderListing::names(folder);
        std::sort(entries.begin(), entries.end());
        for (const auto& entry : entries) {
            const std::filesystem::path path = folder / entry;
            if (std::filesystem::is_regular_file(path / "mdef", error) && (model.acoustic.empty() || entry == name)) {
                model.acoustic = path;
            } else if (entry.find("-phone") == std::string::npos &&
                       (endsWith(entry, ".lm.bin") || endsWith(entry, ".lm") || endsWith(entry, ".lm.dmp")) &&
                       (model.language.empty() || entry == name + ".lm.bin")) {
                model.language = path;
            } else if (endsWith(entry, ".dict") && model.dictionary.empty()) {
                model.dictionary = path;
            }
        }
        // The library ends the process on a model it cannot read; empty files are never handed to it.
        const auto filled = [&](const std::filesystem::path& path) {
            return !path.empty() && std::filesystem::file_size(path, error) > 0 && !error;
        };
        if (filled(model.acoustic / "mdef") && filled(model.language) && filled(model.dictionary)) {
            models_.push_back(std::move(model));
        }
    }
}

std::vector<std::string> PocketSphinxEngine::supportedLocales() const {
    std::vector<std::string> locales;
    for (const Model& model : models_) {
        locales.push_back(model.locale);
    }
    return locales;
}

std::unique_ptr<SpeechRecognition> PocketSphinxEngine::start(const std::string& locale) {
    const auto model = std::find_if(models_.begin(), models_.end(), [&](const Model& m) { return m.locale == locale; });
    if (model == models_.end()) {
        throw SpeechEngineError("No speech model is installed for " + locale + ".");
    }
    silenceLibraryLog();
    std::unique_ptr<cmd_ln_t, ConfigDeleter> config(
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", model->acoustic.c_str(), "-lm", model->language.c_str(), "-dict",
                    model->dictionary.c_str(), "-samprate", "16000", nullptr));
    std::unique_ptr<ps_decoder_t, DecoderDeleter> decoder(config ? ps_init(config.get()) : nullptr);
    if (!decoder) {
        throw SpeechEngineError("Couldn’t load the speech model for " + locale + ".");
    }
    return std::make_unique<PocketSphinxRecognition>(std::move(config), std::move(decoder));
}

}  // namespace tavrin
