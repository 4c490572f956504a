#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// The kinds of project package. A package's kind is decided by its path extension alone, compared without
// regard to letter case; the marker file is written but never read back.
class ProjectFormat {
public:
    enum Kind { tavrin, dedaruVivida };

    static constexpr std::string_view markerFileName = "tavrin.json";
    // The marker's version of a project without clip sources, and of one with them.
    static constexpr int formatVersion = 1;
    static constexpr int clipsFormatVersion = 2;

    constexpr ProjectFormat(Kind kind) : kind_(kind) {}

    // The kinds the open panel accepts, own packages first.
    static constexpr std::array<Kind, 2> allCases() { return {tavrin, dedaruVivida}; }

    // The kind whose raw value is exactly the text.
    static std::optional<ProjectFormat> fromRawValue(std::string_view text);
    // The kind of a package from its path extension in any letter case.
    static std::optional<ProjectFormat> fromPath(const std::filesystem::path& path);
    static bool isProject(const std::filesystem::path& path) { return fromPath(path).has_value(); }
    static bool isOwnPackage(const std::filesystem::path& path);

    // The path extension without the dot.
    std::string_view rawValue() const { return kind_ == tavrin ? "tavrin" : "dedaruvivida"; }
    std::string_view pathExtension() const { return rawValue(); }
    Kind kind() const { return kind_; }

    // folder/name.tavrin, or with " 2", " 3", ... after the name, the first that no package of either kind takes.
    // Creates nothing; the name is used as given.
    static std::filesystem::path newPackagePath(std::string_view name, const std::filesystem::path& folder);

    // Writes {"formatVersion": n} to the package's marker file atomically. Throws AtomicFileError.
    static void writeMarker(const std::filesystem::path& package, int formatVersion);

    bool operator==(const ProjectFormat&) const = default;

private:
    Kind kind_;
};

}  // namespace tavrin
