#include "TavrinCore/Editor/EditorHost.h"

namespace tavrin {

bool EditorHost::isExporting(const std::filesystem::path&) const { return false; }

std::optional<std::shared_future<void>> EditorHost::runningExport(const std::filesystem::path&) const {
    return std::nullopt;
}

const RenderSession* EditorHost::coverHolder() const { return nullptr; }

void EditorHost::projectOpened(const std::filesystem::path&) {}

bool EditorHost::renderPreview(const std::filesystem::path&, std::stop_token) { return false; }

EditorHost& EditorHost::standard() {
    static EditorHost host;
    return host;
}

}  // namespace tavrin
