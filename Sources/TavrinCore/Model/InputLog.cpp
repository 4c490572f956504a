#include "TavrinCore/Model/InputLog.h"

namespace tavrin {

JSONTree InputLog::parse(std::string_view bytes) {
    try {
        return JSONTree::parse(bytes);
    } catch (const JSONParseError& error) {
        // The parser quotes the last characters it read; keep only the description before that quote.
        std::string message = error.message();
        if (const auto quote = message.find("; last read"); quote != std::string::npos) {
            message.erase(quote);
        }
        throw JSONParseError(std::move(message), error.byteOffset());
    }
}

}  // namespace tavrin
