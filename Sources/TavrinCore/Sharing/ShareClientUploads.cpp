#include <algorithm>
#include <chrono>

#include "TavrinCore/Platform/FileSystem.h"
#include "TavrinCore/Sharing/PartProgress.h"
#include "TavrinCore/Sharing/ShareClient.h"
#include "TavrinCore/Sharing/TaskGroup.h"
#include "TavrinCore/Sharing/UploadProgressDelegate.h"

// The uploads to the pre-signed storage addresses that the share service's replies hand out.

namespace tavrin {

namespace {

constexpr double fileTimeoutSeconds = 1200;
constexpr double blockTimeoutSeconds = 300;
constexpr int attemptsPerPart = 3;

// What the storage's answer to a PUT means; the body is never read.
void checkUploadStatus(long status) {
    if (status == 0) {
        throw ShareError::server(0);
    }
    if (status == 403) {
        throw ShareError::uploadExpired();
    }
    if (status < 200 || status > 299) {
        throw ShareError::server(status);
    }
}

bool isTransient(const ShareError& error) {
    return error.errorCase() == ShareError::Case::offline ||
           (error.errorCase() == ShareError::Case::server && (error.code() == 0 || error.code() >= 500));
}

std::function<void(std::int64_t, std::int64_t)> fractionReporter(const ShareClient::Progress& progress) {
    if (!progress) {
        return {};
    }
    return [delegate = UploadProgressDelegate(progress)](std::int64_t sent, std::int64_t expected) {
        delegate.didSendBodyData(0, sent, expected);
    };
}

}  // namespace

HTTPResponse ShareClient::put(const std::string& url, HTTPRequest::Body body, const std::string* contentType,
                              double timeoutSeconds, std::function<void(std::int64_t, std::int64_t)> onSent,
                              std::stop_token stop) const {
    HTTPRequest request;
    request.method = "PUT";
    request.url = url;
    // The address authorises the upload: none of the service's headers, and no "Accept" of the library's own.
    request.headers.emplace_back("Accept", "");
    if (contentType != nullptr) {
        request.headers.emplace_back("Content-Type", *contentType);
    }
    request.body = std::move(body);
    request.timeoutSeconds = timeoutSeconds;
    request.onSent = std::move(onSent);
    return perform(request, stop);
}

void ShareClient::uploadFile(const std::filesystem::path& file, const std::string& url,
                             const std::string& contentType, const Progress& progress, std::stop_token stop) const {
    const HTTPResponse response =
        put(url, HTTPRequest::FileRange{file, 0, std::nullopt}, &contentType, fileTimeoutSeconds,
            fractionReporter(progress), stop);
    checkUploadStatus(response.status);
    if (progress) {
        progress(1.0);
    }
}

void ShareClient::uploadData(std::string data, const std::string& url, const std::string& contentType,
                             const Progress& progress, std::stop_token stop) const {
    const HTTPResponse response = put(url, std::make_shared<const std::string>(std::move(data)), &contentType,
                                      blockTimeoutSeconds, fractionReporter(progress), stop);
    checkUploadStatus(response.status);
    if (progress) {
        progress(1.0);
    }
}

std::string ShareClient::putPart(const HTTPRequest::Body& body, const std::string& url,
                                 const std::function<void(std::int64_t)>& sent, std::stop_token stop) const {
    std::function<void(std::int64_t, std::int64_t)> onSent;
    if (sent) {
        onSent = [&sent](std::int64_t bytes, std::int64_t expected) {
            if (expected > 0) {
                sent(bytes);
            }
        };
    }
    const HTTPResponse response = put(url, body, nullptr, blockTimeoutSeconds, onSent, stop);
    checkUploadStatus(response.status);
    if (auto etag = response.header("ETag")) {
        return *etag;
    }
    throw ShareError::server(response.status);
}

std::vector<UploadedPart> ShareClient::uploadParts(const std::filesystem::path& file, const UploadParts& parts,
                                                   const Progress& progress, std::stop_token stop) const {
    std::error_code sizeError;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(file, sizeError));
    if (sizeError) {
        throw FileSystemError("read", file, sizeError);
    }
    // One address per part, or the file would be stored short.
    const std::int64_t needed = size == 0 ? 0 : parts.partSize > 0 ? (size + parts.partSize - 1) / parts.partSize : -1;
    if (needed != static_cast<std::int64_t>(parts.urls.size())) {
        throw ShareError::server(200);
    }

    PartProgress tracker(size, progress);
    const auto uploadPart = [&](std::size_t index, std::stop_token partStop) {
        const auto i = static_cast<std::int64_t>(index);
        const std::int64_t offset = i * parts.partSize;
        const HTTPRequest::FileRange range{file, offset, std::min(parts.partSize, size - offset)};
        for (int attempt = 1;; ++attempt) {
            tracker.report(i, 0);
            try {
                const std::string etag =
                    putPart(range, parts.urls[index], [&](std::int64_t bytes) { tracker.report(i, bytes); }, partStop);
                return UploadedPart{i + 1, etag};
            } catch (const ShareError& error) {
                if (attempt >= attemptsPerPart || !isTransient(error)) {
                    throw;
                }
            }
            if (!waitUnlessStopped(std::chrono::seconds(attempt), partStop)) {
                throw ShareCancelled();
            }
        }
    };

    std::vector<UploadedPart> results;
    {
        TaskGroup<UploadedPart> group(stop);
        std::size_t started = 0;
        const auto startNext = [&] {
            const std::size_t index = started++;
            group.start([&uploadPart, index](std::stop_token partStop) { return uploadPart(index, partStop); });
        };
        while (started < parts.urls.size() && started < static_cast<std::size_t>(concurrentParts)) {
            startNext();
        }
        while (auto part = group.next()) {
            results.push_back(std::move(*part));
            if (started < parts.urls.size()) {
                startNext();
            }
        }
    }
    if (progress) {
        progress(1.0);
    }
    std::sort(results.begin(), results.end(),
              [](const UploadedPart& a, const UploadedPart& b) { return a.partNumber < b.partNumber; });
    return results;
}

}  // namespace tavrin
