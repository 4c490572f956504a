#include <gtest/gtest.h>

#include "TavrinCore/Privacy/SensitiveText.h"

namespace tavrin {
namespace {

using Strings = std::vector<std::string>;

// What a detector found, as the texts of its ranges.
Strings found(const std::vector<CharRange>& ranges, std::string_view text) {
    const IndexedText indexed(text);
    Strings texts;
    for (const CharRange& range : ranges) {
        texts.push_back(indexed.string(range));
    }
    return texts;
}

struct DetectorCase {
    std::string text;
    Strings expected;
};

void expectFinds(std::vector<CharRange> (*detector)(std::string_view), const std::vector<DetectorCase>& cases) {
    for (const DetectorCase& c : cases) {
        EXPECT_EQ(found(detector(c.text), c.text), c.expected) << c.text;
    }
}

TEST(Detectors, Emails) {
    expectFinds(&SensitiveText::emails, {
        {"mail jane.doe+tag@example.co.uk.", {"jane.doe+tag@example.co.uk"}},
        {"a@b.io, c_d@e-f.org", {"a@b.io", "c_d@e-f.org"}},
        {"Grüße an anna@example.com!", {"anna@example.com"}},
        {"user@host", {}},
        {"user@host.c", {}},
        {"@example.com", {}},
    });
    // Offsets count user-perceived characters, not bytes or code points: a thumbs-up with a skin tone is one.
    EXPECT_EQ(SensitiveText::emails("👍🏽 Grüße a@b.io"), (std::vector<CharRange>{{8, 14}}));
}

TEST(Detectors, PaymentCardsPassTheLuhnCheck) {
    expectFinds(&SensitiveText::cards, {
        {"card 4111 1111 1111 1111 exp", {"4111 1111 1111 1111"}},
        {"4111-1111-1111-1111", {"4111-1111-1111-1111"}},
        {"5500005555555559", {"5500005555555559"}},
        {"4111 1111 1111 1112", {}},
        {"4111  1111 1111 1111", {}},
        {"41111111111111111111", {}},
        // A card number has 13 to 19 digits; each of these passes the Luhn check.
        {"422222222222", {}},
        {"4222222222222", {"4222222222222"}},
        {"4111 1111 1111 1111 110", {"4111 1111 1111 1111 110"}},
        {"41111111111111111115", {}},
        {"x4111111111111111y", {"4111111111111111"}},
        // Full-width digits are digits too.
        {"Käufer: ４１１１ １１１１ １１１１ １１１１", {"４１１１ １１１１ １１１１ １１１１"}},
    });
    EXPECT_EQ(SensitiveText::cards("Käufer: 4111111111111111"), (std::vector<CharRange>{{8, 24}}));
    EXPECT_TRUE(SensitiveText::luhnValid({7, 9, 9, 2, 7, 3, 9, 8, 7, 1, 3}));
    EXPECT_FALSE(SensitiveText::luhnValid({7, 9, 9, 2, 7, 3, 9, 8, 7, 1, 4}));
}

TEST(Detectors, IBANsPassMod97) {
    expectFinds(&SensitiveText::ibans, {
        {"IBAN: GB82 WEST 1234 5698 7654 32.", {"GB82 WEST 1234 5698 7654 32"}},
        {"DE89370400440532013000", {"DE89370400440532013000"}},
        {"NO93 8601 1117 947", {"NO93 8601 1117 947"}},
        {"GB83 WEST 1234 5698 7654 32", {}},
        {"gb82 west 1234 5698 7654 32", {}},
        // The check holds, but 14 characters are too few.
        {"XK75 1234 5678 90", {}},
        {"XGB82WEST12345698765432", {}},
    });
    EXPECT_TRUE(SensitiveText::ibanChecksumValid("GB82WEST12345698765432"));
    EXPECT_FALSE(SensitiveText::ibanChecksumValid("GB82 WEST12345698765432"));
    EXPECT_FALSE(SensitiveText::ibanChecksumValid(""));
}

TEST(Detectors, SocialSecurityNumbersInValidRanges) {
    expectFinds(&SensitiveText::ssns, {
        {"SSN 123-45-6789.", {"123-45-6789"}},
        {"899-99-9999 and 001-01-0001", {"899-99-9999", "001-01-0001"}},
        {"000-12-3456", {}},
        {"666-12-3456", {}},
        {"900-12-3456", {}},
        {"999-12-3456", {}},
        {"123-00-4567", {}},
        {"123-45-0000", {}},
        {"1123-45-6789", {}},
        {"123-45-67890", {}},
        {"-123-45-6789", {}},
        {"123-45-6789-", {}},
    });
}

TEST(Detectors, PhoneNumbersButNotDatesTimesAddressesOrPartsOfNumbers) {
    expectFinds(&SensitiveText::phones, {
        {"Call (415) 555-2671 today", {"(415) 555-2671"}},
        {"UK office: +44 20 7946 0958", {"+44 20 7946 0958"}},
        {"Ruf an: +49 30 901820", {"+49 30 901820"}},
        {"Fax 415.555.2671", {"415.555.2671"}},
        {"on 2024-01-15", {}},
        {"at 12:30:45", {}},
        {"host 192.168.100.200", {}},
        {"ssn 123-45-6789", {}},
        {"x.4155552671", {}},
        {"pi 3.1415926535", {}},
        {"4155552671.5", {}},
        {"ext 555-267", {}},
        {"id 4155552671234567", {}},
    });
}

TEST(Detectors, ServiceKeysMatchTheirFormats) {
    const std::string aiza = "AIza" + std::string(35, 'B');
    expectFinds(&SensitiveText::apiKeys, {
        {"sk_live_abcdefghijklmnopqrstuvwx", {"sk_live_abcdefghijklmnopqrstuvwx"}},
        {"key=sk_test_ABCDEFGHIJKLMNOPQRSTUVWX12", {"sk_test_ABCDEFGHIJKLMNOPQRSTUVWX12"}},
        {"sk_live_short", {}},
        {"xsk_live_abcdefghijklmnopqrstuvwx", {}},
        {"sk-proj-abcdefghijklmnopqrst", {"sk-proj-abcdefghijklmnopqrst"}},
        {"ghp_" + std::string(36, 'a'), {"ghp_" + std::string(36, 'a')}},
        {"ghx_" + std::string(36, 'a'), {}},
        {"github_pat_" + std::string(22, 'Z'), {"github_pat_" + std::string(22, 'Z')}},
        {"id AKIAIOSFODNN7EXAMPLE.", {"AKIAIOSFODNN7EXAMPLE"}},
        {"ASIAIOSFODNN7EXAMPLE", {"ASIAIOSFODNN7EXAMPLE"}},
        {"AKIAIOSFODNN7EXAMPLEX", {}},
        // A fixed-length body with nothing tested after it stops after its length.
        {aiza + "CD", {aiza}},
        {"xoxb-1234567890-abc", {"xoxb-1234567890-abc"}},
        {"xoxq-1234567890-abc", {}},
        {"jwt eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.sig_nature-1", {"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.sig_nature-1"}},
        {"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0", {}},
        {"AGE-SECRET-KEY-1QQQQQQQQQQQQQQQQQQQQ7", {"AGE-SECRET-KEY-1QQQQQQQQQQQQQQQQQQQQ7"}},
    });
}

TEST(Detectors, RandomTokensNeedLettersDigitsAndEntropy) {
    expectFinds(&SensitiveText::highEntropyTokens, {
        {"t: a1B2c3D4e5F6g7H8i9J0kLmNoPqRsTuV", {"a1B2c3D4e5F6g7H8i9J0kLmNoPqRsTuV"}},
        {"Zm9vYmFyYmF6cXV4/+quux0123456789==", {"Zm9vYmFyYmF6cXV4/+quux0123456789=="}},
        {std::string(32, 'a'), {}},
        {"abcdefghijklmnopqrstuvwxyzABCDEF", {}},
        {"01234567890123456789012345678901", {}},
        {"a1B2c3D4e5F6g7H8i9J0kLmNoPqRsTu", {}},
        {"ab12ab12ab12ab12ab12ab12ab12ab12", {}},
    });
    EXPECT_DOUBLE_EQ(SensitiveText::entropy("aabb"), 1.0);
    EXPECT_DOUBLE_EQ(SensitiveText::entropy(""), 0.0);
    // Characters, not bytes: two different accented letters in three bytes each are two symbols.
    EXPECT_DOUBLE_EQ(SensitiveText::entropy("e\u0301e\u0300"), 1.0);
}

TEST(Detectors, CustomPhrasesAreWholeWordsIgnoringCaseAndAccents) {
    struct Case {
        std::string text;
        Strings phrases;
        Strings expected;
    };
    const Case cases[] = {
        {"the Project Falcon plan", {"project falcon"}, {"Project Falcon"}},
        {"PROJECT FALCON, project falcon", {"  Project Falcon\n"}, {"PROJECT FALCON", "project falcon"}},
        {"projectfalcons", {"falcon"}, {}},
        {"falcon9", {"falcon"}, {}},
        {"(falcon)", {"falcon"}, {"falcon"}},
        {"Crème brûlée", {"creme brulee"}, {"Crème brûlée"}},
        // The same, written with combining accents.
        {"Cre\u0300me", {"CRÈME"}, {"Cre\u0300me"}},
        {"Straße", {"STRASSE"}, {"Straße"}},
        {"a.b*c", {"a.b*c"}, {"a.b*c"}},
        {"axbyc", {"a.b.c", ".*"}, {}},
        {"falcon", {" ", "\t\n", ""}, {}},
        {"falcon", {"falcon", "Falcon"}, {"falcon", "falcon"}},
        {"", {"falcon"}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(found(SensitiveText::customMatches(c.text, c.phrases), c.text), c.expected) << c.text;
    }
}

TEST(Detectors, InlineSecretsTakeTheValueOfALabelledAssignment) {
    expectFinds(&SensitiveText::inlineSecrets, {
        {R"(password = "hunter2secret")", {"hunter2secret"}},
        {"DB_PASSWORD: 's3cr3t-value';", {"s3cr3t-value"}},
        {"client-secret := abcdef", {"abcdef"}},
        {"api key => k-123456", {"k-123456"}},
        {"<ApiToken>tok_9f8e7d</ApiToken>", {"tok_9f8e7d"}},
        {"password = ", {}},
        {"password: ${DB_PASSWORD}", {}},
        {"token = YOUR_TOKEN_HERE", {}},
        {"secret: PROD_DB_SECRET", {}},
        {"PIN: 123", {}},
        {"password: ********", {}},
        {"password: •••••••", {}},
        {"secret = process.env.SECRET", {}},
        {"password: null", {}},
        {"token = abc?x=1", {}},
        {"password: see docs#setup", {}},
        {"passwords are great", {}},
        {"bypass: 12345678", {}},
    });
}

TEST(Detectors, URLTokensTakeOnlyTheValue) {
    expectFinds(&SensitiveText::urlTokens, {
        {"https://x.test/cb?code=abc123def&state=1", {"abc123def"}},
        {"https://x.test/#access_token=eyJabc.def&x=1", {"eyJabc.def"}},
        {"GET /a?X-Amz-Signature=0123abcd", {"0123abcd"}},
        {"https://x.test/?key=abcde", {}},
        {"https://x.test/?keys=abcdef123", {}},
        {"https://x.test/?monkey=abcdef123", {}},
    });
}

TEST(Detectors, TrimmedValuesAndPlausibleSecrets) {
    const std::string text = R"(  "<value>",; )";
    const auto trimmed = SensitiveText::trimmedValue({0, static_cast<int>(text.size())}, text);
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(IndexedText(text).string(*trimmed), "value");
    EXPECT_FALSE(SensitiveText::trimmedValue({0, 4}, R"( "" )"));
    EXPECT_FALSE(SensitiveText::trimmedValue({0, 6}, "  null"));

    EXPECT_TRUE(SensitiveText::looksSecret("s3cr3t"));
    EXPECT_TRUE(SensitiveText::looksSecret("qwXkzjvbnmPL"));
    EXPECT_FALSE(SensitiveText::looksSecret("s3cr3"));
    EXPECT_FALSE(SensitiveText::looksSecret("s3cr 3t"));
    EXPECT_FALSE(SensitiveText::looksSecret("password"));
}

}  // namespace
}  // namespace tavrin
