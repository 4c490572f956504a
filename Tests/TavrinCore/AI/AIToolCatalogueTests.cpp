// The tool catalogue against the readers of the tools' arguments: every property a tool's schema declares is read,
// and what the readers read is what the schema declares. A renamed argument on either side fails here, where the
// catalogue's golden file alone would follow the rename.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "TavrinCore/AI/AIStartRequest.h"
#include "TavrinCore/AI/AIToolSchemas.h"
#include "TavrinCore/AI/AITutorialArgs.h"

namespace tavrin {
namespace {

// A property's place in the arguments: "steps[].action.kind" is the kind of the action of every step.
struct Segment {
    std::string name;
    bool items = false;  // the property is an array; the rest of the path is inside its elements
};
using Path = std::vector<Segment>;

std::string text(const Path& path) {
    std::string result;
    for (const Segment& segment : path) {
        result += (result.empty() ? "" : ".") + segment.name + (segment.items ? "[]" : "");
    }
    return result;
}

JSONValue withoutDescription(JSONValue schema) {
    if (auto* object = schema.object()) {
        object->erase("description");
    }
    return schema;
}

// A step given in the form tavrin_submit_script takes is read by the script's own reader; its members are checked
// there, under "steps".
bool isStep(const JSONValue& schema) {
    return withoutDescription(schema) == AIToolSchemas::stepSchema();
}

// The schema of the property a member of an object stands for: absent when the schema does not declare it.
const JSONValue* property(const JSONValue& schema, const std::string& name) {
    const JSONValue* properties = schema["properties"];
    return properties != nullptr ? (*properties)[name] : nullptr;
}

// The schema of the elements of an array property whose elements are objects.
const JSONValue* objectItems(const JSONValue& schema) {
    const JSONValue* items = schema["items"];
    return items != nullptr && (*items)["properties"] != nullptr ? items : nullptr;
}

// Every property a schema declares, nested ones included.
void declared(const JSONValue& schema, const Path& prefix, std::set<std::string>& paths) {
    const JSONValue* properties = schema["properties"];
    if (properties == nullptr || properties->object() == nullptr) {
        return;
    }
    for (const auto& [name, member] : *properties->object()) {
        Path path = prefix;
        path.push_back({name});
        paths.insert(text(path));
        if (const JSONValue* items = objectItems(member)) {
            path.back().items = true;
            declared(*items, path, paths);
        } else if (!isStep(member)) {
            declared(member, path, paths);
        }
    }
}

// Every member an argument document gives, walked as far as the schema declares members.
void present(const JSONValue& document, const JSONValue* schema, const Path& prefix, std::set<std::string>& paths) {
    if (document.object() == nullptr) {
        return;
    }
    for (const auto& [name, value] : *document.object()) {
        Path path = prefix;
        path.push_back({name});
        paths.insert(text(path));
        const JSONValue* member = schema != nullptr ? property(*schema, name) : nullptr;
        if (member == nullptr || isStep(*member)) {
            continue;
        }
        if (const JSONValue* items = objectItems(*member); items != nullptr && value.array() != nullptr) {
            path.back().items = true;
            for (const JSONValue& element : *value.array()) {
                present(element, items, path, paths);
            }
        } else {
            present(value, member, path, paths);
        }
    }
}

// The schema of the property at a path.
const JSONValue* schemaAt(const JSONValue& schema, const Path& path) {
    const JSONValue* at = &schema;
    for (const Segment& segment : path) {
        at = property(*at, segment.name);
        if (at == nullptr) {
            return nullptr;
        }
        if (segment.items) {
            at = objectItems(*at);
        }
    }
    return at;
}

// A value of another type than the property's.
JSONValue wrongValue(const JSONValue& schema) {
    const JSONValue* type = schema["type"];
    const bool isText = type != nullptr && *type == JSONValue("string");
    return isText ? JSONValue(5) : JSONValue("wrong");
}

// The document with the value at the path replaced (in the first array element that has it); absent when the
// document does not give that property.
std::optional<JSONValue> replaced(const JSONValue& document, const Path& path, std::size_t at, const JSONValue& value) {
    const JSONValue::Object* object = document.object();
    if (object == nullptr || !object->contains(path[at].name)) {
        return std::nullopt;
    }
    JSONValue copy = document;
    JSONValue& member = (*copy.object())[path[at].name];
    if (at + 1 == path.size()) {
        member = value;
        return copy;
    }
    if (path[at].items) {
        if (member.array() == nullptr) {
            return std::nullopt;
        }
        JSONValue::Array elements = *member.array();
        for (JSONValue& element : elements) {
            if (auto changed = replaced(element, path, at + 1, value)) {
                element = std::move(*changed);
                member = JSONValue(std::move(elements));
                return copy;
            }
        }
        return std::nullopt;
    }
    auto changed = replaced(member, path, at + 1, value);
    if (!changed) {
        return std::nullopt;
    }
    member = std::move(*changed);
    return copy;
}

Path parse(const std::string& text) {
    Path path;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('.', start), text.size());
        std::string name = text.substr(start, end - start);
        const bool items = name.ends_with("[]");
        if (items) {
            name.resize(name.size() - 2);
        }
        path.push_back({name, items});
        start = end + 1;
    }
    return path;
}

std::string refusal(const std::function<void(const JSONValue&)>& read, const JSONValue& arguments) {
    try {
        read(arguments);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(accepted)";
}

// How the handler of a tool reads its arguments, and argument documents that give every declared property between
// them, each valid.
struct Reading {
    std::string tool;
    std::function<void(const JSONValue&)> read;
    std::vector<std::string> documents;
    // Declared properties the tool's handler reads itself, with no reader of its own.
    std::set<std::string> readByHandler = {};
};

const std::string session = R"("session":"0F8E2B6A-5C1D-4E7F-9A3B-2C4D6E8F0A1B")";
const std::string step = R"({"id":"s9","action":{"kind":"key","combo":"escape"},"narration":"Close it."})";

const std::string scriptArguments = R"({
    "app_bundle_id": "com.example.Notes", "app_name": "Notes", "language": "en", "output": "video",
    "summary": {"title": "Make a note", "line": "Notes keeps it."},
    "steps": [
        {"id": "s1", "narration": "Click New.",
         "action": {"kind": "click", "target": {"role": "button", "title": "New", "index": 0}, "at": {"x": 0.5, "y": 0.5}}},
        {"id": "s2", "narration": "", "action": {"kind": "type", "text": "Hello", "into": {"role": "text field", "title": "Body", "index": 0}}},
        {"id": "s3", "narration": "", "action": {"kind": "key", "combo": "cmd+s"}},
        {"id": "s4", "narration": "", "action": {"kind": "scroll", "dy": 120, "target": {"title": "List"}}},
        {"id": "s5", "narration": "", "action": {"kind": "drag", "from": {"x": 0.1, "y": 0.2}, "to": {"x": 0.8, "y": 0.9}}},
        {"id": "s6", "narration": "", "action": {"kind": "wait", "ms": 500}},
        {"id": "s7", "narration": "Open the settings.", "real_action": "changes a setting", "app_bundle_id": "app.tavrin.mac",
         "app_name": "Tavrin", "action": {"kind": "show", "screen": "settings", "tab": "general"}},
        {"id": "s8", "narration": "", "app_bundle_id": "app.tavrin.mac", "app_name": "Tavrin",
         "action": {"kind": "show", "screen": "bar_menu", "menu": "camera"}},
        {"id": "s9", "narration": "", "action": {"kind": "focus_app"}}
    ]})";

const std::vector<Reading>& readings() {
    static const std::vector<Reading> list = [] {
        const auto start = [](const JSONValue& arguments) { AIStartRequest{arguments}; };
        const std::vector<std::string> targets{R"({"window_id":7,"countdown_seconds":3})", R"({"display_id":1})",
                                               R"({"area":{"x":0,"y":0,"width":100,"height":80}})"};
        const auto bySession = [](const JSONValue& arguments) { AITutorialArgs::session(arguments); };
        return std::vector<Reading>{
            {"tavrin_start_recording", start, targets},
            {"tavrin_start_demonstration", start, targets},
            {"tavrin_submit_script",
             [](const JSONValue& arguments) { AITutorialArgs::script(arguments); },
             {scriptArguments}},
            {"tavrin_read_screen", bySession, {"{" + session + R"(,"window_title":"Inbox"})"}, {"window_title"}},
            {"tavrin_perform_step",
             [](const JSONValue& arguments) {
                 AITutorialArgs::session(arguments);
                 AITutorialArgs::element(arguments);
                 AITutorialArgs::runLength(arguments, AITutorialArgs::fix(arguments));
             },
             {"{" + session + R"(,"step":1,"through":2,"element":3,"screenshot":true})",
              "{" + session + R"(,"step":1,"replace":)" + step + "}",
              "{" + session + R"(,"step":1,"insert":)" + step + "}", "{" + session + R"(,"step":1,"skip":true})"},
             {"screenshot"}},
            {"tavrin_start_take",
             [](const JSONValue& arguments) {
                 AITutorialArgs::session(arguments);
                 AITutorialArgs::take(arguments);
             },
             {"{" + session + R"(,"countdown":0,"camera":true,"microphone":false,"display":true})"}},
            {"tavrin_session_status", bySession, {"{" + session + "}"}},
            {"tavrin_end_session", bySession, {"{" + session + "}"}},
        };
    }();
    return list;
}

// Tools whose arguments no reader takes yet: their handlers read them.
const std::set<std::string> withoutReaders{
    "tavrin_status",         "tavrin_list_windows",     "tavrin_wait_for_recording", "tavrin_stop_recording",
    "tavrin_open_in_editor", "tavrin_describe_project", "tavrin_edit_project",       "tavrin_contact_sheet",
    "tavrin_export",         "tavrin_start_guide",      "tavrin_take_screenshot",    "tavrin_wait_for_demonstration",
};

const JSONValue& schemaOf(const std::string& tool) {
    for (const auto& entry : AIToolSchemas::all()) {
        if (entry.name == tool) {
            return entry.schema;
        }
    }
    throw std::out_of_range("no tool " + tool);
}

TEST(AIToolCatalogue, EveryToolIsReadOrKnownToHaveNoReader) {
    std::set<std::string> listed = withoutReaders;
    for (const Reading& reading : readings()) {
        EXPECT_TRUE(listed.insert(reading.tool).second) << reading.tool << " is listed twice";
    }
    std::set<std::string> catalogue;
    for (const auto& entry : AIToolSchemas::all()) {
        catalogue.insert(entry.name);
    }
    EXPECT_EQ(listed, catalogue);
}

TEST(AIToolCatalogue, ReadersTakeWhatTheSchemasDeclare) {
    for (const Reading& reading : readings()) {
        SCOPED_TRACE(reading.tool);
        const JSONValue& schema = schemaOf(reading.tool);
        std::set<std::string> declaredPaths;
        declared(schema, {}, declaredPaths);
        std::vector<JSONValue> documents;
        std::set<std::string> given;
        for (const std::string& text : reading.documents) {
            documents.push_back(JSONValue::parse(text));
            EXPECT_EQ(refusal(reading.read, documents.back()), "(accepted)") << text;
            present(documents.back(), &schema, {}, given);
        }
        // The documents give every declared property and nothing else, so each can be tried below.
        EXPECT_EQ(given, declaredPaths);
        for (const std::string& name : reading.readByHandler) {
            EXPECT_TRUE(declaredPaths.contains(name)) << name;
        }

        // A wrong value anywhere is refused with a sentence that names the property.
        for (const std::string& text : declaredPaths) {
            if (reading.readByHandler.contains(text)) {
                continue;
            }
            const Path path = parse(text);
            std::optional<JSONValue> wrong;
            for (const JSONValue& document : documents) {
                if ((wrong = replaced(document, path, 0, wrongValue(*schemaAt(schema, path))))) {
                    break;
                }
            }
            ASSERT_TRUE(wrong) << text << " is in no document";
            const std::string message = refusal(reading.read, *wrong);
            for (const Segment& segment : path) {
                EXPECT_NE(message.find(segment.name), std::string::npos)
                    << text << " is not read: a wrong value gives \"" << message << "\"";
            }
        }
    }
}

}  // namespace
}  // namespace tavrin
