#include <QTimer>

#include <algorithm>
#include <cctype>

#include "TavrinCore/Editor/EditorModel.h"

namespace tavrin {

std::string EditorModel::trimmed(const std::string& text) {
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    return first < last ? std::string(first, last) : std::string();
}

bool EditorModel::canStartExport() const { return session_ && !host_.isExporting(url_) && !isExportScreenShown_; }

void EditorModel::startExport(ExportTarget target, ExportSettingsKind settings, std::optional<std::string> title,
                              bool wholeTimeline) {
    commitPendingPhrases();
    if (!session_ || !canStartExport()) {
        return;
    }
    const std::optional<ClosedRange> range = wholeTimeline ? std::nullopt : exportRangeMs();
    std::string name = title ? trimmed(*title) : std::string();
    if (name.empty()) {
        name = projectName();
    }
    pause();
    setExportPickerOpen(false);
    setSharePickerOpen(false);
    setExportMessage(std::nullopt);
    if (target == ExportTarget::link) {
        if (const auto link = host_.readyLinkURL(*session_, url_, trimmed(name), range)) {
            host_.announceCopiedLink(*link);
            return;
        }
    }
    ExportStart start;
    start.session = session_;
    start.projectURL = url_;
    start.target = target;
    start.settings = settings;
    start.title = name;
    start.rangeMs = range;
    start.scanner = autoMaskScanner_;
    start.onFailure = [weak = weak()](const std::string& failure) {
        if (const auto model = weak.lock()) {
            model->setExportMessage("Couldn\u2019t export. " + failure);
        }
    };
    host_.startExport(std::move(start));
}

void EditorModel::quickExport(ExportTarget target) {
    startExport(target, target == ExportTarget::clipboard ? ExportSettingsKind::editor : ExportSettingsKind::widget,
                std::nullopt, false);
}

void EditorModel::openSharePicker() {
    commitPendingPhrases();
    if (!host_.sharingEnabled() || !canStartExport()) {
        return;
    }
    pause();
    setExportPickerOpen(false);
    if (canStartExport()) {
        setSharePickerOpen(true);
    }
}

void EditorModel::takeExportStill(std::function<void(std::optional<QImage>)> done) {
    if (host_.reducesMotion() || !captureWindow) {
        done(std::nullopt);
        return;
    }
    // The first of the capture and the deadline delivers; a late capture is dropped.
    auto deliver = std::make_shared<std::function<void(std::optional<QImage>)>>(std::move(done));
    const auto once = [deliver](std::optional<QImage> still) {
        if (*deliver) {
            auto done = std::move(*deliver);
            *deliver = nullptr;
            done(std::move(still));
        }
    };
    QTimer::singleShot(stillDeadline, [once] { once(std::nullopt); });
    captureWindow(once);
}

}  // namespace tavrin
