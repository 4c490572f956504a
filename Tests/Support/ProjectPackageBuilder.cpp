#include "Support/ProjectPackageBuilder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include <QImage>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace fs = std::filesystem;

namespace tavrin::testing {

namespace {

// The log's name inside the recording folder; none for a name that leaves it (a test of such names writes the
// file it points at itself).
std::optional<fs::path> logPath(const fs::path& package, const std::string& name) {
    const fs::path folder = (package / "recording").lexically_normal();
    const fs::path log = (folder / name).lexically_normal();
    if (!log.string().starts_with(folder.string() + "/")) {
        return std::nullopt;
    }
    return log;
}

template <class Event>
std::vector<Event> onProcessClock(std::vector<Event> events) {
    for (auto& event : events) {
        event.processTimeMs += ProjectPackageBuilder::processStartMs;
    }
    return events;
}

void writeText(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!stream) {
        throw std::runtime_error("could not write " + file.string());
    }
}

}  // namespace

ProjectPackageBuilder& ProjectPackageBuilder::screen(double durationMs, std::string type) {
    if (type == "none") {
        screen_.reset();
    } else {
        screen_ = std::pair(durationMs, std::move(type));
    }
    return *this;
}

ProjectPackageBuilder& ProjectPackageBuilder::clicks(std::vector<MouseEvent> events, std::string fileName) {
    clicks_ = std::pair(std::move(events), std::move(fileName));
    return *this;
}

ProjectPackageBuilder& ProjectPackageBuilder::clicksAt(const std::vector<double>& sourceTimesMs) {
    std::vector<MouseEvent> events;
    for (const double time : sourceTimesMs) {
        events.emplace_back(std::string(MouseEvent::mouseDown), 100, 100, time);
        events.emplace_back(std::string(MouseEvent::mouseUp), 100, 100, time + 80);
    }
    return clicks(std::move(events));
}

ProjectPackageBuilder& ProjectPackageBuilder::moves(std::vector<MouseEvent> events, std::string fileName) {
    moves_ = std::pair(std::move(events), std::move(fileName));
    return *this;
}

ProjectPackageBuilder& ProjectPackageBuilder::keys(std::vector<KeyEvent> events, std::string fileName) {
    keys_ = std::pair(std::move(events), std::move(fileName));
    return *this;
}

ProjectPackageBuilder& ProjectPackageBuilder::bounds(Bounds bounds) {
    bounds_ = bounds;
    return *this;
}

ProjectPackageBuilder& ProjectPackageBuilder::cursors(std::vector<CursorInfo> infos, std::string fileName) {
    cursors_ = std::pair(std::move(infos), std::move(fileName));
    return *this;
}

ProjectPackageBuilder& ProjectPackageBuilder::file(std::string relativePath, std::string text) {
    files_.emplace_back(std::move(relativePath), std::move(text));
    return *this;
}

ProjectPackageBuilder& ProjectPackageBuilder::payload(JSONTree payload, std::optional<JSONTree> meta) {
    JSONTree envelope = JSONTree::object();
    envelope["json"] = std::move(payload);
    if (meta) {
        envelope["meta"] = std::move(*meta);
    }
    return projectText(JSONTree::data(envelope, true));
}

ProjectPackageBuilder& ProjectPackageBuilder::projectText(std::string text) {
    projectText_ = std::move(text);
    return *this;
}

ProjectPackageBuilder& ProjectPackageBuilder::withoutMetadata() {
    writesMetadata_ = false;
    return *this;
}

RecordingMetadata ProjectPackageBuilder::metadata() const {
    RecordingMetadata metadata;
    metadata.state = std::string(RecordingMetadata::stateComplete);
    if (screen_) {
        Recorder screen;
        screen.id = "screen";
        screen.type = screen_->second;
        screen.sessions = std::vector{RecorderSession(screen_->first, processStartMs, processStartMs + screen_->first)};
        screen.sessions->front().bounds = bounds_;
        metadata.recorders.push_back(std::move(screen));
    }
    if (clicks_ || moves_ || keys_) {
        Recorder input;
        input.id = "input";
        input.type = "input";
        const double durationMs = screen_ ? screen_->first : 0;
        RecorderSession session(durationMs, processStartMs, processStartMs + durationMs);
        if (clicks_) {
            session.mouseClicksFilename = clicks_->second;
        }
        if (moves_) {
            session.mouseMovesFilename = moves_->second;
        }
        if (keys_) {
            session.keyStrokesFilename = keys_->second;
        }
        input.sessions = std::vector{session};
        metadata.recorders.push_back(std::move(input));
    }
    if (cursors_) {
        Recorder cursor;
        cursor.id = "cursor";
        cursor.type = "cursor";
        cursor.cursorImagesFolder = "cursors";
        cursor.cursorsInfoFile = cursors_->second;
        metadata.recorders.push_back(std::move(cursor));
    }
    return metadata;
}

fs::path ProjectPackageBuilder::build() const {
    fs::create_directories(path_ / "recording");
    if (writesMetadata_) {
        writeText(path_ / "recording" / "metadata.json", JSONTree::data(JSONTree::encode(metadata()), true));
    }
    for (const auto* log : {&clicks_, &moves_}) {
        if (*log) {
            if (const auto path = logPath(path_, (*log)->second)) {
                writeText(*path, JSONTree::data(JSONTree::encode(onProcessClock((*log)->first)), false));
            }
        }
    }
    if (keys_) {
        if (const auto path = logPath(path_, keys_->second)) {
            writeText(*path, JSONTree::data(JSONTree::encode(onProcessClock(keys_->first)), false));
        }
    }
    if (cursors_) {
        if (const auto path = logPath(path_, cursors_->second)) {
            writeText(*path, JSONTree::data(JSONTree::encode(cursors_->first), false));
        }
        fs::create_directories(path_ / "recording" / "cursors");
        for (const CursorInfo& info : cursors_->first) {
            QImage picture(16, 16, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::black);
            const fs::path file = path_ / "recording" / "cursors" / (info.id + ".png");
            if (!picture.save(QString::fromStdString(file.string()), "PNG")) {
                throw std::runtime_error("could not write " + file.string());
            }
        }
    }
    for (const auto& [relative, text] : files_) {
        writeText(path_ / relative, text);
    }
    if (projectText_) {
        writeText(path_ / "project.json", *projectText_);
    }
    return path_;
}

JSONTree ProjectPackageBuilder::ownPayload(double durationMs) {
    JSONTree slice = JSONTree::object();
    slice["id"] = "L1";
    slice["timeScale"] = 1;
    slice["sourceStartMs"] = 0;
    slice["sourceEndMs"] = durationMs;
    slice["volume"] = 1;
    slice["systemAudioVolume"] = 1;
    slice["externalDeviceAudioVolume"] = 1;
    slice["hideCursor"] = false;
    slice["disableSmoothMouseMovement"] = false;

    JSONTree scene = JSONTree::object();
    scene["type"] = "recording";
    scene["id"] = "S1";
    scene["name"] = "Default";
    scene["index"] = 0;
    scene["zooms"] = JSONTree::array();
    scene["layouts"] = JSONTree::array();
    scene["masks"] = JSONTree::array();
    scene["slices"].push_back(slice);

    JSONTree payload = JSONTree::object();
    payload["version"] = "4.0.0";
    payload["id"] = "P1";
    payload["name"] = "Demo";
    payload["config"] = JSONTree::object();
    payload["scenes"].push_back(scene);
    return payload;
}

JSONTree projectPayload(const fs::path& package) {
    const JSONTree envelope = JSONTree::parse(readFile(package / "project.json"));
    const JSONTree* payload = envelope.find("json");
    if (payload == nullptr) {
        throw std::runtime_error("no payload in " + package.string());
    }
    return *payload;
}

std::vector<std::pair<std::string, std::string>> folderContents(const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(entry.path(), folder).string();
        contents.emplace_back(relative, entry.is_regular_file() ? readFile(entry.path()) : std::string("<folder>"));
    }
    std::sort(contents.begin(), contents.end());
    return contents;
}

}  // namespace tavrin::testing
