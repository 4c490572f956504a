#pragma once

#include <string_view>
#include <vector>

#include "TavrinCore/Foundation/JSONCoding.h"

namespace tavrin {

// Reading the logs of a take (mouse moves, mouse clicks, key strokes, cursor records): each file is one JSON
// array of records, decoded whole.
namespace InputLog {

// Throws JSONParseError for text that is not JSON, and DecodingError when any record is malformed; no partial
// array is produced. The parse error names only the position, never the text around it, because a key log
// holds what the user typed.
JSONTree parse(std::string_view bytes);

template <class Record>
std::vector<Record> decode(std::string_view bytes) {
    return JSONTree::decode<std::vector<Record>>(parse(bytes));
}

}  // namespace InputLog

}  // namespace tavrin
