#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "TavrinCore/Model/AutoMaskSettings.h"
#include "TavrinCore/Privacy/CoverPlanSet.h"
#include "TavrinCore/Scanning/ScanSource.h"

namespace tavrin {

class ProjectDocument;
struct ProjectMedia;

// The private-information scan of one open document as the editor drives it. Every member may be called from
// any thread and may block while the scan answers, so the editor calls them off the main thread.
class EditorScanner {
public:
    // Makes the scanner of a document and its prepared media; none when no scan can run.
    using Factory = std::function<std::shared_ptr<EditorScanner>(const ProjectDocument&, const ProjectMedia&)>;

    virtual ~EditorScanner() = default;

    virtual void update(const AutoMaskSettings& settings) = 0;
    virtual void update(const std::vector<ScanSource>& sources) = 0;
    virtual void prioritize(double sourceMs) = 0;
    virtual void stop() = 0;
    virtual double progress() = 0;
    virtual bool hasFailed() = 0;
    // The covers of the current results, without dismissed items.
    virtual CoverPlanSet plan() = 0;
    virtual int dismissedCount() = 0;
    // Called from the scan's own thread after each change of its results or progress.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

}  // namespace tavrin
