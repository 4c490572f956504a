#include "Support/SpeechBuilder.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cmath>
#include <stdexcept>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Media/AudioTrackDecoder.h"

extern char** environ;

namespace tavrin::testing {

namespace {

// A clear, slightly quick synthetic voice that the US English model recognises well.
const std::vector<std::string> voice = {"-v", "en-us+klatt4", "-s", "190"};
// Samples quieter than this count as the silence around a word.
constexpr float silence = 0.01f;

int run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

std::vector<float> spoken(const std::string& word, int sampleRate, const TemporaryDirectory& folder) {
    const auto wav = folder / "word.wav";
    std::vector<std::string> arguments = {"espeak-ng"};
    arguments.insert(arguments.end(), voice.begin(), voice.end());
    arguments.insert(arguments.end(), {"-w", wav.string(), word});
    if (run(arguments) != 0) {
        throw std::runtime_error("espeak-ng could not speak \"" + word + "\"");
    }
    AudioTrackDecoder decoder(wav, 0, AudioFormat{sampleRate, 1, AV_SAMPLE_FMT_FLT});
    std::vector<float> samples;
    float block[4096];
    for (int count; (count = decoder.read(block, 4096)) > 0;) {
        samples.insert(samples.end(), block, block + count);
    }
    std::size_t first = 0;
    std::size_t end = samples.size();
    while (first < end && std::abs(samples[first]) < silence) {
        ++first;
    }
    while (end > first && std::abs(samples[end - 1]) < silence) {
        --end;
    }
    return std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(first),
                              samples.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace

bool canSpeak() { return run({"espeak-ng", "--version"}) == 0; }

Speech speakWords(const std::vector<std::pair<std::string, double>>& wordsAtMs, double seconds, int sampleRate) {
    const TemporaryDirectory folder;
    Speech speech;
    speech.sampleRate = sampleRate;
    speech.samples.assign(static_cast<std::size_t>(std::llround(seconds * sampleRate)), 0.0f);
    for (const auto& [text, atMs] : wordsAtMs) {
        const std::vector<float> sound = spoken(text, sampleRate, folder);
        const auto offset = static_cast<std::size_t>(std::llround(atMs * sampleRate / 1000));
        if (offset + sound.size() > speech.samples.size()) {
            throw std::invalid_argument("the speech does not fit in " + std::to_string(seconds) + " s");
        }
        std::copy(sound.begin(), sound.end(), speech.samples.begin() + static_cast<std::ptrdiff_t>(offset));
        speech.words.push_back({text, atMs, atMs + static_cast<double>(sound.size()) * 1000 / sampleRate});
    }
    return speech;
}

}  // namespace tavrin::testing
