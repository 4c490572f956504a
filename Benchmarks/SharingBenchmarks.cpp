// Upload throughput to the reference share service on loopback: a finished file in parallel parts and in one PUT
// through the share client, against a plain libcurl PUT of the same file to the same service.

#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "Support/ShareService.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Sharing/ShareClient.h"

namespace {

namespace fs = std::filesystem;
using tavrin::JSONTree;
using tavrin::ShareClient;
using tavrin::testing::ShareService;

constexpr std::int64_t fileBytes = 256LL << 20;

struct UploadFixture {
    tavrin::testing::TemporaryDirectory folder;
    fs::path file = folder / "movie.mp4";
    ShareClient client{ShareService::shared().endpoint(), std::string("bench-key")};

    UploadFixture() {
        ShareService::shared().reset();
        ShareService::shared().configure(JSONTree::parse(
            R"({"apiKeys": ["bench-key"], "quotaBytes": 1000000000000, "dailyLimit": 1000000, "partSize": 16777216})"));
        std::ofstream out(file, std::ios::binary);
        std::mt19937_64 random(11);
        std::vector<std::uint64_t> block(1 << 17);
        for (std::int64_t written = 0; written < fileBytes; written += static_cast<std::int64_t>(block.size() * 8)) {
            for (auto& word : block) {
                word = random();
            }
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
        }
    }

    // A new link and its upload addresses; as parts when asked.
    std::pair<tavrin::CreatedLink, tavrin::UploadURLs> addresses(bool parts) {
        auto link = client.createLink("Benchmark", 1000);
        auto urls = client.requestUploads(link.id, link.deleteToken, 1920, 1080, 1000, parts ? fileBytes : 10, 1);
        return {std::move(link), std::move(urls)};
    }
};

UploadFixture& fixture() {
    static UploadFixture shared;
    return shared;
}

template <class Upload>
void measure(benchmark::State& state, bool parts, Upload upload) {
    auto& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        auto [link, urls] = f.addresses(parts);
        state.ResumeTiming();
        upload(f, urls);
        state.PauseTiming();
        f.client.deleteLink(link.id, link.deleteToken);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * fileBytes);
}

void BM_ShareUploadParts(benchmark::State& state) {
    measure(state, true, [](UploadFixture& f, const tavrin::UploadURLs& urls) {
        auto uploaded = f.client.uploadParts(f.file, *urls.videoParts, [](double) {});
        benchmark::DoNotOptimize(uploaded);
    });
}
BENCHMARK(BM_ShareUploadParts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ShareUploadFile(benchmark::State& state) {
    measure(state, false, [](UploadFixture& f, const tavrin::UploadURLs& urls) {
        f.client.uploadFile(f.file, *urls.videoUploadUrl, "video/mp4", [](double) {});
    });
}
BENCHMARK(BM_ShareUploadFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The reference: one PUT of the file with libcurl's own defaults for reading it.
void BM_PlainCurlUpload(benchmark::State& state) {
    measure(state, false, [](UploadFixture& f, const tavrin::UploadURLs& urls) {
        std::FILE* file = std::fopen(f.file.c_str(), "rb");
        CURL* curl = curl_easy_init();
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: video/mp4");
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_URL, urls.videoUploadUrl->c_str());
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READDATA, file);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(fileBytes));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char*, std::size_t size, std::size_t count, void*) {
            return size * count;
        });
        const CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        std::fclose(file);
        if (code != CURLE_OK || status != 200) {
            std::fprintf(stderr, "plain upload failed: %d %ld\n", static_cast<int>(code), status);
        }
    });
}
BENCHMARK(BM_PlainCurlUpload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
