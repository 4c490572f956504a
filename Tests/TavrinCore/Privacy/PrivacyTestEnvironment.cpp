#include <gtest/gtest.h>

#include <memory>

#include <QLocale>

#include "Support/TemporaryDirectory.h"
#include "PrivacyTestWords.h"

namespace tavrin::testing {
namespace {

// Every test of this program sees the same resources and locale: a "Privacy" folder holding a short BIP-39 word
// list of our own, and US English, whose region the phone-number finder takes for numbers without a country code.
class PrivacyEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string words;
        for (const std::string_view word : bip39FixtureWords) {
            words += word;
            words += '\n';
        }
        folder_ = std::make_unique<TemporaryDirectory>();
        folder_->write("Privacy/bip39-english.txt", words);
        const std::string path = (folder_->path() / "Privacy").string();
        resources_ = std::make_unique<ScopedEnvironment>("TAVRIN_PRIVACY_DIR", path);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override {
        resources_.reset();
        folder_.reset();
    }

private:
    std::unique_ptr<TemporaryDirectory> folder_;
    std::unique_ptr<ScopedEnvironment> resources_;
};

[[maybe_unused]] const auto* environment = ::testing::AddGlobalTestEnvironment(new PrivacyEnvironment);

}  // namespace
}  // namespace tavrin::testing
