#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tavrin::testing {

// A word spoken at a known time of a recording.
struct SpokenWord {
    std::string text;
    double startMs = 0;
    double endMs = 0;
};

// Mono speech samples (-1...1) and where each word lies in them.
struct Speech {
    std::vector<float> samples;
    int sampleRate = 48000;
    std::vector<SpokenWord> words;
};

// Whether espeak-ng can be run.
bool canSpeak();

// Speaks each word alone with espeak-ng, cuts away the silence around it, resamples it with FFmpeg and places it
// so that its sound starts at the given time, in `seconds` of otherwise silent audio.
Speech speakWords(const std::vector<std::pair<std::string, double>>& wordsAtMs, double seconds,
                  int sampleRate = 48000);

}  // namespace tavrin::testing
