#include "TavrinCore/Editor/EditorHost.h"

#include <cstdlib>
#include <cstring>

#include "TavrinCore/Editor/EditorModel.h"

namespace tavrin {

bool EditorHost::isExporting(const std::filesystem::path&) const { return false; }

std::optional<std::shared_future<void>> EditorHost::runningExport(const std::filesystem::path&) const {
    return std::nullopt;
}

const RenderSession* EditorHost::coverHolder() const { return nullptr; }

void EditorHost::projectOpened(const std::filesystem::path&) {}

bool EditorHost::renderPreview(const std::filesystem::path&, std::stop_token) { return false; }

bool EditorHost::startExport(ExportStart) { return false; }

std::optional<std::string> EditorHost::readyLinkURL(const RenderSession&, const std::filesystem::path&,
                                                    const std::string&, const std::optional<ClosedRange>&) {
    return std::nullopt;
}

void EditorHost::announceCopiedLink(const std::string&) {}

bool EditorHost::sharingEnabled() const {
    const char* value = std::getenv("TAVRIN_SHARING");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

bool EditorHost::reducesMotion() const { return false; }

EditorHost& EditorHost::standard() {
    static EditorHost host;
    return host;
}

}  // namespace tavrin
