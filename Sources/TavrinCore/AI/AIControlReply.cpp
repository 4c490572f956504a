#include "TavrinCore/AI/AIControlReply.h"

namespace tavrin {

AIControlReply AIControlReply::failure(std::string message) {
    AIControlReply reply;
    reply.message = std::move(message);
    return reply;
}

}  // namespace tavrin
