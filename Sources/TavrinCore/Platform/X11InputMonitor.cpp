#include "TavrinCore/Platform/X11InputMonitor.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>
// The XKB protocol header names a field `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <bitset>
#include <cstring>

#include "TavrinCore/Platform/X11Connection.h"

namespace tavrin {

struct X11InputMonitor::Keyboard {
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    // The keyboard's state, kept from the key events themselves.
    xkb_state* state = nullptr;
    // A state with the same layout and only Shift and Lock, for the text a key types.
    xkb_state* textState = nullptr;
    std::int32_t deviceID = -1;
    std::bitset<256> down;

    ~Keyboard() {
        release();
        xkb_context_unref(context);
    }
    void release() {
        xkb_state_unref(textState);
        xkb_state_unref(state);
        xkb_keymap_unref(keymap);
        textState = nullptr;
        state = nullptr;
        keymap = nullptr;
    }
};

namespace {

bool isModifierKey(xkb_keysym_t sym) {
    return (sym >= XKB_KEY_Shift_L && sym <= XKB_KEY_Hyper_R) ||
           (sym >= XKB_KEY_ISO_Lock && sym <= XKB_KEY_ISO_Level5_Lock) || sym == XKB_KEY_Mode_switch ||
           sym == XKB_KEY_Num_Lock;
}

}  // namespace

X11InputMonitor::X11InputMonitor(X11InputHandler& handler) : handler_(handler) {}

X11InputMonitor::~X11InputMonitor() {
    stop();
}

void X11InputMonitor::start(const std::string& displayName, bool keys) {
    connection_ = X11Connection::open(displayName.empty() ? nullptr : displayName.c_str());
    xcb_connection_t* c = connection_->get();

    const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
    auto version = x11Reply(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (input == nullptr || input->present == 0 || !version ||
        (version->major_version < 2 || (version->major_version == 2 && version->minor_version < 2))) {
        throw X11Error("the X display lacks XInput 2.2");
    }
    inputOpcode_ = input->major_opcode;
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    auto fixesVersion = x11Reply(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
    if (fixes == nullptr || fixes->present == 0 || !fixesVersion) {
        throw X11Error("the X display lacks XFixes");
    }
    fixesFirstEvent_ = fixes->first_event;

    keys_ = keys && setUpKeyboard();
    std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                         XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    if (keys_) {
        mask |= XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
    }
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
    xcb_xfixes_select_cursor_input(c, connection_->root(), XCB_XFIXES_CURSOR_NOTIFY_MASK_DISPLAY_CURSOR);
    if (auto error = x11Reply(
            xcb_request_check(c, xcb_input_xi_select_events_checked(c, connection_->root(), 1, &selection.head)))) {
        throw X11Error("the X display refused the input events");
    }
    handler_.cursorChanged(readCursor());

    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        throw X11Error("no event descriptor for the input monitor");
    }
    thread_ = std::thread([this] { run(); });
}

bool X11InputMonitor::setUpKeyboard() {
    xcb_connection_t* c = connection_->get();
    if (xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbFirstEvent_,
                                    nullptr) == 0) {
        return false;
    }
    keyboard_ = std::make_unique<Keyboard>();
    keyboard_->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    keyboard_->deviceID = xkb_x11_get_core_keyboard_device_id(c);
    if (keyboard_->context == nullptr || keyboard_->deviceID < 0) {
        return false;
    }
    keyboard_->keymap =
        xkb_x11_keymap_new_from_device(keyboard_->context, c, keyboard_->deviceID, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keyboard_->keymap == nullptr) {
        return false;
    }
    keyboard_->state = xkb_x11_state_new_from_device(keyboard_->keymap, c, keyboard_->deviceID);
    keyboard_->textState = xkb_state_new(keyboard_->keymap);
    if (keyboard_->state == nullptr || keyboard_->textState == nullptr) {
        return false;
    }
    // A new keyboard or a new layout is read again.
    const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    const std::uint16_t parts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
                                XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
                                XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    xcb_xkb_select_events_aux(c, static_cast<xcb_xkb_device_spec_t>(keyboard_->deviceID), events, 0, events, parts,
                              parts, &details);
    return true;
}

std::shared_ptr<const X11CursorImage> X11InputMonitor::readCursor() {
    xcb_connection_t* c = connection_->get();
    auto reply =
        x11Reply(xcb_xfixes_get_cursor_image_and_name_reply(c, xcb_xfixes_get_cursor_image_and_name(c), nullptr));
    if (!reply) {
        return nullptr;
    }
    auto cursor = std::make_shared<X11CursorImage>();
    cursor->width = reply->width;
    cursor->height = reply->height;
    cursor->hotX = reply->xhot;
    cursor->hotY = reply->yhot;
    cursor->name.assign(xcb_xfixes_get_cursor_image_and_name_name(reply.get()),
                        static_cast<std::size_t>(xcb_xfixes_get_cursor_image_and_name_name_length(reply.get())));
    const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_and_name_cursor_image(reply.get());
    const int count = xcb_xfixes_get_cursor_image_and_name_cursor_image_length(reply.get());
    cursor->pixels.assign(pixels, pixels + std::max(count, 0));
    return cursor;
}

void X11InputMonitor::stop() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
        thread_.join();
    }
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
        wakeFd_ = -1;
    }
    keyboard_.reset();
    connection_.reset();
}

void X11InputMonitor::run() {
    xcb_connection_t* c = connection_->get();
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    while (true) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            handle(event);
            std::free(event);
        }
        if (xcb_connection_has_error(c) != 0) {
            return;
        }
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            return;
        }
    }
}

void X11InputMonitor::handle(const void* raw) {
    xcb_connection_t* c = connection_->get();
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == fixesFirstEvent_ + XCB_XFIXES_CURSOR_NOTIFY) {
        handler_.cursorChanged(readCursor());
        return;
    }
    if (keys_ && type == xkbFirstEvent_) {
        const auto* any = static_cast<const xcb_xkb_new_keyboard_notify_event_t*>(raw);
        if (any->xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || any->xkbType == XCB_XKB_MAP_NOTIFY) {
            // The server's state may already be ahead of the events still queued here, so the new state is
            // made from the keys this monitor knows to be down and the locks it saw.
            Keyboard& keyboard = *keyboard_;
            xkb_mod_mask_t locked = 0;
            xkb_layout_index_t layout = 0;
            if (keyboard.state != nullptr) {
                locked = xkb_state_serialize_mods(keyboard.state, XKB_STATE_MODS_LOCKED);
                layout = xkb_state_serialize_layout(keyboard.state, XKB_STATE_LAYOUT_LOCKED);
            }
            keyboard.release();
            keyboard.keymap =
                xkb_x11_keymap_new_from_device(keyboard.context, c, keyboard.deviceID, XKB_KEYMAP_COMPILE_NO_FLAGS);
            if (keyboard.keymap != nullptr) {
                keyboard.state = xkb_state_new(keyboard.keymap);
                keyboard.textState = xkb_state_new(keyboard.keymap);
            }
            if (keyboard.state != nullptr) {
                for (std::size_t code = 0; code < keyboard.down.size(); ++code) {
                    if (keyboard.down.test(code)) {
                        xkb_state_update_key(keyboard.state, static_cast<xkb_keycode_t>(code), XKB_KEY_DOWN);
                    }
                }
                xkb_state_update_mask(
                    keyboard.state, xkb_state_serialize_mods(keyboard.state, XKB_STATE_MODS_DEPRESSED),
                    xkb_state_serialize_mods(keyboard.state, XKB_STATE_MODS_LATCHED), locked, 0, 0, layout);
            }
        }
        return;
    }
    if (type != XCB_GE_GENERIC) {
        return;
    }
    const auto* generic = static_cast<const xcb_ge_generic_event_t*>(raw);
    if (generic->extension != inputOpcode_) {
        return;
    }
    const auto* input = static_cast<const xcb_input_raw_button_press_event_t*>(raw);
    switch (generic->event_type) {
        case XCB_INPUT_RAW_MOTION:
        case XCB_INPUT_RAW_BUTTON_PRESS:
        case XCB_INPUT_RAW_BUTTON_RELEASE: {
            X11PointerEvent pointer;
            if (generic->event_type != XCB_INPUT_RAW_MOTION) {
                // Wheel and side buttons are not observed.
                if (input->detail < 1 || input->detail > 3) {
                    return;
                }
                pointer.kind = generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS ? X11PointerEvent::Kind::press
                                                                                 : X11PointerEvent::Kind::release;
                pointer.button = static_cast<int>(input->detail);
            }
            auto where = x11Reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, connection_->root()), nullptr));
            if (where) {
                pointer.rootX = where->root_x;
                pointer.rootY = where->root_y;
                pointer.dragging = (where->mask & (XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 |
                                                   XCB_KEY_BUT_MASK_BUTTON_3)) != 0;
            }
            handler_.pointerEvent(pointer);
            return;
        }
        case XCB_INPUT_RAW_KEY_PRESS:
        case XCB_INPUT_RAW_KEY_RELEASE: {
            if (!keys_ || keyboard_->state == nullptr || input->detail > 255) {
                return;
            }
            Keyboard& keyboard = *keyboard_;
            const xkb_keycode_t code = input->detail;
            const bool press = generic->event_type == XCB_INPUT_RAW_KEY_PRESS;
            const xkb_keysym_t sym = xkb_state_key_get_one_sym(keyboard.state, code);
            X11KeyEvent key;
            key.press = press;
            key.repeat = press && keyboard.down.test(code);
            keyboard.down.set(code, press);
            key.capsLock = xkb_state_mod_name_is_active(keyboard.state, XKB_MOD_NAME_CAPS, XKB_STATE_MODS_LOCKED) > 0;
            key.shift = xkb_state_mod_name_is_active(keyboard.state, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
            key.ctrl = xkb_state_mod_name_is_active(keyboard.state, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
            key.alt = xkb_state_mod_name_is_active(keyboard.state, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
            key.super = xkb_state_mod_name_is_active(keyboard.state, XKB_MOD_NAME_LOGO, XKB_STATE_MODS_EFFECTIVE) > 0;
            if (!key.repeat) {
                xkb_state_update_key(keyboard.state, code, press ? XKB_KEY_DOWN : XKB_KEY_UP);
            }
            if (isModifierKey(sym)) {
                return;
            }
            const xkb_mod_mask_t textMods = (1U << xkb_keymap_mod_get_index(keyboard.keymap, XKB_MOD_NAME_SHIFT)) |
                                            (1U << xkb_keymap_mod_get_index(keyboard.keymap, XKB_MOD_NAME_CAPS));
            xkb_state_update_mask(keyboard.textState,
                                  xkb_state_serialize_mods(keyboard.state, XKB_STATE_MODS_DEPRESSED) & textMods,
                                  xkb_state_serialize_mods(keyboard.state, XKB_STATE_MODS_LATCHED) & textMods,
                                  xkb_state_serialize_mods(keyboard.state, XKB_STATE_MODS_LOCKED) & textMods, 0, 0,
                                  xkb_state_serialize_layout(keyboard.state, XKB_STATE_LAYOUT_EFFECTIVE));
            char text[64];
            const int length = xkb_state_key_get_utf8(keyboard.textState, code, text, sizeof text);
            if (length > 0) {
                key.characters.assign(text, static_cast<std::size_t>(std::min<int>(length, sizeof text - 1)));
            }
            handler_.keyEvent(key);
            return;
        }
        default:
            return;
    }
}

}  // namespace tavrin
