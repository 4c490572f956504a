#include "TavrinCore/Sharing/UploadProgressDelegate.h"

namespace tavrin {

void UploadProgressDelegate::didSendBodyData(std::int64_t, std::int64_t totalBytesSent,
                                             std::int64_t totalBytesExpectedToSend) const {
    if (totalBytesExpectedToSend <= 0 || !onProgress_) {
        return;
    }
    onProgress_(static_cast<double>(totalBytesSent) / static_cast<double>(totalBytesExpectedToSend));
}

}  // namespace tavrin
