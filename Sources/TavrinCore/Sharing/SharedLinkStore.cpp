#include "TavrinCore/Sharing/SharedLinkStore.h"

#include <algorithm>
#include <system_error>

#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/FileSystem.h"
#include "TavrinCore/Platform/UserFolders.h"
#include "TavrinCore/Sharing/SharingLog.h"

namespace tavrin {

namespace {

namespace fs = std::filesystem;

constexpr auto oneDay = std::chrono::seconds(86'400);

bool isMissing(const std::error_code& code) {
    return code == std::errc::no_such_file_or_directory || code == std::errc::not_a_directory;
}

void logUnreadable() {
    qCCritical(sharingLog, "Some shared links couldn't be read; the file is backed up before the next save");
}

}  // namespace

fs::path SharedLinkStore::defaultPath() { return UserFolders::data() / "shared-links.json"; }

SharedLinkStore::SharedLinkStore(fs::path file) : file_(std::move(file)) { load(); }

void SharedLinkStore::load() {
    needsBackup_ = false;
    std::string data;
    try {
        data = FileSystem::read(file_);
    } catch (const FileSystemError& error) {
        if (!isMissing(error.code())) {
            // It exists and may hold delete tokens: never overwrite it unseen.
            needsBackup_ = true;
            unreadable_ = true;
            logUnreadable();
        }
        return;
    }
    JSONTree tree;
    try {
        tree = JSONTree::parse(data);
    } catch (const std::exception&) {
        tree = JSONTree();
    }
    const auto* elements = tree.arrayIf();
    if (elements == nullptr) {
        needsBackup_ = !data.empty();
    } else {
        for (const JSONTree& element : *elements) {
            try {
                links_.push_back(SharedLink::decode(JSONDecoder(element)));
            } catch (const std::exception&) {
                needsBackup_ = true;
            }
        }
    }
    if (needsBackup_) {
        logUnreadable();
    }
}

bool SharedLinkStore::keepAside() {
    if (!FileSystem::entryExists(file_)) {
        return true;
    }
    fs::path backup;
    for (int n = 1;; ++n) {
        backup = file_;
        backup += n == 1 ? ".bak" : "." + std::to_string(n) + ".bak";
        if (!FileSystem::entryExists(backup)) {
            break;
        }
    }
    std::error_code error;
    if (!unreadable_ && fs::copy_file(file_, backup, fs::copy_options::none, error)) {
        fs::permissions(backup, fs::perms::owner_read | fs::perms::owner_write, error);
        lastBackup_ = backup;
        return true;
    }
    if (!unreadable_) {
        fs::remove(backup, error);
    }
    try {
        FileSystem::moveWithoutReplacing(file_, backup);
    } catch (const FileSystemError&) {
        return false;
    }
    lastBackup_ = backup;
    return true;
}

void SharedLinkStore::save() {
    std::error_code error;
    fs::create_directories(file_.parent_path(), error);
    if (error) {
        qCCritical(sharingLog, "Couldn't save shared links: %s", error.message().c_str());
        return;
    }
    if (needsBackup_) {
        if (!keepAside()) {
            qCCritical(sharingLog, "Couldn't save shared links: the unreadable file couldn't be kept aside");
            return;
        }
        qCWarning(sharingLog, "Kept the shared links that couldn't be read in %s",
                  lastBackup_ ? lastBackup_->filename().c_str() : "no file");
        needsBackup_ = false;
        unreadable_ = false;
        changed();
    }
    try {
        JSONTree array = JSONTree::array();
        for (const SharedLink& link : links_) {
            array.push_back(link.encode());
        }
        requireFiniteNumbers(array);
        AtomicFile::writeOwnerOnly(file_, JSONTree::data(array, true));
        fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    } catch (const std::exception& failure) {
        qCCritical(sharingLog, "Couldn't save shared links: %s", failure.what());
    }
}

void SharedLinkStore::changed() {
    if (onChange_) {
        onChange_();
    }
}

void SharedLinkStore::add(SharedLink link) {
    const auto before = links_;
    std::erase_if(links_, [&](const SharedLink& stored) { return stored.id == link.id; });
    links_.push_back(std::move(link));
    std::stable_sort(links_.begin(), links_.end(),
                     [](const SharedLink& a, const SharedLink& b) { return a.createdAt > b.createdAt; });
    save();
    if (links_ != before) {
        changed();
    }
}

void SharedLinkStore::setState(const std::string& id, SharedLink::State state) {
    const auto found = std::find_if(links_.begin(), links_.end(), [&](const SharedLink& link) { return link.id == id; });
    if (found == links_.end() || found->state == state) {
        return;
    }
    found->state = state;
    save();
    changed();
}

void SharedLinkStore::remove(const std::string& id) {
    const auto removed = std::erase_if(links_, [&](const SharedLink& link) { return link.id == id; });
    save();
    if (removed > 0) {
        changed();
    }
}

void SharedLinkStore::forgetContent(const std::string& id) {
    const auto found = std::find_if(links_.begin(), links_.end(), [&](const SharedLink& link) { return link.id == id; });
    if (found == links_.end() || !found->contentHash) {
        return;
    }
    found->contentHash.reset();
    save();
    changed();
}

void SharedLinkStore::removeExpired(Date now) {
    const auto removed = std::erase_if(
        links_, [&](const SharedLink& link) { return link.expiresAt && *link.expiresAt + oneDay <= now; });
    if (removed > 0) {
        save();
        changed();
    }
}

std::optional<SharedLink> SharedLinkStore::ready(SharedLink::Kind kind, const std::string& contentHash,
                                                 Date now) const {
    for (const SharedLink& link : links_) {
        if (link.kind == kind && link.state == SharedLink::State::ready && link.contentHash == contentHash &&
            (!link.expiresAt || *link.expiresAt - now > oneDay)) {
            return link;
        }
    }
    return std::nullopt;
}

std::optional<SharedLink> SharedLinkStore::readyVideo(const std::string& contentHash, Date now) const {
    return ready(SharedLink::Kind::video, contentHash, now);
}

std::optional<SharedLink> SharedLinkStore::readyImage(const std::string& contentHash, Date now) const {
    return ready(SharedLink::Kind::image, contentHash, now);
}

}  // namespace tavrin
