#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QUuid>

#include "TavrinCore/Foundation/JSONTree.h"

class QSettings;

namespace tavrin {

// One capture the application keeps: its image file, its package when it has one, when and from what it was taken.
struct HistoryEntry {
    struct AppMetadata {
        std::optional<std::string> bundleID;
        std::optional<std::string> app;
        std::optional<std::string> window;
        bool operator==(const AppMetadata&) const = default;
    };

    QUuid id = QUuid::createUuid();
    std::filesystem::path url;
    std::optional<std::filesystem::path> projectURL;
    std::chrono::system_clock::time_point creationDate = std::chrono::system_clock::now();
    std::optional<AppMetadata> appMetadata;
    std::optional<bool> isWindowShot;

    // JSON: "id" (upper-case UUID), "url" and "projectURL" (file: URLs), "creationDate" (seconds since 2001-01-01
    // UTC), "appMetadata" and "isWindowShot"; absent fields are left out. Decoding throws on a missing or
    // mistyped required field.
    JSONTree encode() const;
    static HistoryEntry decode(const JSONTree& tree);

    bool operator==(const HistoryEntry&) const = default;
};

// The capture history, kept in the settings under "mediaHistory" as the bytes of one JSON array (oldest first),
// and the per-capture "media_…" folders under the media root. Each entry is read on its own: one that does not
// decode is left out of the history but written back unchanged, and a stored value that is no array at all is
// copied aside to "mediaHistory.unreadable" before it is first replaced. Every change reads and saves under one
// lock.
class MediaStore {
public:
    static constexpr const char* historyKey = "mediaHistory";
    static constexpr const char* unreadableKey = "mediaHistory.unreadable";
    // Days kept for each retention index; index 4 keeps everything.
    static constexpr std::array<std::optional<int>, 5> capacityDays{1, 3, 7, 30, std::nullopt};

    MediaStore(std::filesystem::path root, QSettings& defaults);

    // $XDG_DATA_HOME/Tavrin/media.
    static std::filesystem::path defaultRoot();
    const std::filesystem::path& root() const { return root_; }

    // Makes "media_" and 10 random letters and digits inside the root; throws the file system's error.
    std::filesystem::path newFolder() const;

    std::vector<HistoryEntry> history() const;
    void add(const HistoryEntry& entry);
    // Replaces the entries with the entry's id in place; adds nothing when none has it.
    void update(const HistoryEntry& entry);
    std::optional<HistoryEntry> entry(const QUuid& id) const;
    // Drops the line only.
    void remove(const QUuid& id);
    // Drops the line and removes the media folders of its image and package.
    void deleteEntry(const HistoryEntry& entry);
    // Drops entries older than the retention and removes their media folders.
    void prune(std::chrono::system_clock::time_point now, int capacityIndex);

    // Removes the folder holding the file when it is a "media_" folder directly inside the root.
    void removeMediaFolder(const std::filesystem::path& file) const;

private:
    // A stored element: a readable entry, or the JSON of one that is not, kept as it was.
    using Stored = std::variant<HistoryEntry, JSONTree>;
    std::vector<Stored> read() const;
    void save(const std::vector<Stored>& stored);

    std::filesystem::path root_;
    QSettings* defaults_;
    mutable std::mutex lock_;
};

}  // namespace tavrin
