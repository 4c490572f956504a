#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TavrinCore/AI/MCP/JSONValue.h"

namespace tavrin {

// The MCP tool catalogue: the twenty tools in their fixed order with their descriptions and input schemas, and the
// builders and shared pieces the schemas are made of. Every value is built once on first use and never changes.
namespace AIToolSchemas {

struct Entry {
    std::string name;
    std::string description;
    JSONValue schema;
};

const std::vector<Entry>& all();
// The project edit operations, in the order of the edit item schemas.
const std::vector<std::string>& editOps();

// {"type": type, "description": description}
JSONValue prop(std::string_view type, std::string_view description);
// {"type": type, "enum": values, "description": description}
JSONValue enumProp(std::string_view type, JSONValue::Array values, std::string_view description);
// {"type": "object", "properties": …, "required": … (only when not empty), "description": … (only when given)}
JSONValue object(std::vector<std::pair<std::string, JSONValue>> properties, std::vector<std::string> required,
                 std::optional<std::string> description = std::nullopt);

// The export formats the per-format texts name.
enum class ExportFormat { mp4, gif };
// "mp4: 720, 1080 or 2160 (default 1080). gif: 480, 720 or 1080 (default 720)."
std::string perFormat(const std::function<std::vector<std::int64_t>(ExportFormat)>& values, std::int64_t mp4Default,
                      std::int64_t gifDefault);
// The output heights and frame rates offered per export format.
std::vector<std::int64_t> exportHeights(ExportFormat format);
std::vector<std::int64_t> exportFrameRates(ExportFormat format);

const JSONValue& recordTargetSchema();
const JSONValue& projectProp();
const JSONValue& sessionProp();
const JSONValue& stepSchema();
const std::vector<JSONValue>& editItemSchemas();

}  // namespace AIToolSchemas

}  // namespace tavrin
