#include "TavrinCore/AI/Tutorial/AIApprovalPrefs.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <QSettings>

#include <array>
#include <system_error>

#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Platform/UserFolders.h"

namespace tavrin {

namespace {

constexpr std::size_t sealKeyBytes = 32;

QString settingsKey(std::string_view key) { return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())); }

QString sealKey(std::string_view key) { return settingsKey(key) + QStringLiteral("Seal"); }

std::optional<std::string> readSealKey(const std::filesystem::path& file) {
    auto bytes = FileBytes::read(file);
    if (!bytes || bytes->size() != sealKeyBytes) {
        return std::nullopt;
    }
    return bytes;
}

// The hexadecimal HMAC-SHA-256 of "key=value".
std::string seal(const std::string& secret, std::string_view key, bool value) {
    const std::string message = std::string(key) + "=" + (value ? "true" : "false");
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest.data(), &length);
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0xf];
    }
    return text;
}

}  // namespace

std::string_view approvalNoteText(AIApprovalNote note) {
    switch (note) {
    case AIApprovalNote::canTurnOff:
        return "To start scripts without this window, turn off Ask before each run in Settings \u2192 AI.";
    case AIApprovalNote::lastTime:
        return "Ask before each run is off in Settings \u2192 AI, so this is the last time Tavrin asks. Later scripts "
               "start straight away, real actions included.";
    }
    return {};
}

std::filesystem::path AIApprovalPrefs::defaultKeyFile() { return UserFolders::data() / "ai-approval.key"; }

AIApprovalPrefs::AIApprovalPrefs(QSettings& defaults, std::filesystem::path keyFile)
    : defaults_(&defaults), keyFile_(std::move(keyFile)) {}

std::optional<bool> AIApprovalPrefs::sealedValue(std::string_view key) const {
    const QVariant stored = defaults_->value(settingsKey(key));
    std::optional<bool> value;
    if (stored.typeId() == QMetaType::Bool) {
        value = stored.toBool();
    } else if (stored.typeId() == QMetaType::QString) {
        const QString text = stored.toString();
        if (text == QStringLiteral("true") || text == QStringLiteral("false")) {
            value = text == QStringLiteral("true");
        }
    }
    const auto secret = readSealKey(keyFile_);
    if (!value || !secret) {
        return std::nullopt;
    }
    const std::string expected = seal(*secret, key, *value);
    const QByteArray given = defaults_->value(sealKey(key)).toString().toLatin1();
    if (given.size() != static_cast<qsizetype>(expected.size()) ||
        CRYPTO_memcmp(given.constData(), expected.data(), expected.size()) != 0) {
        return std::nullopt;
    }
    return value;
}

void AIApprovalPrefs::storeSealed(std::string_view key, bool value) {
    auto secret = readSealKey(keyFile_);
    if (!secret) {
        std::string fresh(sealKeyBytes, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(fresh.data()), static_cast<int>(fresh.size())) != 1) {
            throw TavrinError("Tavrin couldn't make a key for its AI approval settings.");
        }
        std::error_code error;
        std::filesystem::create_directories(keyFile_.parent_path(), error);
        AtomicFile::writeOwnerOnly(keyFile_, fresh);
        secret = std::move(fresh);
    }
    defaults_->setValue(settingsKey(key), value);
    defaults_->setValue(sealKey(key), QString::fromLatin1(seal(*secret, key, value)));
}

bool AIApprovalPrefs::askBeforeEachRun() const { return sealedValue(askKey).value_or(true); }

void AIApprovalPrefs::setAskBeforeEachRun(bool ask) {
    storeSealed(askKey, ask);
    if (ask) {
        storeSealed(offConfirmedKey, false);
    }
}

AIApprovalDecision AIApprovalPrefs::decision() const {
    if (askBeforeEachRun()) {
        return sealedValue(hintShownKey).value_or(false) ? AIApprovalDecision::ask()
                                                         : AIApprovalDecision::ask(AIApprovalNote::canTurnOff);
    }
    return sealedValue(offConfirmedKey).value_or(false) ? AIApprovalDecision::skip()
                                                        : AIApprovalDecision::ask(AIApprovalNote::lastTime);
}

void AIApprovalPrefs::answered(const AIApprovalDecision& decision, bool approved) {
    if (decision.kind != AIApprovalDecision::Kind::ask || !decision.note) {
        return;
    }
    if (*decision.note == AIApprovalNote::canTurnOff) {
        storeSealed(hintShownKey, true);
    } else if (approved) {
        storeSealed(offConfirmedKey, true);
    }
}

}  // namespace tavrin
