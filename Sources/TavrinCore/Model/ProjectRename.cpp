// Renaming a project's package.

#include <QString>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <system_error>

#include "TavrinCore/Foundation/StudioError.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Platform/FileSystem.h"
#include "TavrinCore/Platform/PackagePath.h"

namespace fs = std::filesystem;

namespace tavrin {

namespace {

constexpr std::size_t maximumFileNameBytes = 255;

QString trimmed(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
}

std::optional<fs::path> cachePathOf(const ProjectDocument& document) {
    try {
        return document.cachePath();
    } catch (const StudioError&) {
        return std::nullopt;
    }
}

void move(const fs::path& from, const fs::path& to) {
    try {
        FileSystem::moveWithoutReplacing(from, to);
    } catch (const FileSystemError& error) {
        throw StudioError::rename(error.code().message());
    }
}

}  // namespace

std::string ProjectDocument::packageFileName(std::string_view name, ProjectFormat format, std::size_t reservedBytes) {
    QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    text.removeIf([](QChar character) { return character.category() == QChar::Other_Control; });
    text = text.trimmed();
    text.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'));
    while (text.startsWith(QLatin1Char('.'))) {
        text.remove(0, 1);
    }
    const std::size_t used = 1 + format.pathExtension().size() + reservedBytes;
    const std::size_t limit = used < maximumFileNameBytes ? maximumFileNameBytes - used : 0;
    std::string bytes = text.toStdString();
    if (bytes.size() > limit) {
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
        graphemes.toEnd();
        while (bytes.size() > limit) {
            const qsizetype boundary = graphemes.toPreviousBoundary();
            text.truncate(boundary);
            bytes = text.toStdString();
        }
    }
    return bytes;
}

ProjectDocument ProjectDocument::renamingPackage(std::string_view newName) const {
    const std::string displayName = trimmed(newName).toStdString();
    const ProjectFormat kind = format();
    const std::string fileName = packageFileName(displayName, kind);
    if (displayName.empty() || fileName.empty()) {
        throw StudioError::rename("the name is empty");
    }
    const fs::path package = PackagePath::standardized(path_);
    const fs::path target = package.parent_path() / (fileName + "." + std::string(kind.pathExtension()));
    const auto oldCache = cachePathOf(*this);

    if (target != package && FileSystem::entryExists(target)) {
        std::error_code error;
        // On a file system that ignores letter case the target is this package under another spelling; on one
        // that does not, it is another package.
        if (!fs::equivalent(target, package, error)) {
            throw StudioError::rename("a project named “" + fileName + "” already exists");
        }
        const fs::path temporary =
            package.parent_path() / ("." + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString() +
                                     "." + std::string(kind.pathExtension()));
        move(package, temporary);
        try {
            move(temporary, target);
        } catch (const StudioError&) {
            std::error_code ignored;
            fs::rename(temporary, package, ignored);
            throw;
        }
    } else if (target != package) {
        move(package, target);
    }

    ProjectEnvelope::rewrite(target, [&](JSONTree& payload) { payload["name"] = displayName; });
    ProjectDocument renamed = open(target);

    const auto newCache = cachePathOf(renamed);
    if (oldCache && newCache && *oldCache != *newCache && FileSystem::entryExists(*oldCache) &&
        !FileSystem::entryExists(*newCache)) {
        std::error_code ignored;
        fs::rename(*oldCache, *newCache, ignored);
    }
    return renamed;
}

}  // namespace tavrin
