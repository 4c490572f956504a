// Copying a package into a new own package, saving a document's edits into the copy, and saving a Dedaruvivida
// project as an own package beside it.

#include <QUuid>

#include <system_error>

#include "TavrinCore/Foundation/ShortID.h"
#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Platform/FileSystem.h"
#include "TavrinCore/Platform/PackagePath.h"

namespace fs = std::filesystem;

namespace tavrin {

namespace {

fs::path hiddenSibling(const fs::path& target) {
    return target.parent_path() /
           ("." + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString() + ".tavrin");
}

void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

// Runs the work; on failure removes `cleanup` and reports the error as a StudioError, saveAs unless it is one.
template <class Work>
auto asSaveAs(const fs::path& cleanup, Work&& work) {
    try {
        return work();
    } catch (const StudioError&) {
        removeQuietly(cleanup);
        throw;
    } catch (const FileSystemError& error) {
        removeQuietly(cleanup);
        throw StudioError::saveAs(error.code().message());
    } catch (const fs::filesystem_error& error) {
        removeQuietly(cleanup);
        throw StudioError::saveAs(error.code().message());
    } catch (const std::exception& error) {
        removeQuietly(cleanup);
        throw StudioError::saveAs(error.what());
    }
}

// The path, or the nearest of its parents that exists, is the folder itself (by device and inode).
bool liesInside(const fs::path& path, const fs::path& folder) {
    std::error_code error;
    for (fs::path candidate = PackagePath::standardized(path);; candidate = candidate.parent_path()) {
        if (fs::equivalent(candidate, folder, error)) {
            return true;
        }
        if (candidate == candidate.root_path() || candidate.empty()) {
            return false;
        }
    }
}

void checkCopy(const fs::path& from, const fs::path& to, bool replacing) {
    if (!ProjectFormat::isOwnPackage(PackagePath::standardized(to))) {
        throw StudioError::saveAs("a copy must be a .tavrin project");
    }
    // Replacing a package that holds the source would delete the source with it.
    if (liesInside(to, from) || (replacing && FileSystem::entryExists(to) && liesInside(from, to))) {
        throw StudioError::saveAs("choose a different name or folder than the project itself");
    }
    if (!replacing && FileSystem::entryExists(to)) {
        throw StudioError::saveAs("“" + PackagePath::standardized(to).filename().string() + "” already exists");
    }
}

// A complete copy of the package with a new id, the destination's name and a marker, under a hidden name beside
// the destination.
fs::path stageCopy(const fs::path& from, const fs::path& to) {
    const fs::path destination = PackagePath::standardized(to);
    const fs::path staging = hiddenSibling(destination);
    return asSaveAs(staging, [&] {
        FileSystem::copy(fs::canonical(from), staging);
        ProjectEnvelope::rewrite(staging, [&](JSONTree& payload) {
            if (payload.find("id") != nullptr) {
                payload["id"] = ShortID::make();
            }
            payload["name"] = destination.stem().string();
        });
        ProjectFormat::writeMarker(staging, ProjectFormat::formatVersion);
        return staging;
    });
}

// Puts the staged copy at the destination. An entry being replaced is swapped out in one step where the file
// system allows it, and removed only once the copy is in its place.
void publishCopy(const fs::path& staging, const fs::path& to, bool replacing) {
    const fs::path destination = PackagePath::standardized(to);
    asSaveAs(staging, [&] {
        if (!replacing || !FileSystem::entryExists(destination)) {
            try {
                FileSystem::moveWithoutReplacing(staging, destination);
            } catch (const FileSystemError& error) {
                if (error.code() == std::errc::file_exists) {
                    throw StudioError::saveAs("“" + destination.filename().string() + "” already exists");
                }
                throw;
            }
            return;
        }
        if (FileSystem::exchange(staging, destination)) {
            removeQuietly(staging);  // now the replaced entry
            return;
        }
        const fs::path replaced = hiddenSibling(destination);
        FileSystem::moveWithoutReplacing(destination, replaced);
        try {
            FileSystem::moveWithoutReplacing(staging, destination);
        } catch (...) {
            std::error_code ignored;
            fs::rename(replaced, destination, ignored);
            throw;
        }
        removeQuietly(replaced);
    });
}

ProjectDocument withEdits(const ProjectDocument& edits, const fs::path& copy) {
    ProjectDocument document = ProjectDocument::open(copy);
    document.config = edits.config;
    document.scenes = edits.scenes;
    document.autoMask = edits.autoMask;
    document.sources = edits.sources;
    if (!edits.isLegacy() && document.isLegacy()) {
        document.migrateToCurrentSchema();
    }
    document.save();
    return document;
}

}  // namespace

void ProjectDocument::copyPackage(const fs::path& from, const fs::path& to, bool replacing) {
    checkCopy(from, to, replacing);
    publishCopy(stageCopy(from, to), to, replacing);
}

ProjectDocument ProjectDocument::savingEdits(const fs::path& intoCopyAt) const {
    return asSaveAs(intoCopyAt, [&] { return withEdits(*this, intoCopyAt); });
}

ProjectDocument ProjectDocument::savingCopy(const fs::path& to, bool replacing) const {
    checkCopy(path_, to, replacing);
    const fs::path staging = stageCopy(path_, to);
    asSaveAs(staging, [&] { return withEdits(*this, staging); });
    publishCopy(staging, to, replacing);
    return open(to);
}

fs::path ProjectDocument::tavrinPath(const fs::path& beside) {
    const fs::path package = PackagePath::standardized(beside);
    const std::string base = package.stem().string();
    fs::path candidate = package.parent_path() / (base + ".tavrin");
    for (int counter = 2; FileSystem::entryExists(candidate); ++counter) {
        candidate = package.parent_path() / (base + " " + std::to_string(counter) + ".tavrin");
    }
    return candidate;
}

ProjectDocument ProjectDocument::savingAsTavrinBeside() const {
    if (ProjectFormat::fromPath(path_) != ProjectFormat(ProjectFormat::dedaruVivida)) {
        throw StudioError::saveAs("already a Tavrin project");
    }
    return savingCopy(tavrinPath(path_), false);
}

}  // namespace tavrin
