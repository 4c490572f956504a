#include "TavrinCore/Screenshot/MediaStore.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <QSettings>
#include <QUrl>

#include "TavrinCore/Platform/UserFolders.h"
#include "TavrinCore/Screenshot/ShotObject.h"
#include "TavrinCore/Screenshot/ShotRandom.h"

namespace tavrin {

namespace {

// Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC.
constexpr double referenceDateOffset = 978307200;

std::string fileURLText(const std::filesystem::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string())).toString(QUrl::FullyEncoded).toStdString();
}

std::filesystem::path pathFromURL(const JSONTree& tree, const char* key) {
    const std::string* text = tree.stringIf();
    if (text == nullptr) {
        throw std::runtime_error(std::string("\"") + key + "\" is not text");
    }
    const QUrl url(QString::fromStdString(*text), QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile()) {
        throw std::runtime_error(std::string("\"") + key + "\" is not a file URL");
    }
    return std::filesystem::path(url.toLocalFile().toStdString());
}

const JSONTree* present(const JSONTree& object, std::string_view key) {
    const JSONTree* value = object.find(key);
    return value == nullptr || value->isNull() ? nullptr : value;
}

std::optional<std::string> optionalText(const JSONTree& object, std::string_view key) {
    const JSONTree* value = present(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->isString()) {
        throw std::runtime_error("\"" + std::string(key) + "\" is not text");
    }
    return *value->stringIf();
}

}  // namespace

JSONTree HistoryEntry::encode() const {
    JSONTree tree = JSONTree::object();
    tree["id"] = id.toString(QUuid::WithoutBraces).toUpper().toStdString();
    tree["url"] = fileURLText(url);
    if (projectURL) {
        tree["projectURL"] = fileURLText(*projectURL);
    }
    const double seconds = std::chrono::duration<double>(creationDate.time_since_epoch()).count() - referenceDateOffset;
    tree["creationDate"] = seconds;
    if (appMetadata) {
        JSONTree metadata = JSONTree::object();
        if (appMetadata->bundleID) {
            metadata["bundleID"] = *appMetadata->bundleID;
        }
        if (appMetadata->app) {
            metadata["app"] = *appMetadata->app;
        }
        if (appMetadata->window) {
            metadata["window"] = *appMetadata->window;
        }
        tree["appMetadata"] = std::move(metadata);
    }
    if (isWindowShot) {
        tree["isWindowShot"] = *isWindowShot;
    }
    return tree;
}

HistoryEntry HistoryEntry::decode(const JSONTree& tree) {
    if (!tree.isObject()) {
        throw std::runtime_error("a history entry is not an object");
    }
    HistoryEntry entry;
    const JSONTree* id = tree.find("id");
    const std::optional<QUuid> uuid = id != nullptr && id->isString() ? parseUUID(*id->stringIf()) : std::nullopt;
    if (!uuid) {
        throw std::runtime_error("\"id\" is missing or not a UUID");
    }
    entry.id = *uuid;
    const JSONTree* url = tree.find("url");
    if (url == nullptr) {
        throw std::runtime_error("\"url\" is missing");
    }
    entry.url = pathFromURL(*url, "url");
    if (const JSONTree* project = present(tree, "projectURL")) {
        entry.projectURL = pathFromURL(*project, "projectURL");
    }
    const JSONTree* date = tree.find("creationDate");
    const std::optional<double> seconds = date != nullptr ? date->number() : std::nullopt;
    if (!seconds || !std::isfinite(*seconds)) {
        throw std::runtime_error("\"creationDate\" is missing or not a number");
    }
    entry.creationDate =
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(*seconds + referenceDateOffset)));
    if (const JSONTree* metadata = present(tree, "appMetadata")) {
        if (!metadata->isObject()) {
            throw std::runtime_error("\"appMetadata\" is not an object");
        }
        entry.appMetadata = AppMetadata{optionalText(*metadata, "bundleID"), optionalText(*metadata, "app"),
                                        optionalText(*metadata, "window")};
    }
    if (const JSONTree* window = present(tree, "isWindowShot")) {
        if (!window->isBool()) {
            throw std::runtime_error("\"isWindowShot\" is not a boolean");
        }
        entry.isWindowShot = *window->boolIf();
    }
    return entry;
}

MediaStore::MediaStore(std::filesystem::path root, QSettings& defaults)
    : root_(std::move(root)), defaults_(&defaults) {}

std::filesystem::path MediaStore::defaultRoot() {
    return UserFolders::data() / "media";
}

std::filesystem::path MediaStore::newFolder() const {
    const std::filesystem::path folder = root_ / ("media_" + ShotRandom::alphanumeric(10));
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<MediaStore::Stored> MediaStore::read() const {
    const QVariant value = defaults_->value(historyKey);
    if (!value.isValid()) {
        return {};
    }
    JSONTree tree;
    try {
        const QByteArray bytes = value.toByteArray();
        tree = JSONTree::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const std::exception&) {
        return {};
    }
    std::vector<Stored> stored;
    if (const auto* array = tree.arrayIf()) {
        for (const JSONTree& element : *array) {
            try {
                stored.emplace_back(HistoryEntry::decode(element));
            } catch (const std::exception&) {
                stored.emplace_back(element);
            }
        }
    }
    return stored;
}

void MediaStore::save(const std::vector<Stored>& stored) {
    const QVariant previous = defaults_->value(historyKey);
    if (previous.isValid()) {
        bool isArray = false;
        try {
            const QByteArray bytes = previous.toByteArray();
            isArray =
                JSONTree::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))).isArray();
        } catch (const std::exception&) {
            isArray = false;
        }
        if (!isArray && !defaults_->contains(unreadableKey)) {
            defaults_->setValue(unreadableKey, previous);
        }
    }
    JSONTree array = JSONTree::array();
    for (const Stored& element : stored) {
        if (const auto* entry = std::get_if<HistoryEntry>(&element)) {
            array.push_back(entry->encode());
        } else {
            array.push_back(std::get<JSONTree>(element));
        }
    }
    defaults_->setValue(historyKey, QByteArray::fromStdString(JSONTree::data(array, false)));
}

std::vector<HistoryEntry> MediaStore::history() const {
    const std::lock_guard guard(lock_);
    std::vector<HistoryEntry> entries;
    for (Stored& element : read()) {
        if (auto* entry = std::get_if<HistoryEntry>(&element)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

void MediaStore::add(const HistoryEntry& entry) {
    const std::lock_guard guard(lock_);
    auto stored = read();
    stored.emplace_back(entry);
    save(stored);
}

void MediaStore::update(const HistoryEntry& entry) {
    const std::lock_guard guard(lock_);
    auto stored = read();
    for (Stored& element : stored) {
        if (const auto* existing = std::get_if<HistoryEntry>(&element);
            existing != nullptr && existing->id == entry.id) {
            element = entry;
        }
    }
    save(stored);
}

std::optional<HistoryEntry> MediaStore::entry(const QUuid& id) const {
    for (HistoryEntry& candidate : history()) {
        if (candidate.id == id) {
            return std::move(candidate);
        }
    }
    return std::nullopt;
}

void MediaStore::remove(const QUuid& id) {
    const std::lock_guard guard(lock_);
    auto stored = read();
    std::erase_if(stored, [&](const Stored& element) {
        const auto* entry = std::get_if<HistoryEntry>(&element);
        return entry != nullptr && entry->id == id;
    });
    save(stored);
}

void MediaStore::deleteEntry(const HistoryEntry& entry) {
    remove(entry.id);
    removeMediaFolder(entry.url);
    if (entry.projectURL) {
        removeMediaFolder(*entry.projectURL);
    }
}

void MediaStore::removeMediaFolder(const std::filesystem::path& file) const {
    const std::filesystem::path folder = file.parent_path().lexically_normal();
    std::string name = folder.filename().string();
    if (name.empty()) {
        name = folder.parent_path().filename().string();
    }
    const std::filesystem::path parent = (folder.has_filename() ? folder : folder.parent_path()).parent_path();
    if (name.rfind("media_", 0) != 0 || parent.string() != root_.lexically_normal().string()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void MediaStore::prune(std::chrono::system_clock::time_point now, int capacityIndex) {
    const auto days = capacityDays[static_cast<std::size_t>(std::clamp(capacityIndex, 0, 4))];
    if (!days) {
        return;
    }
    const auto cutoff = now - std::chrono::seconds(static_cast<std::int64_t>(*days) * 86400);
    std::vector<HistoryEntry> dropped;
    {
        const std::lock_guard guard(lock_);
        std::vector<Stored> kept;
        for (Stored& element : read()) {
            const auto* entry = std::get_if<HistoryEntry>(&element);
            if (entry != nullptr && entry->creationDate < cutoff) {
                dropped.push_back(*entry);
            } else {
                kept.push_back(std::move(element));
            }
        }
        save(kept);
    }
    for (const HistoryEntry& entry : dropped) {
        removeMediaFolder(entry.url);
        if (entry.projectURL) {
            removeMediaFolder(*entry.projectURL);
        }
    }
}

}  // namespace tavrin
