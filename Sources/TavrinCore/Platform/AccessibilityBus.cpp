#include <atspi/atspi.h>

#include "TavrinCore/Platform/AccessibilityBus.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "TavrinCore/Platform/Log.h"

TAVRIN_LOG_CATEGORY(accessibilityLog, "accessibility")

namespace tavrin {

namespace {

// How long one call to an application over the bus may take before libatspi gives up on it; a hung
// application must not hold the bus's thread for libatspi's own default of several seconds.
constexpr int callTimeoutMs = 500;
// How much of the active window the first look for the focused element walks when the application offers no
// search of its own.
constexpr int walkLimit = 4000;

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, ObjectUnref>;

bool hasState(AtspiAccessible* element, AtspiStateType state) {
    GObjectPtr<AtspiStateSet> states(atspi_accessible_get_state_set(element));
    return states && atspi_state_set_contains(states.get(), state);
}

bool isPasswordField(AtspiAccessible* element) {
    GError* error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(element, &error);
    if (error != nullptr) {
        g_error_free(error);
        return false;
    }
    return role == ATSPI_ROLE_PASSWORD_TEXT;
}

GObjectPtr<AtspiAccessible> child(AtspiAccessible* parent, int index) {
    GError* error = nullptr;
    GObjectPtr<AtspiAccessible> element(atspi_accessible_get_child_at_index(parent, index, &error));
    if (error != nullptr) {
        g_error_free(error);
        return nullptr;
    }
    return element;
}

int childCount(AtspiAccessible* parent) {
    GError* error = nullptr;
    const int count = atspi_accessible_get_child_count(parent, &error);
    if (error != nullptr) {
        g_error_free(error);
        return 0;
    }
    return count;
}

// The focused element under a window: the application's own search when it offers one, else a walk of
// its tree with a limit.
GObjectPtr<AtspiAccessible> focusedElement(AtspiAccessible* window) {
    if (GObjectPtr<AtspiCollection> collection(atspi_accessible_get_collection_iface(window)); collection) {
        GObjectPtr<AtspiStateSet> states(atspi_state_set_new(nullptr));
        atspi_state_set_add(states.get(), ATSPI_STATE_FOCUSED);
        GObjectPtr<AtspiMatchRule> rule(atspi_match_rule_new(states.get(), ATSPI_Collection_MATCH_ALL, nullptr,
                                                             ATSPI_Collection_MATCH_ALL, nullptr,
                                                             ATSPI_Collection_MATCH_ALL, nullptr,
                                                             ATSPI_Collection_MATCH_ALL, FALSE));
        GError* error = nullptr;
        GArray* matches = atspi_collection_get_matches(collection.get(), rule.get(),
                                                       ATSPI_Collection_SORT_ORDER_CANONICAL, 1, TRUE, &error);
        if (error == nullptr && matches != nullptr) {
            GObjectPtr<AtspiAccessible> found;
            for (guint i = 0; i < matches->len; ++i) {
                AtspiAccessible* match = g_array_index(matches, AtspiAccessible*, i);
                if (!found) {
                    found.reset(match);
                } else {
                    g_object_unref(match);
                }
            }
            g_array_free(matches, TRUE);
            return found;
        }
        if (error != nullptr) {
            g_error_free(error);
        }
        if (matches != nullptr) {
            g_array_free(matches, TRUE);
        }
    }
    std::deque<GObjectPtr<AtspiAccessible>> pending;
    pending.emplace_back(GObjectPtr<AtspiAccessible>(ATSPI_ACCESSIBLE(g_object_ref(window))));
    for (int visited = 0; !pending.empty() && visited < walkLimit; ++visited) {
        GObjectPtr<AtspiAccessible> element = std::move(pending.front());
        pending.pop_front();
        if (hasState(element.get(), ATSPI_STATE_FOCUSED)) {
            return element;
        }
        const int count = childCount(element.get());
        for (int i = 0; i < count && static_cast<int>(pending.size()) < walkLimit; ++i) {
            if (auto next = child(element.get(), i)) {
                pending.push_back(std::move(next));
            }
        }
    }
    return nullptr;
}

}  // namespace

struct AccessibilityBus::Thread {
    GMainContext* context = nullptr;
    std::thread::id id;
};

namespace {

struct Call {
    std::function<void()> work;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
};

gboolean runCall(gpointer data) {
    auto& call = *static_cast<std::shared_ptr<Call>*>(data);
    call->work();
    {
        std::lock_guard lock(call->mutex);
        call->finished = true;
    }
    call->done.notify_all();
    return G_SOURCE_REMOVE;
}

void deleteCall(gpointer data) { delete static_cast<std::shared_ptr<Call>*>(data); }

// Starts the bus's thread and waits for libatspi to reach the bus; null when it cannot.
std::shared_ptr<AccessibilityBus::Thread> startThread() {
    struct Start {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<bool> reached;
    };
    auto start = std::make_shared<Start>();
    auto thread = std::make_shared<AccessibilityBus::Thread>();
    thread->context = g_main_context_new();
    std::thread([start, thread] {
        // Published to other threads by the start's lock below.
        thread->id = std::this_thread::get_id();
        g_main_context_push_thread_default(thread->context);
        // libatspi reaches the accessibility bus through the session bus; it answers 1 when it was set up before.
        const int result = atspi_init();
        const bool reached = result == 0 || result == 1;
        if (reached) {
            atspi_set_main_context(thread->context);
            atspi_set_timeout(callTimeoutMs, callTimeoutMs * 4);
        }
        {
            std::lock_guard lock(start->mutex);
            start->reached = reached;
        }
        start->done.notify_all();
        if (!reached) {
            g_main_context_pop_thread_default(thread->context);
            return;
        }
        GMainLoop* loop = g_main_loop_new(thread->context, FALSE);
        g_main_loop_run(loop);
    }).detach();
    std::unique_lock lock(start->mutex);
    if (!start->done.wait_for(lock, std::chrono::seconds(10), [&] { return start->reached.has_value(); }) ||
        !*start->reached) {
        return nullptr;
    }
    return thread;
}

}  // namespace

AccessibilityBus* AccessibilityBus::shared() {
    // Never destroyed: its thread runs until the process ends.
    static AccessibilityBus* const bus = [] {
        std::shared_ptr<Thread> thread = startThread();
        if (!thread) {
            qCWarning(accessibilityLog, "the accessibility bus cannot be reached; password fields are not recognised");
            return static_cast<AccessibilityBus*>(nullptr);
        }
        return new AccessibilityBus(std::move(thread));
    }();
    return bus;
}

bool AccessibilityBus::run(std::function<void()> work, std::chrono::milliseconds deadline) {
    if (std::this_thread::get_id() == thread_->id) {
        work();
        return true;
    }
    auto call = std::make_shared<Call>();
    call->work = std::move(work);
    g_main_context_invoke_full(thread_->context, G_PRIORITY_DEFAULT, runCall, new std::shared_ptr<Call>(call),
                               deleteCall);
    std::unique_lock lock(call->mutex);
    return call->done.wait_for(lock, deadline, [&] { return call->finished; });
}

bool AccessibilityBus::watchFocus(std::chrono::milliseconds deadline) {
    // The work may outlive this call when the deadline passes first.
    auto watching = std::make_shared<std::atomic<bool>>(false);
    const bool ran = run([this, watching] { watching->store(startWatching()); }, deadline);
    return ran && watching->load();
}

bool AccessibilityBus::startWatching() {
    if (watching_) {
        return true;
    }
    AtspiEventListener* listener = atspi_event_listener_new(
        [](AtspiEvent* event, void* self) {
            static_cast<AccessibilityBus*>(self)->focusChanged(event->source, event->detail1 != 0);
            g_boxed_free(ATSPI_TYPE_EVENT, event);
        },
        this, nullptr);
    GError* error = nullptr;
    if (!atspi_event_listener_register(listener, "object:state-changed:focused", &error)) {
        qCWarning(accessibilityLog, "the accessibility bus refused the focus listener: %s",
                  error != nullptr ? error->message : "no reason given");
        if (error != nullptr) {
            g_error_free(error);
        }
        g_object_unref(listener);
        return false;
    }
    // The listener stays registered for the life of the process.
    watching_ = true;
    qCDebug(accessibilityLog, "following the keyboard focus");
    lookForFocus();
    return true;
}

void AccessibilityBus::focusChanged(void* element, bool gained) {
    auto* accessible = static_cast<AtspiAccessible*>(element);
    if (accessible == nullptr) {
        return;
    }
    if (gained) {
        if (focused_ != nullptr) {
            g_object_unref(focused_);
        }
        focused_ = g_object_ref(accessible);
        const bool password = isPasswordField(accessible);
        passwordFocused_.store(password, std::memory_order_release);
        qCDebug(accessibilityLog, "the focus moved to %s", password ? "a password field" : "an element of another kind");
    } else if (accessible == focused_) {
        g_object_unref(focused_);
        focused_ = nullptr;
        passwordFocused_.store(false, std::memory_order_release);
    }
}

void AccessibilityBus::lookForFocus() {
    GObjectPtr<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop) {
        return;
    }
    const int applications = childCount(desktop.get());
    for (int a = 0; a < applications; ++a) {
        GObjectPtr<AtspiAccessible> application = child(desktop.get(), a);
        if (!application) {
            continue;
        }
        const int windows = childCount(application.get());
        for (int w = 0; w < windows; ++w) {
            GObjectPtr<AtspiAccessible> window = child(application.get(), w);
            if (!window || !hasState(window.get(), ATSPI_STATE_ACTIVE)) {
                continue;
            }
            if (GObjectPtr<AtspiAccessible> focused = focusedElement(window.get())) {
                focusChanged(focused.get(), true);
            }
            return;
        }
    }
}

}  // namespace tavrin
