#include "TavrinCore/Recording/RecordingSettings.h"

#include <QSettings>

#include <cstdlib>

#include "TavrinCore/Model/ProjectFolders.h"

namespace tavrin {

std::string SystemAudioChoice::stored() const {
    switch (kind) {
        case Kind::none:
            return "none";
        case Kind::all:
            return "all";
        case Kind::apps:
            break;
    }
    std::string text = "apps:";
    for (std::size_t i = 0; i < bundleIDs.size(); ++i) {
        text += (i ? "," : "") + bundleIDs[i];
    }
    return text;
}

SystemAudioChoice SystemAudioChoice::fromStored(const std::optional<std::string>& text) {
    if (!text) {
        return none();
    }
    if (*text == "all") {
        return all();
    }
    constexpr std::string_view prefix = "apps:";
    if (!text->starts_with(prefix)) {
        return none();
    }
    std::vector<std::string> ids;
    std::size_t start = prefix.size();
    while (start <= text->size()) {
        const std::size_t comma = std::min(text->find(',', start), text->size());
        if (comma > start) {
            ids.push_back(text->substr(start, comma - start));
        }
        start = comma + 1;
    }
    return apps(std::move(ids));
}

namespace {

std::optional<std::string> readText(const QSettings& settings, const char* key) {
    const QVariant value = settings.value(key);
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    return value.toString().toStdString();
}

// A stored Boolean: a Boolean value, or the text a Boolean is stored as.
bool readStrictBool(const QSettings& settings, const char* key, bool fallback) {
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true")) {
            return true;
        }
        if (text == QLatin1String("false")) {
            return false;
        }
    }
    return fallback;
}

std::int64_t readInteger(const QSettings& settings, const char* key, std::int64_t fallback) {
    const QVariant value = settings.value(key);
    if (!value.isValid() || value.typeId() == QMetaType::Bool) {
        return fallback;
    }
    bool ok = false;
    const qlonglong number = value.typeId() == QMetaType::QString ? value.toString().toLongLong(&ok)
                                                                   : value.toLongLong(&ok);
    if (ok && (value.typeId() != QMetaType::Double || value.toDouble() == static_cast<double>(number))) {
        return number;
    }
    return fallback;
}

}  // namespace

RecordingSettings RecordingSettings::read(const QSettings& settings) {
    RecordingSettings read;
    read.microphoneID = readText(settings, Keys::microphoneID);
    read.recordMicrophone = readStrictBool(settings, Keys::recordMicrophone, true);
    read.cameraID = readText(settings, Keys::cameraID);
    read.recordCamera = settings.value(Keys::recordCamera).toBool();
    read.captureKeystrokes = readStrictBool(settings, Keys::captureKeystrokes, true);
    read.showCameraPreview = readStrictBool(settings, Keys::showCameraPreview, true);
    read.maxCameraHeight = readInteger(settings, Keys::maxCameraHeight, 1080);
    read.systemAudio = SystemAudioChoice::fromStored(readText(settings, Keys::systemAudio));
    read.countdownSeconds = readInteger(settings, Keys::countdownSeconds, 0);
    read.hideDesktopIcons = readStrictBool(settings, Keys::hideDesktopIcons, false);
    read.hidePrivateInfo = readStrictBool(settings, Keys::hidePrivateInfo, false);
    read.showTavrinWindows = settings.value(Keys::showTavrinWindows).toBool();
    read.hideDockIconWhileRecording = readStrictBool(settings, Keys::hideDockIconWhileRecording, true);
    read.highlightRecordedArea = settings.value(Keys::highlightRecordedArea).toBool();
    return read;
}

std::filesystem::path recordingsFolder(const std::optional<std::string>& environmentFolder,
                                       const std::optional<std::string>& chosenFolder) {
    if (environmentFolder) {
        return *environmentFolder;
    }
    if (chosenFolder) {
        return *chosenFolder;
    }
    return ProjectFolders::defaultRecordings();
}

std::filesystem::path recordingsFolder(const QSettings& settings) {
    const char* environment = std::getenv("TAVRIN_PROJECTS_DIR");
    return recordingsFolder(environment ? std::optional<std::string>(environment) : std::nullopt,
                            readText(settings, RecordingSettings::Keys::projectsFolder));
}

}  // namespace tavrin
