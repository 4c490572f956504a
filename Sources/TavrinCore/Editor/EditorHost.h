#pragma once

#include <filesystem>
#include <future>
#include <optional>
#include <stop_token>
#include <string>

namespace tavrin {

class RenderSession;
struct ClosedRange;
struct ExportStart;

// What an editor model needs of the application around it: the export center's jobs and cover holder, the
// application router's record of opened projects, and the preview image of a package. The defaults answer for an
// application with no export running and no preview renderer.
class EditorHost {
public:
    virtual ~EditorHost() = default;

    // An export job of the project has no outcome yet.
    virtual bool isExporting(const std::filesystem::path& project) const;
    // The running export job of the project, to wait for; none without one.
    virtual std::optional<std::shared_future<void>> runningExport(const std::filesystem::path& project) const;
    // The render session whose automatic covers a running export sets; null otherwise.
    virtual const RenderSession* coverHolder() const;
    // A project package was switched to: recent documents and the router's "a project was opened".
    virtual void projectOpened(const std::filesystem::path& package);
    // Renders the package's preview image into it. Throws when it can't; false when no renderer is available.
    virtual bool renderPreview(const std::filesystem::path& package, std::stop_token stop);

    // Hands an export to the export center; false when there is none to take it.
    virtual bool startExport(ExportStart start);
    // The address of a shared video link of the same content, title and range that has more than a day left.
    virtual std::optional<std::string> readyLinkURL(const RenderSession& session, const std::filesystem::path& project,
                                                    const std::string& title, const std::optional<ClosedRange>& rangeMs);
    // Puts a link on the clipboard and says so ("Link copied to clipboard").
    virtual void announceCopiedLink(const std::string& url);
    // Share links are offered: TAVRIN_SHARING is "1".
    virtual bool sharingEnabled() const;
    // The accessibility setting to reduce motion is on.
    virtual bool reducesMotion() const;

    // The host of models made without one.
    static EditorHost& standard();
};

}  // namespace tavrin
