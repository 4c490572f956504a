#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>

#include <atomic>
#include <map>
#include <thread>

#include "AssetFixtures.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Assets/DesktopPictureDownload.h"
#include "TavrinCore/Assets/DesktopPictures.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using Failure = DesktopPictureDownload::Failure;

// A tiny HTTP/1.0 server on 127.0.0.1 serving fixed answers by path; "/slow" trickles a large body.
class LoopbackServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
    };

    LoopbackServer() {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(socket_, 8);
        socklen_t length = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        stopping_ = true;
        thread_.join();
        ::close(socket_);
    }
    void answer(const std::string& path, Answer answer) { answers_[path] = std::move(answer); }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void serve() {
        while (!stopping_) {
            pollfd waiting{socket_, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0) {
                continue;
            }
            const int client = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                respond(client);
                ::close(client);
            }
        }
    }
    void respond(int client) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd readable{client, POLLIN, 0};
            if (::poll(&readable, 1, 2000) <= 0) {
                return;
            }
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) {
                return;
            }
            request.append(buffer, static_cast<std::size_t>(n));
        }
        const auto start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        if (path == "/slow") {
            const std::string head = "HTTP/1.0 200 OK\r\nContent-Length: 100000000\r\n\r\n";
            ::send(client, head.data(), head.size(), MSG_NOSIGNAL);
            const std::string chunk(65536, 'x');
            for (int i = 0; i < 200 && !stopping_; ++i) {  // at most ~4 s
                if (::send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) {
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return;
        }
        const auto found = answers_.find(path);
        const Answer answer = found == answers_.end() ? Answer{404, "not here"} : found->second;
        const std::string reply = "HTTP/1.0 " + std::to_string(answer.status) +
                                  " Whatever\r\nContent-Length: " + std::to_string(answer.body.size()) + "\r\n\r\n" +
                                  answer.body;
        ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::map<std::string, Answer> answers_;
    std::thread thread_;
};

struct ZipEntry {
    std::string name;
    std::string bytes;
    bool symlink = false;
};

std::string zip(const std::vector<ZipEntry>& entries) {
    std::vector<char> buffer(16 << 20);
    std::size_t used = 0;
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_open_memory(writer, buffer.data(), buffer.size(), &used);
    for (const auto& item : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.name.c_str());
        if (item.symlink) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, item.bytes.c_str());
            archive_entry_set_perm(entry, 0777);
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_entry_set_size(entry, static_cast<la_int64_t>(item.bytes.size()));
        }
        archive_write_header(writer, entry);
        if (!item.symlink) {
            archive_write_data(writer, item.bytes.data(), item.bytes.size());
        }
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return std::string(buffer.data(), used);
}

std::string encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

std::string sha256(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toStdString();
}

std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> result;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        result.push_back(entry.path().filename().string());
    }
    std::sort(result.begin(), result.end());
    return result;
}

TEST(DesktopPictureCatalog, ReadsEntries) {
    const auto entries = DesktopPictureCatalogEntry::parse(R"(<plist><dict><key>Assets</key><array>
      <dict><key>DesktopPictureID</key><string>Sky</string><key>__BaseURL</key><string>https://pictures.test/a/</string>
        <key>__RelativePath</key><string>b/Sky.zip</string><key>_Measurement</key><data>AAE=</data>
        <key>_ContentVersion</key><integer>3</integer><key>_DownloadSize</key><integer>77</integer>
        <key>isDynamic</key><true/></dict>
      <dict><key>DesktopPictureID</key><string>Sky</string><key>__BaseURL</key><string>https://pictures.test</string>
        <key>__RelativePath</key><string>old.zip</string><key>_Measurement</key><data>AAE=</data>
        <key>_ContentVersion</key><integer>2</integer></dict>
      <dict><key>DesktopPictureID</key><string>Sea</string><key>__BaseURL</key><string>https://pictures.test</string>
        <key>__RelativePath</key><string>sea1.zip</string><key>_Measurement</key><data>AAE=</data></dict>
      <dict><key>DesktopPictureID</key><string>Sea</string><key>__BaseURL</key><string>https://pictures.test</string>
        <key>__RelativePath</key><string>sea2.zip</string><key>_Measurement</key><data>AAE=</data></dict>
      <dict><key>DesktopPictureID</key><string>Old</string><key>__BaseURL</key><string>https://pictures.test</string>
        <key>__RelativePath</key><string>x.zip</string><key>_Measurement</key><data>AAE=</data>
        <key>_MeasurementAlgorithm</key><string>SHA-1</string></dict>
      <dict><key>DesktopPictureID</key><string>Bad</string><key>__BaseURL</key><string>not a url</string>
        <key>__RelativePath</key><string>x.zip</string><key>_Measurement</key><data>AAE=</data></dict>
    </array></dict></plist>)");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at("Sky"), (DesktopPictureCatalogEntry{"Sky", "https://pictures.test/a/b/Sky.zip", 77,
                                                           std::string("\x00\x01", 2), true}));
    EXPECT_EQ(entries.at("Sea").url, "https://pictures.test/sea2.zip") << "equal versions: the later wins";
    EXPECT_EQ(entries.at("Sea").size, 0);
    EXPECT_TRUE(DesktopPictureCatalogEntry::parse("<plist><dict/></plist>").empty());
    EXPECT_TRUE(DesktopPictureCatalogEntry::parse("garbage").empty());
}

class WallpaperDownloadTest : public ::testing::Test {
protected:
    DesktopPictureCatalogEntry serve(const std::string& id, const std::string& archive, int status = 200,
                                   std::optional<std::string> digest = std::nullopt) {
        server.answer("/" + id + ".zip", {status, archive});
        return {id, server.url("/" + id + ".zip"), 0, digest.value_or(sha256(archive)), false};
    }
    Failure::Kind failureOf(const DesktopPictureCatalogEntry& entry, std::string* message = nullptr) {
        try {
            DesktopPictureDownload::download(entry, folder / "Wallpapers", {});
        } catch (const Failure& failure) {
            if (message) {
                *message = failure.what();
            }
            return failure.kind();
        }
        ADD_FAILURE() << "no failure";
        return Failure::Kind::network;
    }
    LoopbackServer server;
    testing::TemporaryDirectory folder;
};

TEST_F(WallpaperDownloadTest, SavesASmallPictureUnchanged) {
    const std::string picture = encoded(testing::flatImage(40, 20, Qt::red), "PNG");
    const auto entry = serve("Sky", zip({{"AssetData/notes.txt", "x"},
                                         {"AssetData/b.heic", "not used"},
                                         {"AssetData/a.PNG", picture}}));
    std::vector<double> progress;
    const auto saved = DesktopPictureDownload::download(entry, folder / "Wallpapers",
                                                      [&](double fraction) { progress.push_back(fraction); });
    EXPECT_EQ(saved, folder / "Wallpapers/Sky.PNG");
    EXPECT_EQ(testing::readFile(saved), picture);
    EXPECT_EQ(names(folder / "Wallpapers"), std::vector<std::string>{"Sky.PNG"}) << "no temporary item is left";
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
}

TEST_F(WallpaperDownloadTest, StoresDynamicPicturesWithTheirFrames) {
    testing::writeHEIF(folder / "dynamic.heic",
                       {testing::flatImage(16, 16, Qt::red), testing::flatImage(16, 16, Qt::green),
                        testing::flatImage(16, 16, Qt::blue)},
                       0);
    auto entry = serve("com/sky", zip({{"AssetData/dynamic.heic", testing::readFile(folder / "dynamic.heic")}}));
    const auto saved = DesktopPictureDownload::download(entry, folder / "Wallpapers", {});
    EXPECT_EQ(saved, folder / "Wallpapers/com-sky.jpg");
    EXPECT_EQ(names(folder / "Wallpapers"),
              (std::vector<std::string>{"com-sky#1.jpg", "com-sky#2.jpg", "com-sky.frames.json", "com-sky.jpg"}));
    DesktopPictures desktop;
    desktop.downloadsDirectory = folder / "Wallpapers";
    const DesktopPicture picture{"desktop/Downloads/com-sky.download", DesktopPicture::Kind::download, saved, {}, "com/sky",
                               true, {}};
    EXPECT_EQ(desktop.frameState(picture).frames.count, 3);
}

TEST_F(WallpaperDownloadTest, Failures) {
    std::string message;
    EXPECT_EQ(failureOf(serve("Gone", "", 404), &message), Failure::Kind::http);
    EXPECT_EQ(message, "The server answered 404.");
    EXPECT_EQ(failureOf(serve("Wrong", zip({{"AssetData/a.png", "x"}}), 200, sha256("other")), &message),
              Failure::Kind::checksum);
    EXPECT_EQ(message, "The downloaded file didn't match the catalogue's checksum.");
    EXPECT_EQ(failureOf(serve("Empty", zip({{"AssetData/Info.plist", "<plist/>"}, {"AssetData/read.txt", "x"}})),
                        &message),
              Failure::Kind::noImage);
    EXPECT_EQ(message, "The download didn't contain a picture.");
    EXPECT_EQ(failureOf(serve("Broken", "this is no zip")), Failure::Kind::unzip);
    EXPECT_EQ(failureOf(serve("Escape", zip({{"AssetData/../../escaped.png", "x"}})), &message), Failure::Kind::unzip);
    EXPECT_NE(message.find("leaves the download folder"), std::string::npos) << message;
    EXPECT_EQ(failureOf(serve("Link", zip({{"AssetData/a.png", "/etc/passwd", true}}))), Failure::Kind::unzip);
    EXPECT_EQ(failureOf(serve("Absolute", zip({{"/tmp/a.png", "x"}}))), Failure::Kind::unzip);
    EXPECT_FALSE(fs::exists(folder / "escaped.png"));
    EXPECT_TRUE(names(folder / "Wallpapers").empty()) << "temporary items are removed on every way out";
    EXPECT_EQ(failureOf({"Far", "http://pictures.test/a.zip", 0, "", false}), Failure::Kind::network);
}

TEST_F(WallpaperDownloadTest, CancellingStopsTheTransfer) {
    std::stop_source stop;
    const DesktopPictureCatalogEntry entry{"Slow", server.url("/slow"), 0, "", false};
    try {
        DesktopPictureDownload::download(entry, folder / "Wallpapers", [&](double) { stop.request_stop(); },
                                       stop.get_token());
        ADD_FAILURE() << "finished";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), Failure::Kind::cancelled);
    }
    EXPECT_TRUE(names(folder / "Wallpapers").empty());
}

}  // namespace
}  // namespace tavrin
