#include "TavrinCore/AI/AIToolSchemas.h"

#include <algorithm>

#include "TavrinCore/AI/TavrinScreen.h"
#include "TavrinCore/AI/TutorialScript.h"

namespace tavrin::AIToolSchemas {

namespace {

JSONValue::Array strings(std::initializer_list<const char*> values) {
    JSONValue::Array array;
    for (const char* value : values) {
        array.emplace_back(value);
    }
    return array;
}

JSONValue::Array strings(const std::vector<std::string>& values) {
    return JSONValue::Array(values.begin(), values.end());
}

JSONValue withDescription(JSONValue schema, std::string_view description) {
    (*schema.object())["description"] = JSONValue(description);
    return schema;
}

const JSONValue& elementTarget() {
    static const JSONValue schema = object(
        {
            {"role", prop("string", "What it is, in tavrin_read_screen's words: button, text field, link, menu item, "
                                    "checkbox, tab, pop-up button\u2026")},
            {"title", prop("string", "Its visible label.")},
            {"index", prop("integer", "Which of several equal matches, counting from 0. Prefer a clearer title.")},
        },
        {}, "Give a title, a role, or both.");
    return schema;
}

const JSONValue& startMs() {
    static const JSONValue schema = prop("number", "Start, in milliseconds on the recording.");
    return schema;
}

const JSONValue& endMs() {
    static const JSONValue schema = prop("number", "End, in milliseconds on the recording.");
    return schema;
}

// A rectangle object whose sides are described as "Left edge", "Top edge", "Width" and "Height", each followed by
// the unit (when given) and a full stop.
JSONValue edgeRectangle(std::string description, const std::string& unit = "") {
    return object(
        {
            {"x", prop("number", "Left edge" + unit + ".")},
            {"y", prop("number", "Top edge" + unit + ".")},
            {"width", prop("number", "Width" + unit + ".")},
            {"height", prop("number", "Height" + unit + ".")},
        },
        {"x", "y", "width", "height"}, std::move(description));
}

const JSONValue& rect() {
    static const JSONValue schema =
        edgeRectangle("In recording points (the space tavrin_describe_project reports as recordingSize).");
    return schema;
}

JSONValue dragPoint(const std::string& label) {
    return object(
        {
            {"x", prop("number", "0 (left edge) to 1 (right edge).")},
            {"y", prop("number", "0 (top edge) to 1 (bottom edge).")},
        },
        {"x", "y"}, label + ", as 0 to 1 of the target's (or window's) width and height.");
}

JSONValue editItem(const std::string& op, std::vector<std::pair<std::string, JSONValue>> properties,
                   std::vector<std::string> required, std::string description) {
    properties.insert(properties.begin(), {"op", JSONValue::Object{{"const", op}}});
    required.insert(required.begin(), "op");
    return object(std::move(properties), std::move(required), std::move(description));
}

// The values a function gives for both formats, without repeats, in ascending order, as JSON numbers.
JSONValue::Array unionOfFormats(std::vector<std::int64_t> (*values)(ExportFormat)) {
    std::vector<std::int64_t> all = values(ExportFormat::mp4);
    const auto gif = values(ExportFormat::gif);
    all.insert(all.end(), gif.begin(), gif.end());
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return JSONValue::Array(all.begin(), all.end());
}

JSONValue emptySchema() { return object({}, {}); }

std::vector<Entry> buildCatalogue() {
    std::vector<Entry> tools;
    tools.reserve(20);

    tools.push_back({"tavrin_status",
                     "Tavrin: reports whether Tavrin is running, whether it is recording (and for how long), and "
                     "whether Screen Recording and Accessibility permissions are granted. Call it first when asked to "
                     "record a screen tutorial, walkthrough or demo video of a Mac or web app.",
                     emptySchema()});
    tools.push_back({"tavrin_list_windows",
                     "Tavrin: lists the windows and displays that can be recorded, with their ids, app names, titles "
                     "and sizes. Use it to choose what to record before tavrin_start_recording.",
                     emptySchema()});
    tools.push_back({"tavrin_start_recording",
                     "Tavrin: starts recording a window, an area or a display to make a screen tutorial, walkthrough "
                     "or demo video. The person performs the steps while it records and stops it with Tavrin's stop "
                     "button. Tell them what is about to be recorded and that they should perform the steps now. Never "
                     "start one for steps that do something real (sending, inviting, paying, deleting) unless the "
                     "person has said that action is intended.",
                     recordTargetSchema()});
    tools.push_back({"tavrin_wait_for_recording",
                     "Tavrin: waits until the person stops the recording with Tavrin's stop button (or the timeout "
                     "passes), then returns the path of the new project. Call it right after tavrin_start_recording. "
                     "It only returns recordings started with tavrin_start_recording, never ones the person started "
                     "themselves.",
                     object({{"timeout_seconds", prop("number", "How long to wait. Default 600.")}}, {})});
    tools.push_back({"tavrin_stop_recording",
                     "Tavrin: stops the recording started with tavrin_start_recording now and returns the path of the "
                     "new project. Use it if the person asks you to stop, or if something went wrong. It never stops or "
                     "returns a recording the person started themselves.",
                     emptySchema()});
    tools.push_back({"tavrin_open_in_editor",
                     "Tavrin: opens a project in Tavrin's editor so the person can look at it and change it by hand. "
                     "While it is open there, tavrin_edit_project refuses to change it until they close it.",
                     object({{"project", projectProp()}}, {"project"})});
    tools.push_back({"tavrin_describe_project",
                     "Tavrin: describes a recorded project as JSON: duration, the parts still on the timeline (slices), "
                     "recordingSize (the space rectangles and clicks use), the clicks and their times, existing zooms, "
                     "blurs, captions, whether it has microphone audio, background, output shape and the wallpaper "
                     "names the background edit takes. Read this after a recording and before editing, to see where "
                     "the meaningful clicks are. Times are in milliseconds on the recording.",
                     object({{"project", projectProp()}}, {"project"})});
    tools.push_back(
        {"tavrin_edit_project",
         "Tavrin: edits a recorded project with a list of changes, all checked first and applied together (or none "
         "are, with the reason). Use it to add zooms on meaningful clicks, blur private details such as emails and "
         "account numbers (several boxes with the same start_ms and end_ms hide several things at once), turn on "
         "auto_mask so Tavrin finds and covers private info and faces itself, set the background and output shape "
         "(for example 9:16), trim the dead time at the start and end, cut long waits in the middle, and add captions "
         "timed to the steps (on recordings without microphone audio). Times are milliseconds on the recording; blur "
         "and highlight rectangles are in recording points (the space tavrin_describe_project reports, see "
         "recordingSize); a zoom target is 0 to 1 of the frame, left to right and top to bottom, and is optional (the "
         "zoom follows the cursor without one). A project recorded by the original Dedaruvivida is saved as a new "
         ".tavrin beside it: the reply gives the project path to use from then on.",
         object(
             {
                 {"project", projectProp()},
                 {"edits", JSONValue::Object{
                               {"type", "array"},
                               {"description", "The changes to make, in order."},
                               {"items", JSONValue::Object{{"oneOf", JSONValue::Array(editItemSchemas().begin(),
                                                                                      editItemSchemas().end())}}},
                           }},
             },
             {"project", "edits"})});
    tools.push_back({"tavrin_contact_sheet",
                     "Tavrin: returns one image of evenly spaced labelled frames from the edited project. Each frame is "
                     "labelled with its time in the edited video; the reply's text also gives each frame's time on the "
                     "recording (recording ms), which is the time edits use. Look at it after editing and before "
                     "exporting to check that zooms land on the right things, private details are blurred, captions "
                     "are readable and nothing stray is in frame.",
                     object({{"project", projectProp()}, {"frames", prop("integer", "How many frames, 1 to 16. Default 9.")}},
                            {"project"})});
    tools.push_back(
        {"tavrin_export",
         "Tavrin: exports the project to a video file (or GIF), or with target link to a shareable link, and returns "
         "its path or URL, size and duration. Do this last, after checking the contact sheet, and tell the person the "
         "path. Never overwrites: if the file exists a number is added.",
         object(
             {
                 {"project", projectProp()},
                 {"path", prop("string", "Where to save: an absolute file path, or an existing folder to save in with "
                                         "the default name. Default ~/Movies/Tavrin/<project name>.mp4 (.gif for a "
                                         "GIF). The extension is set to match format.")},
                 {"resolution", enumProp("integer", unionOfFormats(exportHeights),
                                         "Output height in pixels. " + perFormat(exportHeights, 1080, 720))},
                 {"fps", enumProp("integer", unionOfFormats(exportFrameRates),
                                  "Frames per second. " + perFormat(exportFrameRates, 60, 30))},
                 {"quality", enumProp("string", strings({"studio", "social-media", "web-high", "web-low"}),
                                      "Default social-media.")},
                 {"format", enumProp("string", strings({"mp4", "gif"}), "Default mp4.")},
                 {"target", enumProp("string", strings({"file", "link"}),
                                     "file (the default) saves a video file at path; link uploads it as a Tavrin "
                                     "shareable link and returns the URL (MP4, 1080p, 30 fps; leave out path, format, "
                                     "resolution, fps and quality).")},
                 {"title", prop("string", "Optional, only with target link: the link's title shown on its page. "
                                          "Default: the project's name.")},
             },
             {"project"})});

    const std::string maxApps = std::to_string(TutorialScript::maxApps);
    tools.push_back(
        {"tavrin_submit_script",
         "Tavrin: sends a tutorial script for the person to approve in Tavrin's own window, and waits for their answer "
         "(up to 10 minutes). The window shows only your summary, the apps, and one line for each step marked "
         "real_action: the take does those for real, once. Once approved, start the take with tavrin_start_take, or "
         "tavrin_start_guide for output \"screenshots\"; Tavrin itself performs each step in the named apps when you "
         "ask with tavrin_perform_step: never click or type in the app yourself. A step can act in another app by "
         "naming it with its own app_bundle_id and app_name; a script can use at most " +
             maxApps +
             " apps. Returns the session id, or \"The person declined.\" A changed script needs sending again, and a "
             "new approval.",
         object(
             {
                 {"app_bundle_id", prop("string", "Bundle id of the app being taught, such as com.apple.finder. Tavrin "
                                                  "acts only in this app's windows, and in those of the apps steps "
                                                  "name.")},
                 {"app_name", prop("string", "The app's name as the person knows it.")},
                 {"summary",
                  object(
                      {
                          {"title", prop("string", "What the tutorial does, in a few words (at most " +
                                                       std::to_string(TutorialSummary::maxTitleCharacters) +
                                                       " characters), such as \"Install the Linter plugin\".")},
                          {"line", prop("string", "Optional: one more plain sentence for the person (at most " +
                                                      std::to_string(TutorialSummary::maxLineCharacters) +
                                                      " characters).")},
                      },
                      {"title"}, "What the approval window shows the person above the apps and the real actions.")},
                 {"language", prop("string", "Language of the narration, such as en. Optional.")},
                 {"output", enumProp("string", strings({"video", "screenshots"}),
                                     "What the script makes: video (default), a narrated take you start with "
                                     "tavrin_start_take, or screenshots, a guide you start with tavrin_start_guide and "
                                     "shoot with tavrin_take_screenshot.")},
                 {"steps", JSONValue::Object{
                               {"type", "array"},
                               {"description", "The steps in order, at most " + std::to_string(TutorialScript::maxSteps) + "."},
                               {"items", stepSchema()},
                           }},
             },
             {"app_bundle_id", "app_name", "summary", "steps"})});
    tools.push_back(
        {"tavrin_read_screen",
         "Tavrin: reads the front window of the app the next step acts in, in an approved session: a picture of it "
         "and a numbered list of the things on it (#12 button \"Members\" at 640,388). Positions are screen points, "
         "not picture pixels. When a step's target is ambiguous or missing, use this to pick the element number to "
         "pass to tavrin_perform_step, or to fix the step.",
         object({{"session", sessionProp()},
                 {"window_title", prop("string", "Optional: read the app's window with this title (as "
                                                 "tavrin_list_windows shows it) wherever it is, even behind another, "
                                                 "instead of its front window. Only that window and open menus are "
                                                 "read.")}},
                {"session"})});
    tools.push_back(
        {"tavrin_perform_step",
         "Tavrin: performs the next step of the take, at a calm, human pace, and returns what happened and the screen "
         "afterwards. Only the next step is allowed. With through, it performs the steps from step to through back to "
         "back, without waiting for you in between, stops at the first that is refused or stops (saying which steps "
         "were done), and returns the screen after the last one; replace, skip and element apply to the first step "
         "only; send an insert on its own. A step whose target is missing or ambiguous is refused with the candidates "
         "and nothing is done: send it again with element, or fix it. To fix the next step without asking the person "
         "again, give one of replace (a step to do instead), insert (a step to do first, such as closing a dialog or "
         "scrolling; the step you were on follows it) or skip; a fixed step acts only in the script's apps, and may "
         "not do anything real the approval didn't name (stop and ask the person instead). If the person clicks, "
         "types, moves the mouse, scrolls or switches to another app, Tavrin pauses and this call waits until they let "
         "go for 2 seconds, brings the step's app back to the front, then goes on. If they press Esc or keep going for "
         "a minute, Tavrin stops and says why; the session is then over. A key step with escape (to close a dialog or "
         "panel) is fine: Tavrin's own Esc never stops it.",
         object(
             {
                 {"session", sessionProp()},
                 {"step", prop("integer", "The step's number, counting from 1: the next step. After an insert the "
                                          "steps after it move up by one.")},
                 {"through", prop("integer", "Optional: the last step of a run to perform in this call. Not with "
                                             "insert (send that on its own). Send a run of steps you're sure of "
                                             "together; send a step alone when you need to see the screen before "
                                             "it.")},
                 {"element", prop("integer", "An element number from the latest tavrin_read_screen (or the refusal's "
                                             "candidates), when the step's target matched several things or none.")},
                 {"screenshot", prop("boolean", "Also return a picture of the window after the step. Default false.")},
                 {"replace", withDescription(stepSchema(), "Do this step instead of the next one, in the form "
                                                           "tavrin_submit_script takes.")},
                 {"insert", withDescription(stepSchema(), "Do this step first, in the form tavrin_submit_script "
                                                          "takes, with a new id; the next step follows it.")},
                 {"skip", prop("boolean", "true to pass over the next step without doing it.")},
             },
             {"session", "step"})});
    tools.push_back(
        {"tavrin_start_take",
         "Tavrin: records the take of the approved script, straight after approval, and returns once recording has "
         "begun. Tavrin records only the windows of the script's apps (and the file dialogs and alerts they open), "
         "then frames the video around them; display: true records the whole display instead. Send each step with "
         "tavrin_perform_step, from step 1, then end with tavrin_end_session; your time between calls is recorded too "
         "(cut it afterwards with the cut_pauses edit). Every step, real ones included, is performed exactly once.",
         object(
             {
                 {"session", sessionProp()},
                 {"countdown", prop("integer", "Seconds of countdown before recording starts, 0 to 10. Default 3.")},
                 {"camera", prop("boolean", "true to record the person's camera, false to record without it; omit to "
                                            "follow Tavrin's recording bar.")},
                 {"microphone", prop("boolean", "true to record the person's microphone, false to record without it; "
                                                "omit to follow Tavrin's recording bar.")},
                 {"display", prop("boolean", "true to record the whole display rather than only the task's apps (no "
                                             "framing then). Default false.")},
             },
             {"session"})});
    tools.push_back(
        {"tavrin_start_guide",
         "Tavrin: starts the guide run of an approved script whose output is \"screenshots\", straight after "
         "approval; nothing is recorded. Take each screenshot with tavrin_take_screenshot and move on with "
         "tavrin_perform_step, from step 1, then end with tavrin_end_session. background is a hex colour or a "
         "wallpaper name for the shots' backdrop; omit it to use the person's own.",
         object(
             {
                 {"session", sessionProp()},
                 {"background", prop("string", "Optional: a hex colour such as #1e1e2e or a wallpaper name from "
                                               "Tavrin's Background panel, for every shot of this run. Default: the "
                                               "person's own background.")},
                 {"aspect", prop("string", "Optional: the shape of every shot of this run, width:height such as "
                                           "\"16:10\", \"16:9\" or \"1:1\": the background grows round the window to "
                                           "that shape, so a tall panel sits on a wide canvas. Default: the window's "
                                           "own shape plus even padding. tavrin_take_screenshot can override it per "
                                           "shot.")},
                 {"window",
                  object(
                      {
                          {"x", prop("number", "Optional, with y: the left edge, in screen points.")},
                          {"y", prop("number", "Optional, with x: the top edge, in screen points.")},
                          {"width", prop("number", "Width in points, 200 to 10000.")},
                          {"height", prop("number", "Height in points, 200 to 10000.")},
                      },
                      {"width", "height"},
                      "Optional: puts the taught app's front window at this size (and place, with x and y) for the "
                      "run, so every shot matches; it goes back when the session ends. It must fit on the window's "
                      "display; the reply says where it ended up.")},
                 {"appearance", enumProp("string", strings({"light", "dark"}),
                                         "Optional, only for a guide that teaches Tavrin: show Tavrin's windows light "
                                         "or dark for this run, whatever the Mac's setting; it goes back when the "
                                         "session ends. Other apps follow the Mac's appearance.")},
             },
             {"session"})});
    tools.push_back(
        {"tavrin_take_screenshot",
         "Tavrin: takes a screenshot of the front window of the app the guide acts in, styled with the person's "
         "background and padding, with an arrow or highlight on a step's target, any blur you ask for and private info "
         "Tavrin finds itself (hide_private_info), and saves it to path. Returns the image so you can check it, and "
         "take it again to the same path to replace it. Only in a running guide (tavrin_start_guide).",
         object(
             {
                 {"session", sessionProp()},
                 {"path", prop("string", "Where the image goes: an absolute file path; the extension (.png, .jpg or "
                                         ".webp) sets the format.")},
                 {"step", prop("integer", "Optional, counting from 1: the step whose target to mark, usually the next "
                                          "one. Its target is found on the current screen and not performed. element "
                                          "overrides it.")},
                 {"element", prop("integer", "Optional: an element number from the latest tavrin_read_screen, to mark "
                                             "that element instead.")},
                 {"mark", enumProp("string", strings({"arrow", "highlight", "none"}),
                                   "none (the default: no annotation), arrow, or highlight (a rectangle round the "
                                   "target), on the step's or element's target. Mark only when the person asks for "
                                   "annotations.")},
                 {"blur", JSONValue::Object{
                              {"type", "array"},
                              {"description", "Optional: things to pixelate, each an element number from "
                                              "tavrin_read_screen or a rectangle in global screen points (the space "
                                              "tavrin_read_screen's frames use)."},
                              {"items", JSONValue::Object{{"oneOf", JSONValue::Array{
                                                                        prop("integer", "An element number from "
                                                                                        "tavrin_read_screen."),
                                                                        edgeRectangle("A rectangle in global screen "
                                                                                      "points."),
                                                                    }}}},
                          }},
                 {"hide_private_info",
                  prop("boolean", "Optional: let Tavrin find and pixelate emails, phone numbers, keys, card numbers and "
                                  "faces in the shot, as it does for the person's own screenshots. Default: the "
                                  "person's setting (Settings \u2192 Screenshots \u2192 Hide private info, on unless "
                                  "they turned it off). The reply says how many it covered; use blur for anything it "
                                  "misses.")},
                 {"crop", edgeRectangle("Optional: a rectangle in global screen points; capture only this part of the "
                                        "window, for a readable close-up. Default: the whole window.")},
                 {"label", prop("string", "Optional: short text placed beside the arrow, such as \"Click Save\". Off by "
                                          "default, because the guide's text usually says it.")},
                 {"aspect", prop("string", "Optional: this shot's shape, width:height such as \"16:10\", overriding the "
                                           "run's aspect.")},
                 {"window_title", prop("string", "Optional: shoot the app's window with this title wherever it is, "
                                                 "even behind another, without bringing it forward. Element numbers "
                                                 "then come from a tavrin_read_screen with the same window_title. "
                                                 "Default: the front window.")},
             },
             {"session", "path"})});
    tools.push_back({"tavrin_end_session",
                     "Tavrin: ends the session. A running take stops; its recording is stopped and saved with the "
                     "steps as performed and when each ran, framed around the task's windows, and its project path is "
                     "returned (edit it as any recording; cut_pauses cuts your waits, captions_from_script captions it "
                     "from the narration). For a guide, it lists the images and their editable copies.",
                     object({{"session", sessionProp()}}, {"session"})});
    tools.push_back({"tavrin_session_status",
                     "Tavrin: where the session is: awaiting approval, approved, recording (with the next step), "
                     "finished, stopped (with why) or declined.",
                     object({{"session", sessionProp()}}, {"session"})});
    tools.push_back({"tavrin_start_demonstration",
                     "Tavrin: records the person doing the task once, as tavrin_start_recording does, and notes each "
                     "click, key, scroll and what it landed on, to draft a tutorial script from. Offer it when you "
                     "don't know the app well enough to name every button. Tell the person what is about to be "
                     "recorded, to do the task once and stop with Tavrin's stop button, and Tavrin's own line: "
                     "\"Tavrin notes your clicks, keys and what they land on, for your AI. Never passwords.\" You never "
                     "act during a demonstration. Then call tavrin_wait_for_demonstration.",
                     recordTargetSchema()});
    tools.push_back({"tavrin_wait_for_demonstration",
                     "Tavrin: waits until the person stops the demonstration with Tavrin's stop button (or the timeout "
                     "passes), then returns the new project's path and a draft script: each step with its target as "
                     "tavrin_read_screen names it, the text typed per field, keys, scrolls and when each happened. "
                     "Nothing is flagged as real: you decide which steps send, delete, pay or the like; password typing "
                     "is listed without its text. Clean the draft up into a script (drop stray clicks and corrections, "
                     "write the narration, mark real actions), show it to the person, then send it with "
                     "tavrin_submit_script.",
                     object({{"timeout_seconds", prop("number", "How long to wait, in seconds. Default 600.")}}, {})});
    return tools;
}

}  // namespace

JSONValue prop(std::string_view type, std::string_view description) {
    return JSONValue::Object{{"type", type}, {"description", description}};
}

JSONValue enumProp(std::string_view type, JSONValue::Array values, std::string_view description) {
    return JSONValue::Object{{"type", type}, {"enum", std::move(values)}, {"description", description}};
}

JSONValue object(std::vector<std::pair<std::string, JSONValue>> properties, std::vector<std::string> required,
                 std::optional<std::string> description) {
    JSONValue::Object members;
    for (auto& [key, schema] : properties) {
        members.insert_or_assign(std::move(key), std::move(schema));
    }
    JSONValue::Object schema{{"type", "object"}, {"properties", std::move(members)}};
    if (!required.empty()) {
        schema.emplace("required", strings(required));
    }
    if (description) {
        schema.emplace("description", std::move(*description));
    }
    return schema;
}

std::string perFormat(const std::function<std::vector<std::int64_t>(ExportFormat)>& values, std::int64_t mp4Default,
                      std::int64_t gifDefault) {
    auto list = [&](ExportFormat format) {
        auto numbers = values(format);
        std::sort(numbers.begin(), numbers.end());
        std::string text;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (i > 0) {
                text += i + 1 == numbers.size() ? " or " : ", ";
            }
            text += std::to_string(numbers[i]);
        }
        return text;
    };
    return "mp4: " + list(ExportFormat::mp4) + " (default " + std::to_string(mp4Default) + "). gif: " +
           list(ExportFormat::gif) + " (default " + std::to_string(gifDefault) + ").";
}

std::vector<std::int64_t> exportHeights(ExportFormat format) {
    return format == ExportFormat::mp4 ? std::vector<std::int64_t>{720, 1080, 2160}
                                       : std::vector<std::int64_t>{480, 720, 1080};
}

std::vector<std::int64_t> exportFrameRates(ExportFormat format) {
    return format == ExportFormat::mp4 ? std::vector<std::int64_t>{60, 50, 30, 25, 24, 20, 10}
                                       : std::vector<std::int64_t>{50, 30, 25, 20, 15, 10};
}

const std::vector<std::string>& editOps() {
    static const std::vector<std::string> ops{"add_zoom", "remove_zooms", "blur",     "highlight",
                                              "background", "output",     "trim",     "cut",
                                              "captions", "captions_from_script", "cut_pauses", "auto_mask"};
    return ops;
}

const JSONValue& recordTargetSchema() {
    static const JSONValue schema = object(
        {
            {"window_id", prop("integer", "Id of the window to record, from tavrin_list_windows.")},
            {"display_id", prop("integer", "Id of the display to record, from tavrin_list_windows. Use when no "
                                           "window_id is given.")},
            {"area", edgeRectangle("A rectangle of the screen to record, in screen points. Use when neither "
                                   "window_id nor display_id is given.",
                                   " in screen points")},
            {"countdown_seconds", prop("integer", "Seconds of countdown before recording starts. Default 3.")},
        },
        {});
    return schema;
}

const JSONValue& projectProp() {
    static const JSONValue schema = prop("string", "Absolute path to the project (.tavrin or .dedaruvivida).");
    return schema;
}

const JSONValue& sessionProp() {
    static const JSONValue schema = prop("string", "The session id tavrin_submit_script returned.");
    return schema;
}

const JSONValue& stepSchema() {
    static const JSONValue schema = [] {
        JSONValue action = object(
            {
                {"kind", enumProp("string",
                                  strings({"click", "double_click", "type", "key", "scroll", "drag", "wait",
                                           "focus_app", "show"}),
                                  "What to do.")},
                {"target", elementTarget()},
                {"text", prop("string", "type: the text to type, at a readable pace.")},
                {"into", elementTarget()},
                {"combo", prop("string", "key: a key or shortcut such as return, tab, cmd+n or cmd+shift+s.")},
                {"dy", prop("number", "scroll: how far, in points. Positive scrolls the page down (to content further "
                                      "down); negative scrolls up.")},
                {"ms", prop("number", "wait: milliseconds, 0 to 10000.")},
                {"at", dragPoint("click or double_click, optional: where in the target to click when not its middle "
                                 "(such as a card's corner, clear of buttons that appear on hover)")},
                {"from", dragPoint("drag: where the press starts")},
                {"to", dragPoint("drag: where it is released")},
                {"screen", enumProp("string", strings({"settings", "onboarding", "recording_bar", "bar_menu"}),
                                    "show, only in a step whose app is Tavrin: the part of Tavrin to open directly, as "
                                    "the person would: settings (with tab), onboarding (the welcome window), "
                                    "recording_bar, or bar_menu (with menu; the bar opens first).")},
                {"tab", enumProp("string", strings(TavrinScreen::settingsTabs()),
                                 "show settings: the tab to open on. Optional.")},
                {"menu", enumProp("string", strings({"options", "camera", "microphone"}),
                                  "show bar_menu: which of the recording bar's menus.")},
            },
            {"kind"},
            "click and double_click need target; type needs text (into is the field to click first, optional); key "
            "needs combo; scroll needs dy (target, optional, is what to scroll); drag needs from and to (target, "
            "optional, is what they are measured in; without it, the app's front window, such as a full-screen area "
            "picker); wait needs ms; focus_app brings the app forward; show needs screen and opens part of Tavrin "
            "directly (only when teaching Tavrin), for places a click can't reach from where the step starts.");
        return object(
            {
                {"id", prop("string", "A short id, unique in the script.")},
                {"narration", prop("string", "What the step does, in one plain sentence for the viewer (it becomes the "
                                             "caption). Can be empty.")},
                {"real_action", prop("string", "Only for a step with a real effect: what it really does (\"sends a "
                                               "real invite to alex@example.com\"). The person sees it when approving, "
                                               "and the take does it for real, once.")},
                {"app_bundle_id", prop("string", "Only for a step in another app than the script's: that app's bundle "
                                                 "id, such as com.apple.mail. Give app_name with it. Start the switch "
                                                 "with a focus_app step in that app.")},
                {"app_name", prop("string", "With app_bundle_id: the app's name as the person knows it.")},
                {"action", std::move(action)},
            },
            {"id", "action", "narration"});
    }();
    return schema;
}

const std::vector<JSONValue>& editItemSchemas() {
    static const std::vector<JSONValue> items = [] {
        const auto span = [] { return std::vector<std::pair<std::string, JSONValue>>{{"start_ms", startMs()}, {"end_ms", endMs()}}; };
        auto withRect = span();
        withRect.emplace_back("rect", rect());
        std::vector<JSONValue> list;
        list.push_back(editItem(
            "add_zoom",
            {{"start_ms", startMs()},
             {"end_ms", endMs()},
             {"scale", prop("number", "1.1 to 4.")},
             {"target", object({{"x", prop("number", "0 to 1 across the frame.")},
                                {"y", prop("number", "0 to 1 down the frame.")}},
                               {"x", "y"}, "Where to zoom, as 0 to 1 of the frame. Omit to follow the cursor.")},
             {"loupe", prop("boolean", "Use the glass loupe lens instead of a zoom.")}},
            {"start_ms", "end_ms", "scale"}, "Zoom in on a moment, usually a meaningful click."));
        list.push_back(editItem("remove_zooms", {}, {}, "Remove every zoom."));
        list.push_back(editItem("blur", withRect, {"start_ms", "end_ms", "rect"},
                                "Blur a rectangle for a while, to hide something private. To hide several things at "
                                "the same time, send one blur per rectangle with the exact same start_ms and end_ms: "
                                "they become one mask with several boxes. Other overlapping ranges are refused."));
        list.push_back(editItem("highlight", withRect, {"start_ms", "end_ms", "rect"},
                                "Dim everything except a rectangle for a while. Several with the same start_ms and "
                                "end_ms light up several areas at once."));
        list.push_back(editItem("background",
                                {{"wallpaper", prop("string", "A wallpaper name from Tavrin's Background panel.")},
                                 {"color", prop("string", "A hex color such as #1e1e2e.")},
                                 {"mesh", prop("boolean", "true for a mesh background colored from the recording.")}},
                                {}, "Set the background. Give exactly one of wallpaper, color or mesh."));
        list.push_back(editItem("output",
                                {{"aspect", prop("string", "\"auto\", a ratio such as \"16:9\" or \"9:16\", or a "
                                                           "decimal.")},
                                 {"padding", prop("number", "0 to 0.4 of the frame.")}},
                                {"aspect"}, "Set the output shape and the padding around the screen."));
        list.push_back(editItem("trim", span(), {"start_ms", "end_ms"},
                                "Keep only this range: everything before start_ms and after end_ms is cut. Use it for "
                                "dead time at the start and end."));
        list.push_back(editItem("cut", span(), {"start_ms", "end_ms"},
                                "Remove this range, such as a long wait in the middle; the parts either side play back "
                                "to back. Earlier cuts and speed changes stay."));
        list.push_back(editItem(
            "captions",
            {{"lines", JSONValue::Object{{"type", "array"},
                                         {"items", object({{"text", prop("string", "The caption.")},
                                                           {"start_ms", startMs()},
                                                           {"end_ms", endMs()}},
                                                          {"text", "start_ms", "end_ms"})}}},
             {"style", enumProp("string", strings({"light", "dark"}), "Caption look.")}},
            {"lines"},
            "Show captions from a script, timed to the recording. Replaces existing captions. Only for recordings "
            "without microphone audio (tavrin_describe_project's hasMicrophone is false); with a microphone, the "
            "person turns on captions from it in Tavrin's Captions tab."));
        list.push_back(editItem("captions_from_script", {}, {},
                                "Show captions from the tutorial script the take followed: each step's narration over "
                                "the time that step took (steps without narration are skipped). Only for projects "
                                "recorded with tavrin_start_take (tavrin_describe_project shows their tutorial) and "
                                "without microphone audio. Replaces existing captions."));
        list.push_back(editItem("cut_pauses", {}, {},
                                "Cut the waits between steps of a take, keeping a short hold after each step (0.7 s "
                                "plus 60 ms per word of its narration, at most 3 s) so it can be read. Only for "
                                "projects recorded with tavrin_start_take. Earlier cuts and speed changes stay."));
        list.push_back(editItem(
            "auto_mask",
            {{"private_info", prop("boolean", "Hide emails, phone numbers, keys and other private details.")},
             {"faces", prop("boolean", "Hide faces, such as profile pictures and webcam pictures inside the "
                                       "recording.")},
             {"phrases", JSONValue::Object{{"type", "array"},
                                           {"items", prop("string", "A word or phrase.")},
                                           {"description", "Words to hide wherever they appear, such as a client's "
                                                           "name. Replaces the project's list; [] clears it."}}}},
            {},
            "Turn Tavrin's automatic hiding on or off for the whole video, as the editor's Private info section does: "
            "it finds emails, phone numbers, keys, card numbers and the like (private_info), faces (faces) and your "
            "own phrases, follows them as they move, and covers them on this Mac when the video is shown or exported. "
            "Prefer it to hand-drawn blurs for private details; add blur only for what it misses (check the contact "
            "sheet). Fields left out stay as they are."));
        return list;
    }();
    return items;
}

const std::vector<Entry>& all() {
    static const std::vector<Entry> catalogue = buildCatalogue();
    return catalogue;
}

}  // namespace tavrin::AIToolSchemas
