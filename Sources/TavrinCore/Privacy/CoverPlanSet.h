#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Foundation/AffineTransform.h"
#include "TavrinCore/Foundation/ClosedRange.h"
#include "TavrinCore/Privacy/CoverPlan.h"

namespace tavrin {

// The cover plans of every source of a project (the host recording first, then the imported clips). An
// immutable value: copies are cheap and may be handed between threads.
class CoverPlanSet {
public:
    struct Entry {
        // Where the source lies on the project's source timeline, both ends included.
        ClosedRange span;
        bool isHost = false;
        std::optional<std::string> clipID;
        // How the clip is placed.
        AffineTransform transform;
        // Item times are local to the source: 0 is the start of span.
        CoverPlan plan;
    };

    CoverPlanSet() = default;
    explicit CoverPlanSet(std::vector<Entry> entries);

    // A set with no entries.
    static const CoverPlanSet& empty();

    const std::vector<Entry>& entries() const;

    // The covers at a time of the project's source timeline: from the clip whose span holds it, else the host.
    std::vector<CoverRect> coversAtSourceMs(double ms) const;
    // The covers of one source (the host when clipID is absent), whatever its span.
    std::vector<CoverRect> coversAtSourceMs(double ms, const std::optional<std::string>& clipID) const;
    // The placement of a source; the identity when there is no such source.
    AffineTransform transform(const std::optional<std::string>& clipID) const;

private:
    const Entry* entryAt(double ms) const;
    const Entry* entryForClip(const std::optional<std::string>& clipID) const;
    static std::vector<CoverRect> coversOf(const Entry& entry, double ms);

    std::shared_ptr<const std::vector<Entry>> entries_;
};

}  // namespace tavrin
