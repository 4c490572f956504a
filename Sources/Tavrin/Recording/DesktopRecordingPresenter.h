#pragma once

#include <QSettings>

#include <memory>

#include "Tavrin/Recording/RecordingPresenter.h"

namespace tavrin {

class ProjectDocument;

// The presenter of the desktop: alerts as message boxes, the freedesktop theme's sounds, and the picture of the
// recording as the package's preview. Until the editor window and the quick-access cards exist, a finished
// project is opened as a document (which loads and checks it) and kept as the last opened one, and no card is
// made.
class DesktopRecordingPresenter final : public RecordingPresenter {
public:
    explicit DesktopRecordingPresenter(QSettings& defaults);
    ~DesktopRecordingPresenter() override;

    int alert(const Alert& alert) override;
    void playSound(const std::string& name) override;
    void openProject(const std::filesystem::path& package) override;
    bool prefersRecordingCards() const override;
    bool showRecordingCard(const std::filesystem::path& package) override;
    void writePreview(const std::filesystem::path& package) override;

    // The preview's height in pixels.
    static constexpr int previewHeight = 1080;
    // The picture of the recording half-way through, `height` pixels high, as PNG bytes.
    static std::string previewPNG(const std::filesystem::path& package, int height = previewHeight);

    const ProjectDocument* openedProject() const { return opened_.get(); }

private:
    QSettings& defaults_;
    std::unique_ptr<ProjectDocument> opened_;
};

}  // namespace tavrin
