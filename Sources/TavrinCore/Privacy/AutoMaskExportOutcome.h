#pragma once

#include <optional>

#include "TavrinCore/Model/AutoMaskSettings.h"

namespace tavrin {

// What one export did about private information, so that its files are reused only for the same hiding.
class AutoMaskExportOutcome {
public:
    enum class Case {
        // Covers were planned and drawn with these settings.
        hidden,
        // The settings asked to hide nothing. An export job starts with this.
        notNeeded,
        // Hiding was asked for, the scan failed and the user exported anyway.
        withoutHiding,
    };

    AutoMaskExportOutcome() = default;
    static AutoMaskExportOutcome hidden(AutoMaskSettings settings) { return AutoMaskExportOutcome(std::move(settings)); }
    static AutoMaskExportOutcome notNeeded() { return AutoMaskExportOutcome(); }
    static AutoMaskExportOutcome withoutHiding() { return AutoMaskExportOutcome(Case::withoutHiding); }

    Case outcomeCase() const { return case_; }
    // The settings of a hidden outcome.
    const std::optional<AutoMaskSettings>& settings() const { return settings_; }

    // Whether files made with this outcome may be remembered for reuse at all.
    bool isReusable() const { return case_ != Case::withoutHiding; }
    // Whether files made with this outcome fit the project's current settings.
    bool canReuseFor(const AutoMaskSettings& current) const;

    bool operator==(const AutoMaskExportOutcome&) const = default;

private:
    explicit AutoMaskExportOutcome(AutoMaskSettings settings) : case_(Case::hidden), settings_(std::move(settings)) {}
    explicit AutoMaskExportOutcome(Case outcomeCase) : case_(outcomeCase) {}

    Case case_ = Case::notNeeded;
    std::optional<AutoMaskSettings> settings_;
};

}  // namespace tavrin
