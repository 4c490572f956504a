#include "Tavrin/Recording/DesktopRecordingPresenter.h"

#include <QApplication>
#include <QBuffer>
#include <QMessageBox>
#include <QPushButton>

#include "TavrinCore/Diagnostics/DiagnosticsLog.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Media/ProjectMedia.h"
#include "TavrinCore/Media/VideoTrackDecoder.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Screenshot/ShotSound.h"

namespace tavrin {

DesktopRecordingPresenter::DesktopRecordingPresenter(QSettings& defaults) : defaults_(defaults) {}

DesktopRecordingPresenter::~DesktopRecordingPresenter() = default;

int DesktopRecordingPresenter::alert(const Alert& alert) {
    QMessageBox box;
    box.setText(QString::fromStdString(alert.title));
    box.setInformativeText(QString::fromStdString(alert.message));
    std::vector<QAbstractButton*> buttons;
    for (const std::string& title : alert.buttons) {
        buttons.push_back(box.addButton(QString::fromStdString(title), QMessageBox::AcceptRole));
    }
    if (buttons.empty()) {
        buttons.push_back(box.addButton(QMessageBox::Ok));
    }
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
    QApplication::setActiveWindow(&box);
    box.exec();
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return chosen == buttons.end() ? -1 : static_cast<int>(chosen - buttons.begin());
}

void DesktopRecordingPresenter::playSound(const std::string& name) {
    if (name == "beep") {
        QApplication::beep();
        return;
    }
    ShotSounds::play(std::filesystem::path("/usr/share/sounds/freedesktop/stereo/complete.oga"));
}

void DesktopRecordingPresenter::openProject(const std::filesystem::path& package) {
    try {
        opened_ = std::make_unique<ProjectDocument>(ProjectDocument::open(package));
        defaults_.setValue("lastProjectPath", QString::fromStdString(package.string()));
        qCInfo(recordingLog, "Project opened: %s", package.filename().c_str());
    } catch (const std::exception& error) {
        qCCritical(recordingLog, "Couldn’t open %s: %s", package.filename().c_str(), error.what());
    }
}

bool DesktopRecordingPresenter::prefersRecordingCards() const {
    return defaults_.value("showQuickExportWidget", false).toBool();
}

bool DesktopRecordingPresenter::showRecordingCard(const std::filesystem::path& package) {
    qCInfo(recordingLog, "No recording card for %s: opening it instead", package.filename().c_str());
    return false;
}

std::string DesktopRecordingPresenter::previewPNG(const std::filesystem::path& package, int height) {
    const ProjectDocument document = ProjectDocument::open(package);
    const ProjectMedia media = ProjectMedia::prepareHost(document);
    VideoTrackDecoder decoder(media.videoPath, 0);
    const VideoFrame* frame = decoder.frameAt(MediaTime::milliseconds(document.recordingDurationMs() / 2));
    if (!frame) {
        throw StudioError::render("the recording has no picture");
    }
    const int width = std::max(1, frame->width() * height / std::max(1, frame->height()));
    const QImage picture = decoder.image(*frame, QSize(width, height));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) {
        throw StudioError::render("the preview image could not be encoded");
    }
    return bytes.toStdString();
}

void DesktopRecordingPresenter::writePreview(const std::filesystem::path& package) {
    const std::string png = previewPNG(package);
    std::filesystem::create_directories(package / "QuickLook");
    AtomicFile::write(package / "QuickLook/Preview.png", png);
}

}  // namespace tavrin
