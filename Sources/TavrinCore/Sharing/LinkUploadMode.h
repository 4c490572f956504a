#pragma once

#include <map>
#include <mutex>
#include <string>

namespace tavrin {

class ShareClient;

// How a video reaches its link: streamed in parts while it is exported, or uploaded once the file is finished.
enum class LinkUploadMode { streaming, sized };

namespace LinkUploadModes {

// Streaming when the client's service says it accepts streaming uploads. A positive answer is remembered per
// service address for the life of the process; a refusal or a failure is not, so the next call asks again.
// Never fails.
LinkUploadMode choose(const ShareClient& client);
// Forgets every remembered answer.
void reset();

}  // namespace LinkUploadModes

}  // namespace tavrin
