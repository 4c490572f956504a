#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class QSettings;

namespace tavrin {

// The note an approval window carries.
enum class AIApprovalNote { canTurnOff, lastTime };

std::string_view approvalNoteText(AIApprovalNote note);

// Whether a submitted script is shown for approval, and with which note.
struct AIApprovalDecision {
    enum class Kind { ask, skip };

    Kind kind = Kind::ask;
    std::optional<AIApprovalNote> note;  // ask

    static AIApprovalDecision ask(std::optional<AIApprovalNote> note = std::nullopt) { return {Kind::ask, note}; }
    static AIApprovalDecision skip() { return {Kind::skip, std::nullopt}; }
    bool operator==(const AIApprovalDecision&) const = default;
};

// The setting "Ask before each run" and what the person has seen of the approval notes, in the user's settings.
//
// The settings file is plain text that any program of the user, an AI agent included, can edit. So that editing it
// can't switch approval off, every value is written with a seal: an HMAC-SHA-256 of the key and value under a
// random key kept in a file only the user can read. A value without a valid seal reads as missing, which always
// leads to asking. This stops edits of the settings file; it can't stop a program that reads the key file.
class AIApprovalPrefs {
public:
    static constexpr std::string_view askKey = "aiAskBeforeEachRun";
    static constexpr std::string_view hintShownKey = "aiApprovalHintShown";
    static constexpr std::string_view offConfirmedKey = "aiApprovalOffConfirmed";

    // The seal key's file: $XDG_DATA_HOME/Tavrin/ai-approval.key.
    static std::filesystem::path defaultKeyFile();

    explicit AIApprovalPrefs(QSettings& defaults, std::filesystem::path keyFile = defaultKeyFile());

    bool askBeforeEachRun() const;
    // Turning it on also clears the confirmation, so turning it off again asks once more.
    void setAskBeforeEachRun(bool ask);

    AIApprovalDecision decision() const;
    // Records what the person has now seen in the window shown for that decision.
    void answered(const AIApprovalDecision& decision, bool approved);

private:
    std::optional<bool> sealedValue(std::string_view key) const;
    void storeSealed(std::string_view key, bool value);

    QSettings* defaults_;
    std::filesystem::path keyFile_;
};

}  // namespace tavrin
