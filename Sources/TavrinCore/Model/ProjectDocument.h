#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Model/AutoMaskSettings.h"
#include "TavrinCore/Model/ClipSource.h"
#include "TavrinCore/Model/ProjectConfig.h"
#include "TavrinCore/Model/ProjectEnvelope.h"
#include "TavrinCore/Model/ProjectFormat.h"
#include "TavrinCore/Model/ProjectScene.h"
#include "TavrinCore/Model/RecordingMetadata.h"
#include "TavrinCore/Model/Slice.h"
#include "TavrinCore/Model/SourceSpans.h"

namespace tavrin {

class AssetLibrary;

// One opened project package (".tavrin", or ".dedaruvivida" in the Dedaruvivida schema): its configuration,
// scenes, clip sources and masking settings, the recording's metadata, and the payload of project.json as read,
// over which every save writes so that members no record holds survive. A document is always fully loaded; it
// has no lock and is used from one thread at a time.
class ProjectDocument {
public:
    static constexpr std::string_view currentVersion = "4.0.0";
    static constexpr std::string_view recordingFolder = "recording";

    // Loads the package. Throws FileSystemError when project.json or recording/metadata.json can't be read,
    // JSONParseError for text that is not JSON, StudioError invalidFormat for a file that is not a project or
    // holds a value that can't be written as JSON, and DecodingError for a configuration, scene or metadata
    // that does not decode. Nothing on disk changes.
    static ProjectDocument open(const std::filesystem::path& path);

    // Gives a package that holds a finished take (recording/metadata.json) its project files: project.json with
    // one scene and the configuration for new recordings, meta.json and recording-markers.json, each written
    // atomically. Then opens it, puts the automatic zooms of the recorded clicks into the first scene and, when
    // there are any, saves. Throws the first error met; files already written stay.
    static ProjectDocument create(const std::filesystem::path& at, const std::string& name,
                                  const RecordingMetadata& recording, bool hidesPrivateInfo);
    static ProjectDocument create(const std::filesystem::path& at, const std::string& name,
                                  const RecordingMetadata& recording, bool hidesPrivateInfo, AssetLibrary& assets);
    // The partial configuration new recordings start from, to be laid over the built-in defaults.
    static JSONTree newRecordingConfig(bool hidesPrivateInfo);
    static JSONTree newRecordingConfig(bool hidesPrivateInfo, const std::optional<std::string>& defaultWallpaper);

    // Keeps the previous project.json as project.json.bak, writes project.json and, for an own package with clip
    // sources, the marker with version 2; every file is replaced atomically. A failure before project.json is
    // written leaves the document and project.json as they were. Throws FileSystemError, AtomicFileError,
    // StudioError or EncodingError.
    void save();
    // The payload as the next save would write it, except for "lastSave".
    JSONTree projectJSON() const;

    // Moves a Dedaruvivida-schema document to the own schema; the next save writes the configuration and scenes
    // from the records alone. Nothing happens to an own-schema document.
    void migrateToCurrentSchema();
    // Takes over the other document's clip sources, and its schema when it is in the own schema.
    void carryClipState(const ProjectDocument& other);
    // Removes zoom, layout and mask ranges whose end is not after their start; true when any went.
    bool dropInvertedRanges();

    const std::filesystem::path& path() const { return path_; }
    const RecordingMetadata& recording() const { return recording_; }
    bool isLegacy() const { return isLegacy_; }
    bool rendersLegacyStyle() const { return rendersLegacyStyle_; }
    ProjectFormat format() const;

    // The first session of the screen recorder; null when there is none.
    const RecorderSession* displaySession() const;
    double recordingDurationMs() const;
    std::filesystem::path recordingPath() const { return path_ / recordingFolder; }
    // The clip's file or package inside this package. Throws StudioError invalidFormat for a path that leads out
    // of the package.
    std::filesystem::path pathFor(const ClipSource& source) const;
    SourceSpans sourceSpans() const;
    double sourceExtentMs() const;
    // The clip sources in which some slice starts, in the order of `sources`.
    std::vector<ClipSource> referencedSources() const;
    bool canChangeCrop() const { return !recording_.isExternalDevice(); }

    // The project's cache folder (not created): the payload's "id", "-" and the stable hash of the package path,
    // in the caches folder. Throws StudioError invalidFormat when the id could name a folder elsewhere.
    std::filesystem::path cachePath() const;
    // 64-bit FNV-1a of the UTF-8 bytes in base 36; the same on every run and machine.
    static std::string stableHash(std::string_view text);

    // --- Renaming and copying packages

    // The package file name for a project name, without its extension: control characters removed, trimmed,
    // "/" and ":" turned into "-", leading dots removed, cut at a character boundary so that name, extension and
    // `reservedBytes` more (for what a caller adds to the name) fit in 255 bytes.
    static std::string packageFileName(std::string_view name, ProjectFormat format, std::size_t reservedBytes = 0);
    // Renames the package (keeping its kind), writes the new name into project.json and gives the document
    // loaded from the new place; this document keeps its old path. Throws StudioError rename.
    ProjectDocument renamingPackage(std::string_view newName) const;
    // Copies a package of either kind into a new own package with a new id and the destination's name. The copy
    // is built beside the destination under a hidden name and only then put in place, so that an existing
    // package being replaced stays whole until the copy is complete. Throws StudioError saveAs.
    static void copyPackage(const std::filesystem::path& from, const std::filesystem::path& to, bool replacing);
    // Loads a package copy, gives it this document's configuration, scenes, masking settings and clip sources and
    // saves it. The copy's folder is removed when this fails.
    ProjectDocument savingEdits(const std::filesystem::path& intoCopyAt) const;
    // A copy of this package holding this document's edits. With replacing, an existing package at the
    // destination is swapped out only once the copy and its edits are complete.
    ProjectDocument savingCopy(const std::filesystem::path& to, bool replacing) const;
    // folder/name.tavrin beside the package, or with " 2", " 3", ... after the name, the first that is free.
    static std::filesystem::path tavrinPath(const std::filesystem::path& beside);
    // A Dedaruvivida package saved as an own package beside it; the Dedaruvivida package stays untouched.
    ProjectDocument savingAsTavrinBeside() const;

    std::string name;
    ProjectConfig config;
    std::vector<ProjectScene> scenes;
    std::vector<ClipSource> sources;
    AutoMaskSettings autoMask;

private:
    ProjectDocument() = default;

    JSONTree configOver(const JSONTree* stored) const;
    JSONTree withAutoMask(JSONTree configTree) const;
    std::vector<ProjectScene> scenesToSave() const;

    std::filesystem::path path_;
    RecordingMetadata recording_;
    bool isLegacy_ = false;
    bool rendersLegacyStyle_ = false;
    // The configuration as opened or last saved; the Dedaruvivida extras are written where they differ from it.
    ProjectConfig loadedConfig_;
    AutoMaskSettings loadedAutoMask_;
    ProjectEnvelope raw_;
    // The stored "tavrinSources" did not decode; it is written back as read while the document has no sources.
    bool keepsUndecodedSources_ = false;
    std::map<std::string, Slice, std::less<>> implicitSlices_;
};

}  // namespace tavrin
