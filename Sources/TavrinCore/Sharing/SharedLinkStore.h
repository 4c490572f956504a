#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TavrinCore/Sharing/SharedLink.h"

namespace tavrin {

// The local library of the user's share links, kept in "shared-links.json" (a JSON array, pretty-printed with
// sorted keys, mode 0600, replaced atomically on every change). A file that can't be read in full is never
// overwritten as if it were empty: it is kept aside under a backup name before the next save. Not thread-safe:
// its users call it on the main thread.
class SharedLinkStore {
public:
    using Date = SharedLink::Date;

    // $XDG_DATA_HOME/Tavrin/shared-links.json; nothing is created until the first save.
    static std::filesystem::path defaultPath();

    // Loads the file at once; never fails. A file that doesn't exist gives an empty library.
    explicit SharedLinkStore(std::filesystem::path file);

    const std::vector<SharedLink>& links() const { return links_; }
    const std::filesystem::path& file() const { return file_; }
    // The file held links that couldn't be read (or couldn't be read at all): it is kept aside at the next save.
    bool needsBackup() const { return needsBackup_; }
    // Where the last backup was kept, once one was made.
    const std::optional<std::filesystem::path>& lastBackup() const { return lastBackup_; }

    // Told of every change of links() or needsBackup().
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // Inserts the link, or replaces the one with its id; the list stays newest first (stable).
    void add(SharedLink link);
    void setState(const std::string& id, SharedLink::State state);
    // Removes every link with the id; saves even when there was none.
    void remove(const std::string& id);
    // Clears the content hash, so the link is never offered for reuse again.
    void forgetContent(const std::string& id);
    // Removes links that expired at least a day before now.
    void removeExpired(Date now);

    // The newest ready link of the kind with this content hash and no expiry or more than a day left.
    std::optional<SharedLink> readyVideo(const std::string& contentHash, Date now) const;
    std::optional<SharedLink> readyImage(const std::string& contentHash, Date now) const;

private:
    void load();
    void save();
    // Moves or copies the current file to a backup name no earlier backup holds; false when that failed.
    bool keepAside();
    void changed();
    std::optional<SharedLink> ready(SharedLink::Kind kind, const std::string& contentHash, Date now) const;

    std::filesystem::path file_;
    std::vector<SharedLink> links_;
    bool needsBackup_ = false;
    // The file exists but couldn't be read, so it can only be moved aside, not copied.
    bool unreadable_ = false;
    std::optional<std::filesystem::path> lastBackup_;
    std::function<void()> onChange_;
};

}  // namespace tavrin
