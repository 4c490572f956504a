#include "TavrinCore/Session/ProjectPreview.h"

#include <algorithm>
#include <cctype>

#include <QBuffer>
#include <QByteArray>

#include "TavrinCore/Media/ProjectMedia.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Session/RenderSession.h"

namespace tavrin::ProjectPreview {

std::filesystem::path url(const std::filesystem::path& package) {
    return package / relativePath;
}

bool refreshesOnSave(const std::filesystem::path& package) {
    std::string extension = package.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".tavrin";
}

double firstMomentMs(const ProjectDocument& document) {
    if (document.scenes.empty() || document.scenes.front().slices.empty()) {
        return 0;
    }
    return document.scenes.front().slices.front().sourceStartMs;
}

void render(const std::filesystem::path& package) {
    auto document = std::make_shared<ProjectDocument>(ProjectDocument::open(package));
    ProjectMedia media = ProjectMedia::prepare(*document, true);
    RenderSession session(document, std::move(media));
    write(session.renderStill(firstMomentMs(*document), outputHeight), package);
}

void write(const QImage& image, const std::filesystem::path& package) {
    const std::filesystem::path target = url(package);
    std::filesystem::create_directories(target.parent_path());
    writePNG(image, target);
}

void writePNG(const QImage& image, const std::filesystem::path& file) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        throw AtomicFileError("The picture for " + file.string() + " couldn't be encoded as PNG.");
    }
    AtomicFile::write(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace tavrin::ProjectPreview
