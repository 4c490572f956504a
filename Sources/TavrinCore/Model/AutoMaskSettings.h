#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/JSONTree.h"

namespace tavrin {

// A project's choices for hiding private information automatically, kept in the configuration's "processing"
// object beside keys this record does not hold.
struct AutoMaskSettings {
    static constexpr double defaultExpandPx = 8;

    bool hidesSensitiveData = false;
    bool hidesFaces = false;
    std::vector<std::string> customPhrases;
    double expandPx = defaultExpandPx;
    std::vector<std::string> dismissedItemIDs;

    AutoMaskSettings() = default;
    AutoMaskSettings(bool hidesSensitiveData, bool hidesFaces, std::vector<std::string> customPhrases,
                     double expandPx, std::vector<std::string> dismissedItemIDs)
        : hidesSensitiveData(hidesSensitiveData),
          hidesFaces(hidesFaces),
          customPhrases(std::move(customPhrases)),
          expandPx(expandPx),
          dismissedItemIDs(std::move(dismissedItemIDs)) {}

    // Reads the settings leniently: a missing or mistyped key gives that field's default. Null gives all defaults.
    explicit AutoMaskSettings(const JSONTree* processing);

    bool isOn() const { return hidesSensitiveData || hidesFaces; }

    // Writes into `processing` the keys of the fields that differ from `previous`; a field equal to the
    // previous value leaves its key as it is. Fields at their default remove their key.
    void applyTo(JSONTree& processing, const AutoMaskSettings& previous) const;

    // Phrases typed as one text: cut at commas, white space collapsed, blanks and case-insensitive repeats
    // dropped, first spelling kept.
    static std::vector<std::string> parsePhrases(std::string_view text);

    bool operator==(const AutoMaskSettings&) const = default;
};

}  // namespace tavrin
