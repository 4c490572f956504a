#include <gtest/gtest.h>

#include <chrono>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Captions/ProjectTranscript.h"
#include "TavrinCore/Captions/ScriptCaptions.h"
#include "TavrinCore/Captions/TranscriptFile.h"
#include "TavrinCore/Foundation/JSONErrors.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Model/RecordingMetadata.h"
#include "TavrinCore/Platform/FileSystem.h"

namespace fs = std::filesystem;

namespace tavrin {
namespace {

using testing::TemporaryDirectory;
using testing::readFile;

TranscriptWord word(std::int64_t index, double startMs, double endMs, std::string text,
                    std::optional<std::string> type = std::nullopt, std::optional<bool> hidden = std::nullopt) {
    return {index, startMs, endMs, std::move(text), std::move(type), hidden};
}

ISODate::Milliseconds at(const char* text) { return *ISODate::parse(text); }

RecordingMetadata withMicrophoneSessions(int count) {
    RecordingMetadata metadata;
    Recorder microphone;
    microphone.id = "m";
    microphone.type = "microphone";
    microphone.sessions = std::vector<RecorderSession>(static_cast<std::size_t>(count), RecorderSession(1000, 0, 1000));
    metadata.recorders.push_back(microphone);
    return metadata;
}

TEST(TranscriptFile, WritesTheEnvelopeByteForByteAndReadsItBackTheSame) {
    const TemporaryDirectory folder;
    const TranscriptFile made(2, {word(0, 0, 1520.0, "Hello"), word(1, 1520.25, 1900, " world", "sound-label", true)},
                              TranscriptGenerator::system("en_US"), at("2024-05-01T09:30:12.345Z"));
    const fs::path file = TranscriptFile::path(folder.path(), 2);
    EXPECT_EQ(file, folder / "transcripts" / "microphone-session-2.json");
    made.write(file);
    const std::string expected = R"({
  "json" : {
    "generatedAt" : "2024-05-01T09:30:12.345Z",
    "generator" : {
      "locale" : "en_US",
      "type" : "system"
    },
    "location" : {
      "sessionIndex" : 2,
      "type" : "microphone-session"
    },
    "transcript" : [
      {
        "endMs" : 1520,
        "index" : 0,
        "startMs" : 0,
        "text" : "Hello"
      },
      {
        "endMs" : 1900,
        "index" : 1,
        "isHidden" : true,
        "startMs" : 1520.25,
        "text" : " world",
        "type" : "sound-label"
      }
    ]
  },
  "meta" : {
    "v" : 1,
    "values" : {
      "generatedAt" : [
        "Date"
      ]
    }
  }
})";
    EXPECT_EQ(readFile(file), expected);

    const TranscriptFile read = TranscriptFile::read(file, 2);
    EXPECT_EQ(read.words, made.words);
    EXPECT_EQ(read.generator, made.generator);
    EXPECT_EQ(read.generatedAt, made.generatedAt);
    const fs::path again = folder / "again.json";
    read.write(again);
    EXPECT_EQ(readFile(again), expected);
}

TEST(TranscriptFile, KeepsWhatOtherToolsWroteAndDropsWhatItDoesNotModel) {
    const TemporaryDirectory folder;
    const fs::path file = folder.write("other.json", R"({"json": {
        "transcript": [{"index": 0, "startMs": 10.0, "endMs": 20.5, "text": "a/b", "confidence": 0.9}],
        "generator": {"type": "whisper", "language": "de", "locale": "en_US", "model": "small"},
        "location": {"type": "microphone-session", "sessionIndex": 7},
        "speakers": [{"name": "Ana", "share": 0.5}]
    }, "meta": {"ignored": true}})");
    const TranscriptFile read = TranscriptFile::read(file, 0);
    EXPECT_EQ(read.sessionIndex, 0) << "the caller's index, not the file's location";
    EXPECT_EQ(read.words, std::vector{word(0, 10, 20.5, "a/b")});
    EXPECT_EQ(read.generator.type(), "whisper");
    EXPECT_EQ(read.generator.localeIdentifier(), "de");
    EXPECT_EQ(read.generatedAt, ISODate::distantPast());

    read.write(folder / "out.json");
    const JSONTree written = JSONTree::parse(readFile(folder / "out.json"));
    const JSONTree& object = *written.find("json");
    EXPECT_EQ(JSONTree::data(*object.find("speakers"), false), R"([{"name":"Ana","share":0.5}])");
    EXPECT_EQ(JSONTree::data(*object.find("location"), false), R"({"sessionIndex":7,"type":"microphone-session"})");
    EXPECT_EQ(JSONTree::data(*object.find("transcript"), false), R"([{"endMs":20.5,"index":0,"startMs":10,"text":"a/b"}])");
    EXPECT_EQ(object.find("generatedAt")->string(), "0001-01-01T00:00:00.000Z");
    EXPECT_EQ(JSONTree::data(*written.find("meta"), false), R"({"v":1,"values":{"generatedAt":["Date"]}})");
    EXPECT_NE(readFile(folder / "out.json").find("\"a/b\""), std::string::npos) << "slashes stay unescaped";
}

TEST(TranscriptFile, RefusesFilesThatHoldNoTranscript) {
    const TemporaryDirectory folder;
    const auto failure = [&](const char* name, const char* text) -> std::string {
        try {
            TranscriptFile::read(folder.write(name, text), 0);
        } catch (const StudioError& error) {
            return error.what();
        } catch (const std::exception& error) {
            return std::string("other: ") + typeid(error).name();
        }
        return "no error";
    };
    EXPECT_EQ(failure("array.json", "[1, 2]"), "Invalid project: Expected a JSON object");
    EXPECT_EQ(failure("empty.json", R"({"json": {}})"), "Invalid project: empty.json has no transcript");
    EXPECT_EQ(failure("string.json", R"({"json": "x"})"), "Invalid project: string.json has no transcript");
    EXPECT_THROW(TranscriptFile::read(folder.write("bad.json", "{"), 0), JSONParseError);
    EXPECT_THROW(TranscriptFile::read(folder.write("word.json", R"({"json": {"transcript": [{"index": 0}]}})"), 0),
                 DecodingError);
    EXPECT_THROW(TranscriptFile::read(folder / "missing.json", 0), FileSystemError);
}

TEST(TranscriptGenerator, ReadsItsLocaleByType) {
    const auto generator = [](const char* json) { return TranscriptGenerator(JSONTree::parse(json)); };
    EXPECT_EQ(TranscriptGenerator::system("en_US").json(), R"({"locale":"en_US","type":"system"})");
    EXPECT_EQ(TranscriptGenerator::system("en_US").localeIdentifier(), "en_US");
    EXPECT_EQ(generator(R"({"type": "whisper", "language": "fr", "locale": "en_US"})").localeIdentifier(), "fr");
    EXPECT_EQ(generator(R"({"type": "whisper", "locale": "en_US"})").localeIdentifier(), std::nullopt);
    EXPECT_EQ(generator(R"({"locale": "pt_BR"})").localeIdentifier(), "pt_BR");
    EXPECT_EQ(generator(R"({"locale": 5})").localeIdentifier(), std::nullopt);
    EXPECT_EQ(generator(R"({"type": "x", "n": 2.50})").json(), R"({"n":2.5,"type":"x"})");
    JSONTree unwritable = JSONTree::object();
    unwritable["n"] = std::nan("");
    EXPECT_EQ(TranscriptGenerator(unwritable).json(), "{}");
    EXPECT_EQ(TranscriptGenerator(unwritable).type(), std::nullopt);
}

TEST(ProjectTranscript, LoadsEverySessionOrNothing) {
    const TemporaryDirectory folder;
    const fs::path package = folder / "Demo.tavrin";
    const auto file = [](int session, std::string text) {
        return TranscriptFile(session, {word(0, 0, 100, std::move(text))}, TranscriptGenerator::system("en_US"),
                              ISODate::distantPast());
    };
    ProjectTranscript({file(0, "zero")}).save(package);
    EXPECT_EQ(ProjectTranscript::load(package, withMicrophoneSessions(2)), std::nullopt)
        << "session 1 has no file: no partial transcript";

    ProjectTranscript({file(1, "one")}).save(package);
    const auto loaded = ProjectTranscript::load(package, withMicrophoneSessions(2));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->files.size(), 2u);
    EXPECT_EQ(loaded->files[0].words[0].text, "zero");
    EXPECT_EQ(loaded->files[1].words[0].text, "one");
    EXPECT_EQ(loaded->wordCount(), 2);

    folder.write("Demo.tavrin/transcripts/microphone-session-1.json", "not json");
    EXPECT_EQ(ProjectTranscript::load(package, withMicrophoneSessions(2)), std::nullopt);
}

TEST(ProjectTranscript, SortsByTheSessionAndAnswersForAllFiles) {
    const auto file = [](int session, std::vector<TranscriptWord> words, const char* locale) {
        return TranscriptFile(session, std::move(words), TranscriptGenerator::system(locale), ISODate::distantPast());
    };
    const ProjectTranscript transcript({file(2, {word(0, 0, 1, "c")}, "de_DE"), file(0, {}, "en_US"),
                                        file(1, {word(0, 0, 1, "a"), word(1, 1, 2, "(laughs)", "sound-label")}, "fr_FR")});
    ASSERT_EQ(transcript.files.size(), 3u);
    EXPECT_EQ(transcript.files[0].sessionIndex, 0);
    EXPECT_EQ(transcript.files[1].sessionIndex, 1);
    EXPECT_EQ(transcript.files[2].sessionIndex, 2);
    EXPECT_EQ(transcript.generator(), TranscriptGenerator::system("en_US"));
    EXPECT_TRUE(transcript.hasSoundLabels());
    EXPECT_EQ(transcript.wordCount(), 3);
    EXPECT_EQ(ProjectTranscript().generator(), std::nullopt);

    const TemporaryDirectory folder;
    folder.write("P/transcripts/microphone-session-5.json", "kept");
    ProjectTranscript().save(folder / "P");
    EXPECT_EQ(readFile(folder / "P/transcripts/microphone-session-5.json"), "kept") << "saving deletes nothing";
}

TEST(ScriptCaptions, WritesSortedLinesAndReadsThemBack) {
    const TemporaryDirectory folder;
    const fs::path package = folder / "P.tavrin";
    const std::vector<ScriptLine> lines = {{"Open the menu/bar", 0, 2000}, {"Then save.", 2500.5, 4000}};
    ScriptCaptions::write(lines, package);
    EXPECT_EQ(readFile(package / "transcripts" / "script.json"), R"({
  "lines" : [
    {
      "endMs" : 2000,
      "startMs" : 0,
      "text" : "Open the menu\/bar"
    },
    {
      "endMs" : 4000,
      "startMs" : 2500.5,
      "text" : "Then save."
    }
  ],
  "version" : 1
})");
    EXPECT_EQ(ScriptCaptions::read(package), lines);
    ScriptCaptions::write({}, package);
    EXPECT_EQ(ScriptCaptions::read(package), std::vector<ScriptLine>{});

    const auto readText = [&](const char* text) {
        folder.write("Q/transcripts/script.json", text);
        return ScriptCaptions::read(folder / "Q");
    };
    EXPECT_EQ(readText(R"({"lines": [{"text": "a", "startMs": 1, "endMs": 2, "extra": 1}], "version": 3})"),
              std::vector<ScriptLine>({{"a", 1, 2}}));
    EXPECT_EQ(readText(R"({"lines": []})"), std::nullopt);
    EXPECT_EQ(readText(R"({"lines": [], "version": "1"})"), std::nullopt);
    EXPECT_EQ(readText(R"({"lines": [{"text": "a", "startMs": 1}], "version": 1})"), std::nullopt);
    EXPECT_EQ(ScriptCaptions::read(folder / "none"), std::nullopt);
}

TEST(ScriptCaptions, SpreadsEachLineOverItsSpeakingSpan) {
    struct Case {
        const char* name;
        std::vector<ScriptLine> lines;
        std::vector<TranscriptWord> words;
    };
    // "Hello," and "world." weigh 5 + 2 each: total 14, span min(14 × 55, 0.85 × duration).
    const Case cases[] = {
        {"span by weight", {{"Hello, world.", 0, 2000}}, {word(0, 120, 505, "Hello,"), word(1, 505, 890, " world.")}},
        {"span by duration, past the line's end",
         {{"Hello, world.", 0, 500}},
         {word(0, 120, 332.5, "Hello,"), word(1, 332.5, 545, " world.")}},
        {"indices run over lines; no leading space on a line's first word",
         {{"One", 1000, 3000}, {" \t\n ", 3000, 4000}, {"Two", 5000, 7000}},
         {word(0, 1120, 1395, "One"), word(1, 5120, 5395, "Two")}},
        {"full stops weigh nothing", {{"...", 0, 1000}}, {word(0, 120, 230, "...")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScriptCaptions::words(c.lines), c.words) << c.name;
    }
}

TEST(ScriptCaptions, StandsInForTheMicrophoneTranscript) {
    const TemporaryDirectory folder;
    const fs::path package = folder / "P.tavrin";
    EXPECT_EQ(ProjectTranscript::load(package, RecordingMetadata()), std::nullopt);
    ScriptCaptions::write({}, package);
    const auto empty = ProjectTranscript::load(package, withMicrophoneSessions(0));
    ASSERT_TRUE(empty);
    ASSERT_EQ(empty->files.size(), 1u);
    EXPECT_EQ(empty->files[0].sessionIndex, 0);
    EXPECT_TRUE(empty->files[0].words.empty());
    EXPECT_EQ(empty->generator()->json(), R"({"type":"script"})");

    ScriptCaptions::write({{"Hi there", 0, 1000}}, package);
    EXPECT_EQ(ProjectTranscript::load(package, RecordingMetadata())->wordCount(), 2);
    EXPECT_EQ(ProjectTranscript::load(package, withMicrophoneSessions(1)), std::nullopt)
        << "a recording with microphone sessions never uses the script";
}

}  // namespace
}  // namespace tavrin
