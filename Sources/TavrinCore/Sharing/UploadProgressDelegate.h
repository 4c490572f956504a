#pragma once

#include <cstdint>
#include <functional>

namespace tavrin {

// Turns one transfer's reports of body bytes sent into the fraction sent. Made anew for every transfer; its callback
// runs on the session's thread.
class UploadProgressDelegate {
public:
    explicit UploadProgressDelegate(std::function<void(double fraction)> onProgress)
        : onProgress_(std::move(onProgress)) {}

    // The bytes sent since the last report, so far and expected in all. Reports nothing while the size is unknown
    // (0 or less); the fraction is passed on as it is, above 1 too.
    void didSendBodyData(std::int64_t bytesSent, std::int64_t totalBytesSent,
                         std::int64_t totalBytesExpectedToSend) const;

private:
    std::function<void(double)> onProgress_;
};

}  // namespace tavrin
