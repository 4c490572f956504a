#include "Support/ProjectPackageBuilder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Foundation/JSONCoding.h"

namespace fs = std::filesystem;

namespace tavrin::testing {

namespace {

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
        metadata.recorders.push_back(std::move(screen));
    }
    if (clicks_) {
        Recorder input;
        input.id = "input";
        input.type = "input";
        const double durationMs = screen_ ? screen_->first : 0;
        RecorderSession session(durationMs, processStartMs, processStartMs + durationMs);
        session.mouseClicksFilename = clicks_->second;
        input.sessions = std::vector{session};
        metadata.recorders.push_back(std::move(input));
    }
    return metadata;
}

fs::path ProjectPackageBuilder::build() const {
    fs::create_directories(path_ / "recording");
    if (writesMetadata_) {
        writeText(path_ / "recording" / "metadata.json", JSONTree::data(JSONTree::encode(metadata()), true));
    }
    if (clicks_) {
        std::vector<MouseEvent> events = clicks_->first;
        for (auto& event : events) {
            event.processTimeMs += processStartMs;
        }
        const fs::path log = path_ / "recording" / clicks_->second;
        if (log.lexically_normal().string().starts_with((path_ / "recording").lexically_normal().string())) {
            writeText(log, JSONTree::data(JSONTree::encode(events), false));
        }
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
