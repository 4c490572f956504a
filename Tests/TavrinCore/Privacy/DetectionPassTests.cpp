#include <gtest/gtest.h>

#include <thread>

#include <QLoggingCategory>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Privacy/SensitiveText.h"

namespace tavrin {

void PrintTo(const TextFind& find, std::ostream* out) {
    *out << rawValue(find.kind) << " \"" << find.text << "\" (" << find.box.x() << ", " << find.box.y() << ", "
         << find.box.width() << ", " << find.box.height() << ")";
}

namespace SensitiveText {
void PrintTo(const Raw& raw, std::ostream* out) {
    *out << "line " << raw.line << " at " << raw.start << " " << rawValue(raw.kind) << " \"" << raw.text << "\"";
}
}  // namespace SensitiveText

namespace {

using SensitiveText::Raw;

// Lines 10 pixels per character and 20 high, stacked 30 pixels apart.
std::vector<TextLine> page(const std::vector<std::string>& texts) {
    std::vector<TextLine> lines;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const double width = 10.0 * IndexedText(texts[i]).count();
        lines.push_back({texts[i], Rect(0, 30.0 * static_cast<double>(i), width, 20), std::nullopt});
    }
    return lines;
}

std::vector<std::pair<SensitiveKind, std::string>> kindsAndTexts(const std::vector<TextFind>& finds) {
    std::vector<std::pair<SensitiveKind, std::string>> result;
    for (const TextFind& find : finds) {
        result.emplace_back(find.kind, find.text);
    }
    return result;
}

std::vector<std::pair<int, std::string>> linesAndTexts(const std::vector<Raw>& raws) {
    std::vector<std::pair<int, std::string>> result;
    for (const Raw& raw : raws) {
        result.emplace_back(raw.line, raw.text);
    }
    return result;
}

TEST(DetectionPass, FindsEachKindOnAPageInLineOrder) {
    const auto finds = SensitiveText::find(
        page({
            "Contact: jane@example.com or (415) 555-2671",
            "Card 4111 1111 1111 1111, SSN 123-45-6789",
            "IBAN GB82 WEST 1234 5698 7654 32",
            "export OPENAI=sk-proj-abcdefghijklmnopqrst",
            "token: a1B2c3D4e5F6g7H8i9J0kLmNoPqRsTuV",
            "Operation Falcon starts Monday",
            "",
        }),
        {"operation falcon", "operation falcon"});
    using K = SensitiveKind;
    EXPECT_EQ(kindsAndTexts(finds), (std::vector<std::pair<K, std::string>>{
                                        {K::email, "jane@example.com"},
                                        {K::phone, "(415) 555-2671"},
                                        {K::card, "4111 1111 1111 1111"},
                                        {K::ssn, "123-45-6789"},
                                        {K::iban, "GB82 WEST 1234 5698 7654 32"},
                                        {K::apiKey, "sk-proj-abcdefghijklmnopqrst"},
                                        // The same span as a random token: the earlier detector names it.
                                        {K::secret, "a1B2c3D4e5F6g7H8i9J0kLmNoPqRsTuV"},
                                        // The phrase listed twice is found once.
                                        {K::custom, "Operation Falcon"},
                                    }));
    // Rectangles are proportional slices of the line's box without character boxes.
    EXPECT_EQ(finds[0].box, Rect(90, 0, 160, 20));
    EXPECT_TRUE(SensitiveText::find({}, {"x"}).empty());
}

TEST(DetectionPass, BoxesComeFromCharacterBoxesWhenEveryCharacterHasOne) {
    // A thumbs-up with a skin tone is one character of four UTF-16 units.
    const std::string text = "👍🏽 a@b.io";
    std::vector<Rect> characters;
    for (int i = 0; i < 8; ++i) {
        characters.push_back(Rect(100 + 10 * i, 5 + (i % 2), 8, 12));
    }
    TextLine line{text, Rect(100, 0, 200, 20), characters};
    const auto finds = SensitiveText::find({line}, {});
    ASSERT_EQ(finds.size(), 1u);
    EXPECT_EQ(finds[0].text, "a@b.io");
    EXPECT_EQ(finds[0].box, Rect(120, 5, 58, 13));

    // Boxes that are not usable fall back to slices of the line's box: 8 characters over 200 pixels.
    const Rect slice(150, 0, 150, 20);
    line.charBoxes = std::vector<Rect>(7, Rect(0, 0, 5, 5));
    EXPECT_EQ(SensitiveText::box({2, 8}, line), slice);
    line.charBoxes = std::vector<Rect>(8, Rect(0, 0, 0, 5));
    EXPECT_EQ(SensitiveText::box({2, 8}, line), slice);
    line.charBoxes = std::nullopt;
    EXPECT_EQ(SensitiveText::box({2, 8}, line), slice);
    EXPECT_EQ(SensitiveText::box({0, 0}, TextLine{"", Rect(1, 2, 3, 4), {}}), Rect(1, 2, 3, 4));
}

TEST(DetectionPass, DropContainedKeepsTheFirstOfEqualBoxesAndDropsWhatLiesWithinAnother) {
    const auto raw = [](int line, int start, SensitiveKind kind, Rect box) {
        return Raw{line, start, kind, std::string(rawValue(kind)), box};
    };
    using K = SensitiveKind;
    const std::vector<Raw> raws = {
        raw(1, 0, K::secret, Rect(0, 30, 300, 20)),      // a whole-line find
        raw(0, 5, K::phone, Rect(50, 0, 100, 20)),       // equal boxes: the first in the pass's order stays
        raw(0, 5, K::email, Rect(50, 0, 100, 20)),
        raw(1, 4, K::apiKey, Rect(40.4, 30.3, 50, 19)),  // within the line's box grown by half a pixel
        raw(0, 2, K::card, Rect(20, -0.6, 30, 20)),      // sticks out by more than half a pixel
        raw(2, 0, K::custom, Rect(0, 60, 10, 10)),       // within the larger box that follows it
        raw(2, 1, K::seedPhrase, Rect(-3, 57, 16, 16)),
        raw(3, 0, K::ssn, Rect(0, 90, 10, 10)),          // two boxes a fraction of a pixel apart: one stays
        raw(3, 1, K::iban, Rect(0.3, 90.2, 10, 10)),
    };
    EXPECT_EQ(linesAndTexts(SensitiveText::dropContained(raws)),
              (std::vector<std::pair<int, std::string>>{
                  {0, "card"}, {0, "phone"}, {1, "secret"}, {2, "seedPhrase"}, {3, "ssn"}}));
}

TEST(DetectionPass, LabelledValuesOnTheLineBelowALabel) {
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        double valueY;
        std::vector<std::pair<int, std::string>> expected;
    };
    const Case cases[] = {
        {"a value under its label", {"Secret key", "  s3cr3t!xyz  "}, 30, {{1, "  s3cr3t!xyz  "}}},
        {"a label with a colon", {"API key:", "k3y-0123456789"}, 30, {{1, "k3y-0123456789"}}},
        {"too far below", {"Password", "s3cr3t!xyz"}, 61, {}},
        {"just near enough", {"Password", "s3cr3t!xyz"}, 60, {{1, "s3cr3t!xyz"}}},
        {"five characters", {"Password", "s3cr3"}, 30, {}},
        {"a space inside", {"Password", "s3cr 3t!xyz"}, 30, {}},
        {"letters of low entropy", {"Password", "abcdefgh"}, 30, {}},
        {"a caption", {"Password", "REVEAL"}, 30, {}},
        {"a masked value", {"Password", "••••••••"}, 30, {}},
        {"a metadata line", {"Last used token", "s3cr3t!xyz"}, 30, {}},
        {"an ambiguous label alone", {"Key", "s3cr3t!xyz"}, 30, {}},
        {"a long label", {std::string(41, 'x') + " password", "s3cr3t!xyz"}, 30, {}},
        {"a value over 200 characters", {"Password", std::string(201, 'x') + "1"}, 30, {}},
    };
    for (const Case& c : cases) {
        auto lines = page(c.texts);
        lines[1].box.origin.y = c.valueY;
        EXPECT_EQ(linesAndTexts(SensitiveText::labelledValues(lines)), c.expected) << c.name;
    }
    EXPECT_TRUE(SensitiveText::labelledValues(page({"Password"})).empty());
}

TEST(DetectionPass, PrivateKeyBlocksCoverTheMarkerAndTheLinesUpToTheEnd) {
    std::vector<std::string> texts = {"id_rsa:", "-----BEGIN RSA PRIVATE KEY-----"};
    for (int i = 0; i < 29; ++i) {
        texts.push_back("MIIEowIBAAKCAQEA" + std::to_string(i));
    }
    texts.push_back("-----END RSA PRIVATE KEY-----");
    texts.push_back("after the block");
    auto raws = SensitiveText::privateKeyBlocks(page(texts));
    ASSERT_EQ(raws.size(), 31u);
    EXPECT_EQ(raws.front().line, 1);
    EXPECT_EQ(raws.front().text, "-----BEGIN RSA PRIVATE KEY-----");
    EXPECT_EQ(raws.back().line, 31);

    // Without an end marker at most 100 lines follow.
    std::vector<std::string> open = {"x -----BEGIN PRIVATE KEY----- y"};
    open.insert(open.end(), 150, "QUJDRA==");
    raws = SensitiveText::privateKeyBlocks(page(open));
    ASSERT_EQ(raws.size(), 101u);
    EXPECT_EQ(raws.front().start, 2);
    EXPECT_EQ(raws.front().text, "-----BEGIN PRIVATE KEY-----");
    EXPECT_EQ(raws.back().line, 100);

    EXPECT_EQ(linesAndTexts(SensitiveText::privateKeyBlocks(
                  page({"-----BEGIN PGP PRIVATE KEY BLOCK-----abc-----END PGP PRIVATE KEY BLOCK-----", "next"}))),
              (std::vector<std::pair<int, std::string>>{{0, "-----BEGIN PGP PRIVATE KEY BLOCK-----"}}));
    // A marker broken over two lines, a public key and a lower-case marker are not private-key blocks.
    EXPECT_TRUE(SensitiveText::privateKeyBlocks(page({"-----BEGIN RSA", "PRIVATE KEY-----", "MIIE"})).empty());
    EXPECT_TRUE(SensitiveText::privateKeyBlocks(page({"-----BEGIN PUBLIC KEY-----", "MIIE"})).empty());
    EXPECT_TRUE(SensitiveText::privateKeyBlocks(page({"-----begin private key-----", "MIIE"})).empty());
}

TEST(DetectionPass, AKeyBlockOnAPageIsCoveredLineByLine) {
    const auto lines = page({"-----BEGIN OPENSSH PRIVATE KEY-----", "b3BlbnNzaC1rZXktdjEAAAAABG5vbmUAAAAEbm9uZQ",
                             "-----END OPENSSH PRIVATE KEY-----"});
    const auto finds = SensitiveText::find(lines, {});
    ASSERT_EQ(finds.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(finds[i].text, lines[i].text);
        EXPECT_EQ(finds[i].box, lines[i].box);
    }
    EXPECT_EQ(finds[0].kind, SensitiveKind::privateKey);
    // The body line is also a random token; the line's own detector comes first.
    EXPECT_EQ(finds[1].kind, SensitiveKind::apiKey);
    EXPECT_EQ(finds[2].kind, SensitiveKind::privateKey);
}

TEST(DetectionPass, SeedPhrasesAreTwelveListWordsInARun) {
    const std::string twelve = "abandon ability able about above absent absorb abstract absurd abuse access accident";
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        std::vector<std::pair<int, std::string>> expected;
    };
    const Case cases[] = {
        {"twelve words", {"Recovery: " + twelve + "."}, {{0, twelve}}},
        {"eleven words", {"abandon ability able about above absent absorb abstract absurd abuse access"}, {}},
        {"one word off the list",
         {"abandon ability able about above absent absorb abstract absurd abuse access acident"}, {}},
        {"a word off the list in the middle splits the run",
         {"abandon ability able about above absent hello absorb abstract absurd abuse access accident"}, {}},
        {"a numbered grid over lines",
         {"1. abandon 2. ability 3. able 4. about", "5. above 6. absent 7. absorb 8. abstract",
          "9. absurd 10. abuse 11. access 12. accident"},
         {{0, "abandon 2. ability 3. able 4. about"},
          {1, "above 6. absent 7. absorb 8. abstract"},
          {2, "absurd 10. abuse 11. access 12. accident"}}},
        {"capitals", {"ABANDON ABILITY ABLE ABOUT ABOVE ABSENT ABSORB ABSTRACT ABSURD ABUSE ACCESS ACCIDENT"},
         {{0, "ABANDON ABILITY ABLE ABOUT ABOVE ABSENT ABSORB ABSTRACT ABSURD ABUSE ACCESS ACCIDENT"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linesAndTexts(SensitiveText::seedPhrases(page(c.texts))), c.expected) << c.name;
    }
    const auto lines = page({twelve});
    EXPECT_TRUE(SensitiveText::seedPhrases(lines, SensitiveText::indexedLines(lines), {}).empty());
}

TEST(DetectionPass, PatternsCompileOncePerCaseModeAndFailuresAreNotKept) {
    const icu::RegexPattern* insensitive = SensitiveText::regex("fal+con", true);
    ASSERT_NE(insensitive, nullptr);
    EXPECT_EQ(SensitiveText::regex("fal+con", true), insensitive);
    EXPECT_NE(SensitiveText::regex("fal+con", false), insensitive);
    EXPECT_EQ(SensitiveText::regex("(unclosed", false), nullptr);
    EXPECT_TRUE(SensitiveText::captures("(unclosed", "unclosed").empty());
    // Group 1 of every match, case-insensitively; a match without group 1 gives nothing.
    const std::string text = "id=AB12, ID=cd34, x";
    EXPECT_EQ(SensitiveText::captures("id=(\\w+)|(x)", text), (std::vector<CharRange>{{3, 7}, {12, 16}}));
}

TEST(DetectionPass, RunsOnSeveralThreadsAtOnce) {
    const auto lines = page({"jane@example.com (415) 555-2671", "Crème brûlée 4111 1111 1111 1111",
                             "password: s3cr3t-value", "https://x.test/?token=abcdef123"});
    const auto expected = SensitiveText::find(lines, {"creme brulee"});
    ASSERT_EQ(expected.size(), 6u);
    std::vector<std::vector<TextFind>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                result = SensitiveText::find(lines, {"creme brulee"});
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto& result : results) {
        EXPECT_EQ(result, expected);
    }
}

struct CapturedLog {
    std::vector<std::tuple<QtMsgType, std::string, std::string>> messages;
};
CapturedLog* capturedLog = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    capturedLog->messages.emplace_back(type, context.category ? context.category : "", message.toStdString());
}

TEST(DetectionPass, AMissingWordListIsLoggedAndFindsNoSeedPhrases) {
    CapturedLog log;
    capturedLog = &log;
    const QtMessageHandler previous = qInstallMessageHandler(&captureMessage);
    const testing::TemporaryDirectory empty;
    const auto missingFolder = SensitiveTextLists::loadBIP39Words(std::nullopt);
    const auto missingFile = SensitiveTextLists::loadBIP39Words(empty.path());
    empty.write("bip39-english.txt", "abandon\n\xff\xfe\n");
    const auto notUTF8 = SensitiveTextLists::loadBIP39Words(empty.path());
    empty.write("bip39-english.txt", "abandon\r\n  ability \n\nable");
    const auto read = SensitiveTextLists::loadBIP39Words(empty.path());
    qInstallMessageHandler(previous);
    capturedLog = nullptr;

    EXPECT_TRUE(missingFolder.empty());
    EXPECT_TRUE(missingFile.empty());
    EXPECT_TRUE(notUTF8.empty());
    EXPECT_EQ(read, (SensitiveTextLists::WordSet{"abandon", "ability", "able"}));
    const auto line = std::make_tuple(QtCriticalMsg, std::string("app.tavrin.privacy"),
                                      std::string("BIP-39 word list missing: seed phrases won't be spotted"));
    EXPECT_EQ(log.messages, (std::vector{line, line, line}));
}

TEST(DetectionPass, TextLinesKeepTheirStoredForm) {
    const TextLine line{"ab", Rect(1, 2, 3, 4), std::vector<Rect>{Rect(1, 2, 1, 4), Rect(2, 2, 1.5, 4)}};
    const JSONTree stored = JSONTree::encode(line);
    EXPECT_EQ(stored, JSONTree::parse(R"({"text":"ab","box":[[1,2],[3,4]],"charBoxes":[[[1,2],[1,4]],[[2,2],[1.5,4]]]})"));
    EXPECT_EQ(JSONTree::decode<TextLine>(stored), line);
    const auto bare = JSONTree::decode<TextLine>(JSONTree::parse(R"({"text":"x","box":[[0,0],[1,1]],"charBoxes":null,"y":1})"));
    EXPECT_EQ(bare.charBoxes, std::nullopt);
    EXPECT_FALSE(JSONTree::encode(bare).find("charBoxes"));
    EXPECT_THROW(JSONTree::decode<TextLine>(JSONTree::parse(R"({"text":"x"})")), DecodingError);
}

}  // namespace
}  // namespace tavrin
