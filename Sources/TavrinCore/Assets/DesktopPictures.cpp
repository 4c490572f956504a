#include "TavrinCore/Assets/DesktopPictures.h"

#include <QFile>
#include <QSettings>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <set>
#include <system_error>

#include "TavrinCore/Assets/ImageSource.h"
#include "TavrinCore/Foundation/JSONCoding.h"
#include "TavrinCore/Platform/FileBytes.h"
#include "TavrinCore/Platform/FolderListing.h"
#include "TavrinCore/Platform/UserFolders.h"

namespace tavrin {

namespace {

namespace fs = std::filesystem;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool isFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

fs::path resolved(const fs::path& path) {
    std::error_code error;
    auto result = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : result;
}

std::optional<fs::path> firstExisting(const fs::path& folder, const std::string& base,
                                      std::initializer_list<const char*> extensions) {
    for (const char* extension : extensions) {
        auto candidate = folder / (base + extension);
        if (isFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<fs::path> thumbnailBeside(const fs::path& folder, const std::string& base) {
    return firstExisting(folder / ".thumbnails", base, {".heic", ".jpg", ".png"});
}

// The picture with the largest "WIDTHxHEIGHT" name in a package's image folder, else its first picture.
std::optional<fs::path> largestImage(const fs::path& folder) {
    std::optional<fs::path> best;
    long long bestArea = -1;
    for (const auto& name : FolderListing::sortedNames(folder)) {
        if (!DesktopPictures::isPicture(name) || !isFile(folder / name)) {
            continue;
        }
        long long width = 0;
        long long height = 0;
        long long area = 0;
        if (std::sscanf(name.c_str(), "%lldx%lld", &width, &height) == 2 && width > 0 && height > 0) {
            area = width * height;
        }
        if (area > bestArea) {
            bestArea = area;
            best = folder / name;
        }
    }
    return best;
}

struct Properties {
    std::map<fs::path, fs::path> darkOf;     // canonical light picture → dark picture
    std::map<fs::path, std::size_t> order;   // canonical picture → position in the system's listing
};

Properties readProperties(const std::vector<fs::path>& folders) {
    Properties properties;
    for (const auto& folder : folders) {
        for (const auto& name : FolderListing::sortedNames(folder)) {
            if (lower(fs::path(name).extension().string()) != ".xml") {
                continue;
            }
            QFile file(QString::fromStdString((folder / name).string()));
            if (!file.open(QIODevice::ReadOnly)) {
                continue;
            }
            QXmlStreamReader xml(&file);
            std::optional<fs::path> light;
            std::optional<fs::path> dark;
            bool deleted = false;
            while (!xml.atEnd()) {
                const auto token = xml.readNext();
                if (token == QXmlStreamReader::StartElement) {
                    if (xml.name() == u"wallpaper") {
                        light.reset();
                        dark.reset();
                        deleted = xml.attributes().value("deleted") == u"true";
                    } else if (xml.name() == u"filename") {
                        light = fs::path(xml.readElementText().trimmed().toStdString());
                    } else if (xml.name() == u"filename-dark") {
                        dark = fs::path(xml.readElementText().trimmed().toStdString());
                    }
                } else if (token == QXmlStreamReader::EndElement && xml.name() == u"wallpaper") {
                    if (light && !deleted && light->is_absolute()) {
                        const auto key = resolved(*light);
                        properties.order.emplace(key, properties.order.size());
                        if (dark && dark->is_absolute()) {
                            properties.darkOf.emplace(key, resolved(*dark));
                        }
                    }
                }
            }
        }
    }
    return properties;
}

class Scanner {
public:
    explicit Scanner(const DesktopPictures& config) : config_(config) {}

    std::vector<DesktopPicture> run() {
        for (const auto& root : config_.roots) {
            label_ = root.filename().string();
            visit(root, "", 0);
        }
        applyPairs();
        addDownloads();
        sort();
        return std::move(pictures_);
    }

private:
    std::string nameOf(const std::string& relative) const {
        return std::string(DesktopPictures::prefix) + label_ + "/" + relative;
    }

    void visit(const fs::path& folder, const std::string& relative, int depth) {
        for (const auto& name : FolderListing::sortedNames(folder)) {
            if (name.front() == '.') {
                continue;
            }
            const auto full = folder / name;
            const std::string path = relative.empty() ? name : relative + "/" + name;
            if (isFolder(full)) {
                if (name == DesktopPictures::solidColorsFolder) {
                    for (const auto& colour : FolderListing::sortedNames(full)) {
                        if (DesktopPictures::isPicture(colour) && isFile(full / colour)) {
                            pictures_.push_back({nameOf(path + "/" + colour), DesktopPicture::Kind::solidColor,
                                                 full / colour, full / colour, std::nullopt, false, std::nullopt});
                        }
                    }
                } else if (isFolder(full / "contents" / "images")) {
                    addPackage(full, path);
                } else if (depth < 3) {
                    visit(full, path, depth + 1);
                }
            } else if (DesktopPictures::isPicture(name) && lower(name).find("thumbnail") == std::string::npos &&
                       isFile(full)) {
                pictures_.push_back({nameOf(path), DesktopPicture::Kind::still, full,
                                     thumbnailBeside(folder, fs::path(name).stem().string()), std::nullopt, false,
                                     std::nullopt});
            }
        }
    }

    void addPackage(const fs::path& package, const std::string& path) {
        const auto image = largestImage(package / "contents" / "images");
        if (!image) {
            return;
        }
        DesktopPicture picture{nameOf(path), DesktopPicture::Kind::still, image,
                             firstExisting(package / "contents", "screenshot", {".png", ".jpg", ".jpeg"}),
                             std::nullopt, false, largestImage(package / "contents" / "images_dark")};
        pictures_.push_back(std::move(picture));
    }

    void applyPairs() {
        std::map<fs::path, std::size_t> byFile;
        for (std::size_t i = 0; i < pictures_.size(); ++i) {
            if (pictures_[i].kind == DesktopPicture::Kind::still && pictures_[i].imagePath) {
                byFile.emplace(resolved(*pictures_[i].imagePath), i);
            }
        }
        std::set<std::size_t> darkOnes;
        for (const auto& [light, dark] : properties_.darkOf) {
            const auto lit = byFile.find(light);
            if (lit == byFile.end() || !isFile(dark) || pictures_[lit->second].darkImagePath) {
                continue;
            }
            pictures_[lit->second].darkImagePath = dark;
            if (const auto shadow = byFile.find(dark); shadow != byFile.end() && shadow->second != lit->second) {
                darkOnes.insert(shadow->second);
            }
        }
        std::vector<DesktopPicture> kept;
        for (std::size_t i = 0; i < pictures_.size(); ++i) {
            if (!darkOnes.contains(i)) {
                kept.push_back(std::move(pictures_[i]));
            }
        }
        pictures_ = std::move(kept);
    }

    void addDownloads() {
        std::map<std::string, fs::path> downloaded;
        if (config_.downloadsDirectory) {
            for (const auto& name : FolderListing::sortedNames(*config_.downloadsDirectory)) {
                const auto file = *config_.downloadsDirectory / name;
                if (name.front() != '.' && name.find('#') == std::string::npos && DesktopPictures::isPicture(name) &&
                    isFile(file)) {
                    downloaded[file.stem().string()] = file;
                }
            }
        }
        auto add = [&](const std::string& stem, const std::string& assetID, bool dynamic) {
            std::optional<fs::path> image;
            if (const auto found = downloaded.find(stem); found != downloaded.end()) {
                image = found->second;
                downloaded.erase(found);
            }
            pictures_.push_back({std::string(DesktopPictures::prefix) + std::string(DesktopPictures::downloadsFolder) +
                                     "/" + stem + ".download",
                                 DesktopPicture::Kind::download, image, std::nullopt, assetID, dynamic, std::nullopt});
        };
        for (const auto& [id, entry] : config_.catalog()) {
            std::string stem = id;
            std::replace(stem.begin(), stem.end(), '/', '-');
            add(stem, id, entry.isDynamic);
        }
        const auto rest = downloaded;
        for (const auto& [stem, file] : rest) {
            add(stem, stem, isFile(DesktopPictures::framesFile(file)));
        }
    }

    void sort() {
        auto group = [](const DesktopPicture& picture) {
            if (picture.kind == DesktopPicture::Kind::solidColor) {
                return 1;
            }
            return picture.isAvailable() ? 0 : 2;
        };
        auto position = [&](const DesktopPicture& picture) {
            if (picture.imagePath) {
                if (const auto found = properties_.order.find(resolved(*picture.imagePath));
                    found != properties_.order.end()) {
                    return found->second;
                }
            }
            return std::numeric_limits<std::size_t>::max();
        };
        struct Keyed {
            int group;
            std::size_t position;
            std::string title;
            DesktopPicture picture;
        };
        std::vector<Keyed> keyed;
        for (auto& picture : pictures_) {
            keyed.push_back({group(picture), position(picture), lower(picture.title()), std::move(picture)});
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
            return std::tie(a.group, a.position, a.title) < std::tie(b.group, b.position, b.title);
        });
        pictures_.clear();
        for (auto& item : keyed) {
            pictures_.push_back(std::move(item.picture));
        }
    }

    const DesktopPictures& config_;
    Properties properties_ = readProperties(config_.propertyFolders);
    std::string label_;
    std::vector<DesktopPicture> pictures_;
};

const DesktopPictureFrames& pairFrames() {
    static const DesktopPictureFrames frames{2, 0, {{0, "Light"}, {1, "Dark"}}};
    return frames;
}

std::optional<DesktopPictureFrames> readSidecar(const fs::path& image) {
    const auto bytes = FileBytes::read(DesktopPictures::framesFile(image));
    if (!bytes) {
        return std::nullopt;
    }
    try {
        return JSONTree::decode<DesktopPictureFrames>(JSONTree::parse(*bytes));
    } catch (const TavrinError&) {
        return std::nullopt;
    }
}

}  // namespace

std::string DesktopPicture::title() const {
    const auto slash = name.rfind('/');
    std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    if (const auto dot = last.rfind('.'); dot != std::string::npos && dot > 0) {
        last.erase(dot);
    }
    return last;
}

const DesktopPictures& DesktopPictures::system() {
    static const DesktopPictures folders = [] {
        DesktopPictures value;
        value.roots = {"/usr/share/backgrounds", "/usr/share/wallpapers"};
        value.propertyFolders = {"/usr/share/gnome-background-properties"};
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Tavrin", "Tavrin");
        const auto catalog = settings.value("WallpaperCatalog").toString();
        if (!catalog.isEmpty()) {
            value.catalogFile = fs::path(catalog.toStdString());
        }
        value.downloadsDirectory = UserFolders::data() / "Wallpapers";
        return value;
    }();
    return folders;
}

bool DesktopPictures::isPicture(const fs::path& file) {
    const auto extension = lower(file.extension().string());
    return extension == ".heic" || extension == ".jpg" || extension == ".jpeg" || extension == ".png";
}

fs::path DesktopPictures::frameFile(const fs::path& image, std::int64_t frame) {
    return image.parent_path() / (image.stem().string() + "#" + std::to_string(frame) + ".jpg");
}

fs::path DesktopPictures::framesFile(const fs::path& image) {
    return image.parent_path() / (image.stem().string() + ".frames.json");
}

std::vector<DesktopPicture> DesktopPictures::scan() const { return Scanner(*this).run(); }

bool DesktopPictures::isOwnDownload(const fs::path& file) const {
    if (!downloadsDirectory) {
        return false;
    }
    auto normal = [](const fs::path& path) {
        auto text = path.lexically_normal().string();
        while (text.size() > 1 && text.back() == '/') {
            text.pop_back();
        }
        return text;
    };
    return normal(file.parent_path()) == normal(*downloadsDirectory);
}

std::optional<DesktopPictures::Source> DesktopPictures::frameSource(const DesktopPicture& picture,
                                                                std::optional<std::int64_t> frame) const {
    if (!picture.imagePath) {
        return std::nullopt;
    }
    const Source whole{*picture.imagePath, std::nullopt};
    if (!frame) {
        return whole;
    }
    if (picture.darkImagePath) {
        return pairFrames().index(frame) == 1 ? Source{*picture.darkImagePath, std::nullopt} : whole;
    }
    if (isOwnDownload(*picture.imagePath)) {
        const auto frames = readSidecar(*picture.imagePath);
        if (!frames) {
            return whole;
        }
        const auto selected = frames->index(frame);
        if (selected != frames->primary) {
            if (auto file = frameFile(*picture.imagePath, selected); isFile(file)) {
                return Source{file, std::nullopt};
            }
        }
        return whole;
    }
    const auto source = ImageSource::open(*picture.imagePath);
    if (!source) {
        return whole;
    }
    const auto frames = DesktopPictureFrames::read(*source);
    const auto selected = frames.index(frame);
    if (selected == frames.primary) {
        return whole;
    }
    return Source{*picture.imagePath, static_cast<int>(selected)};
}

std::optional<DesktopPictures::Source> DesktopPictures::thumbnailSource(const DesktopPicture& picture,
                                                                    std::optional<std::int64_t> frame) const {
    std::optional<Source> plain;
    if (picture.thumbnailPath) {
        plain = Source{*picture.thumbnailPath, std::nullopt};
    } else if (picture.imagePath) {
        plain = Source{*picture.imagePath, std::nullopt};
    }
    if (!frame) {
        return plain;
    }
    const auto source = frameSource(picture, frame);
    if (!source) {
        return plain;
    }
    if (source->path == picture.imagePath && !source->index) {
        return plain ? plain : source;
    }
    return source;
}

DesktopPictureFrameState DesktopPictures::frameState(const DesktopPicture& picture) const {
    if (!picture.imagePath) {
        return DesktopPictureFrameState::single();
    }
    if (picture.darkImagePath) {
        return DesktopPictureFrameState::withFrames(pairFrames());
    }
    if (isOwnDownload(*picture.imagePath)) {
        const auto frames = readSidecar(*picture.imagePath);
        if (!frames) {
            return picture.isDynamic ? DesktopPictureFrameState::needsVariantsDownload()
                                     : DesktopPictureFrameState::single();
        }
        return frames->count >= 2 ? DesktopPictureFrameState::withFrames(*frames) : DesktopPictureFrameState::single();
    }
    const auto source = ImageSource::open(*picture.imagePath);
    if (!source) {
        return DesktopPictureFrameState::single();
    }
    auto frames = DesktopPictureFrames::read(*source);
    return frames.count > 1 ? DesktopPictureFrameState::withFrames(std::move(frames)) : DesktopPictureFrameState::single();
}

std::map<std::string, DesktopPictureCatalogEntry> DesktopPictures::catalog() const {
    if (!catalogFile) {
        return {};
    }
    return DesktopPictureCatalogEntry::load(*catalogFile);
}

}  // namespace tavrin
