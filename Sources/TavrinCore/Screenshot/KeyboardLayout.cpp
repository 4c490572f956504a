#include "TavrinCore/Screenshot/KeyboardLayout.h"

#include <array>
#include <memory>
#include <utility>

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace tavrin {

namespace {

constexpr std::array<std::pair<std::int64_t, std::string_view>, 68> keyPositions{{
    {0, "AC01"},  {1, "AC02"},  {2, "AC03"},  {3, "AC04"},  {4, "AC06"},  {5, "AC05"},  {6, "AB01"},  {7, "AB02"},
    {8, "AB03"},  {9, "AB04"},  {10, "LSGT"}, {11, "AB05"}, {12, "AD01"}, {13, "AD02"}, {14, "AD03"}, {15, "AD04"},
    {16, "AD06"}, {17, "AD05"}, {18, "AE01"}, {19, "AE02"}, {20, "AE03"}, {21, "AE04"}, {22, "AE06"}, {23, "AE05"},
    {24, "AE12"}, {25, "AE09"}, {26, "AE07"}, {27, "AE11"}, {28, "AE08"}, {29, "AE10"}, {30, "AD12"}, {31, "AD09"},
    {32, "AD07"}, {33, "AD11"}, {34, "AD08"}, {35, "AD10"}, {36, "RTRN"}, {37, "AC09"}, {38, "AC07"}, {39, "AC11"},
    {40, "AC08"}, {41, "AC10"}, {42, "BKSL"}, {43, "AB08"}, {44, "AB10"}, {45, "AB06"}, {46, "AB07"}, {47, "AB09"},
    {48, "TAB"},  {49, "SPCE"}, {50, "TLDE"}, {65, "KPDL"}, {67, "KPMU"}, {69, "KPAD"}, {75, "KPDV"}, {76, "KPEN"},
    {78, "KPSU"}, {81, "KPEQ"}, {82, "KP0"},  {83, "KP1"},  {84, "KP2"},  {85, "KP3"},  {86, "KP4"},  {87, "KP5"},
    {88, "KP6"},  {89, "KP7"},  {91, "KP8"},  {92, "KP9"},
}};

struct XCBCloser {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
struct ContextFree {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapFree {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
struct StateFree {
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};

}  // namespace

std::optional<std::string_view> KeyboardLayout::xkbKeyName(std::int64_t keyCode) {
    for (const auto& [code, name] : keyPositions) {
        if (code == keyCode) {
            return name;
        }
    }
    return std::nullopt;
}

std::optional<std::string> KeyboardLayout::typedCharacter(std::int64_t keyCode) {
    const auto name = xkbKeyName(keyCode);
    if (!name) {
        return std::nullopt;
    }
    const std::unique_ptr<xcb_connection_t, XCBCloser> connection(xcb_connect(nullptr, nullptr));
    if (!connection || xcb_connection_has_error(connection.get()) != 0) {
        return std::nullopt;
    }
    if (xkb_x11_setup_xkb_extension(connection.get(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr) == 0) {
        return std::nullopt;
    }
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection.get());
    const std::unique_ptr<xkb_context, ContextFree> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (device < 0 || !context) {
        return std::nullopt;
    }
    const std::unique_ptr<xkb_keymap, KeymapFree> keymap(
        xkb_x11_keymap_new_from_device(context.get(), connection.get(), device, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) {
        return std::nullopt;
    }
    // A fresh state holds no modifier, on the first layout group.
    const std::unique_ptr<xkb_state, StateFree> state(xkb_state_new(keymap.get()));
    const xkb_keycode_t keycode = xkb_keymap_key_by_name(keymap.get(), std::string(*name).c_str());
    if (!state || keycode == XKB_KEYCODE_INVALID) {
        return std::nullopt;
    }
    char buffer[64] = {};
    const int length = xkb_state_key_get_utf8(state.get(), keycode, buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string KeyboardLayout::upperCased(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
    unicode.toUpper(icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

}  // namespace tavrin
