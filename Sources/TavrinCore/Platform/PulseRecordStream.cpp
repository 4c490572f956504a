#include "TavrinCore/Platform/PulseRecordStream.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace tavrin {

namespace {

constexpr auto connectDeadline = std::chrono::seconds(5);

std::int64_t monotonicNowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Waits, with the main loop locked, until `done` answers true or the deadline passes.
template <typename Done>
bool waitLocked(pa_threaded_mainloop* mainloop, Done done) {
    const auto end = std::chrono::steady_clock::now() + connectDeadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        pa_threaded_mainloop_unlock(mainloop);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pa_threaded_mainloop_lock(mainloop);
    }
    return true;
}

// A threaded main loop with a connected context.
struct Connection {
    pa_threaded_mainloop* mainloop = nullptr;
    pa_context* context = nullptr;

    explicit Connection(const char* name) {
        mainloop = pa_threaded_mainloop_new();
        context = pa_context_new(pa_threaded_mainloop_get_api(mainloop), name);
        if (mainloop == nullptr || context == nullptr) {
            release();
            throw PulseError("no sound server connection could be made");
        }
        pa_threaded_mainloop_start(mainloop);
        pa_threaded_mainloop_lock(mainloop);
        const bool connecting = pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
        const bool ready = connecting &&
                           waitLocked(mainloop,
                                      [this] {
                                          const pa_context_state_t state = pa_context_get_state(context);
                                          return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
                                      }) &&
                           pa_context_get_state(context) == PA_CONTEXT_READY;
        const std::string reason = pa_strerror(pa_context_errno(context));
        pa_threaded_mainloop_unlock(mainloop);
        if (!ready) {
            release();
            throw PulseError("the sound server can't be reached: " + reason);
        }
    }
    ~Connection() { release(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void release() {
        if (mainloop != nullptr) {
            pa_threaded_mainloop_stop(mainloop);
        }
        if (context != nullptr) {
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
        if (mainloop != nullptr) {
            pa_threaded_mainloop_free(mainloop);
            mainloop = nullptr;
        }
    }

    // Runs an operation started with the loop locked and waits for it to end.
    void await(pa_operation* operation) {
        if (operation == nullptr) {
            throw PulseError(std::string("the sound server refused: ") + pa_strerror(pa_context_errno(context)));
        }
        const bool done =
            waitLocked(mainloop, [&] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        pa_operation_unref(operation);
        if (!done) {
            throw PulseError("the sound server did not answer");
        }
    }
};

}  // namespace

struct PulseRecordStream::Loop {
    Connection connection{"Tavrin"};
    pa_stream* stream = nullptr;
    SampleHandler onSamples;
    FailureHandler onFailure;
    int channelCount = 1;
    int sampleRate = 48000;
    // True until the stream runs, and again from its end.
    std::atomic<bool> stopping{true};
    std::once_flag failureOnce;

    void fail(const std::string& reason) {
        if (stopping.load()) {
            return;
        }
        std::call_once(failureOnce, [&] {
            if (onFailure) {
                onFailure(reason);
            }
        });
    }

    static void contextState(pa_context* context, void* self) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
            static_cast<Loop*>(self)->fail("the sound server went away");
        }
    }
    static void streamState(pa_stream* stream, void* self) {
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
            static_cast<Loop*>(self)->fail("the sound stream ended");
        }
    }
    static void readable(pa_stream* stream, size_t, void* self) { static_cast<Loop*>(self)->read(stream); }

    void read(pa_stream* from) {
        const void* data = nullptr;
        size_t bytes = 0;
        while (pa_stream_peek(from, &data, &bytes) == 0 && bytes > 0) {
            const int frames = static_cast<int>(bytes / (sizeof(float) * static_cast<std::size_t>(channelCount)));
            if (data != nullptr && frames > 0 && !stopping.load()) {
                // The first sample at the read index was captured `latency` ago.
                pa_usec_t latency = 0;
                int negative = 0;
                const std::int64_t now = monotonicNowNs();
                std::int64_t firstNs = now - static_cast<std::int64_t>(frames) * 1'000'000'000 / sampleRate;
                if (pa_stream_get_latency(from, &latency, &negative) == 0) {
                    firstNs = now - (negative != 0 ? -1 : 1) * static_cast<std::int64_t>(latency) * 1000;
                }
                onSamples(static_cast<const float*>(data), frames, firstNs);
            }
            // A hole (no data) is dropped like samples.
            pa_stream_drop(from);
        }
    }
};

PulseRecordStream::PulseRecordStream(Settings settings, SampleHandler onSamples, FailureHandler onFailure)
    : loop_(std::make_unique<Loop>()) {
    Loop& loop = *loop_;
    loop.onSamples = std::move(onSamples);
    loop.onFailure = std::move(onFailure);
    loop.channelCount = settings.channelCount;
    loop.sampleRate = settings.sampleRate;
    Connection& connection = loop.connection;
    pa_threaded_mainloop_lock(connection.mainloop);
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, static_cast<std::uint32_t>(settings.sampleRate),
                              static_cast<std::uint8_t>(settings.channelCount)};
    loop.stream = pa_stream_new(connection.context, settings.name.c_str(), &spec, nullptr);
    if (loop.stream == nullptr) {
        pa_threaded_mainloop_unlock(connection.mainloop);
        throw PulseError("the sound server refused a stream");
    }
    if (settings.sinkInput) {
        pa_stream_set_monitor_stream(loop.stream, *settings.sinkInput);
    }
    pa_stream_set_state_callback(loop.stream, &Loop::streamState, &loop);
    pa_stream_set_read_callback(loop.stream, &Loop::readable, &loop);
    // Fragments of 10 ms.
    const pa_buffer_attr attributes{static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                                    static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                                    static_cast<std::uint32_t>(pa_usec_to_bytes(10'000, &spec))};
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                      PA_STREAM_AUTO_TIMING_UPDATE);
    const bool connected = pa_stream_connect_record(loop.stream, settings.device ? settings.device->c_str() : nullptr,
                                                    &attributes, flags) >= 0 &&
                           waitLocked(connection.mainloop,
                                      [&] {
                                          const pa_stream_state_t state = pa_stream_get_state(loop.stream);
                                          return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
                                      }) &&
                           pa_stream_get_state(loop.stream) == PA_STREAM_READY;
    const std::string reason = pa_strerror(pa_context_errno(connection.context));
    if (connected) {
        loop.stopping = false;
        pa_context_set_state_callback(connection.context, &Loop::contextState, &loop);
    }
    pa_threaded_mainloop_unlock(connection.mainloop);
    if (!connected) {
        pa_threaded_mainloop_lock(connection.mainloop);
        pa_stream_set_state_callback(loop.stream, nullptr, nullptr);
        pa_stream_set_read_callback(loop.stream, nullptr, nullptr);
        pa_stream_unref(loop.stream);
        loop.stream = nullptr;
        pa_threaded_mainloop_unlock(connection.mainloop);
        throw PulseError("the sound device " + settings.device.value_or("(default)") + " can't be recorded: " + reason);
    }
}

PulseRecordStream::~PulseRecordStream() {
    Loop& loop = *loop_;
    loop.stopping = true;
    pa_threaded_mainloop_lock(loop.connection.mainloop);
    pa_context_set_state_callback(loop.connection.context, nullptr, nullptr);
    if (loop.stream != nullptr) {
        pa_stream_set_state_callback(loop.stream, nullptr, nullptr);
        pa_stream_set_read_callback(loop.stream, nullptr, nullptr);
        pa_stream_disconnect(loop.stream);
        pa_stream_unref(loop.stream);
        loop.stream = nullptr;
    }
    pa_threaded_mainloop_unlock(loop.connection.mainloop);
    // The loop's thread ends here, so no callback is left running.
    loop_.reset();
}

std::vector<std::uint32_t> PulseRecordStream::sinkInputsOf(const std::vector<std::int32_t>& processIDs) {
    struct Query {
        const std::vector<std::int32_t>* pids;
        std::vector<std::uint32_t> found;
    } query{&processIDs, {}};
    Connection connection("Tavrin");
    pa_threaded_mainloop_lock(connection.mainloop);
    try {
        connection.await(pa_context_get_sink_input_info_list(
            connection.context,
            [](pa_context*, const pa_sink_input_info* info, int end, void* data) {
                auto* q = static_cast<Query*>(data);
                if (end != 0 || info == nullptr) {
                    return;
                }
                const char* pid = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
                if (pid == nullptr) {
                    return;
                }
                const long value = std::strtol(pid, nullptr, 10);
                for (std::int32_t wanted : *q->pids) {
                    if (wanted == value) {
                        q->found.push_back(info->index);
                    }
                }
            },
            &query));
    } catch (...) {
        pa_threaded_mainloop_unlock(connection.mainloop);
        throw;
    }
    pa_threaded_mainloop_unlock(connection.mainloop);
    return query.found;
}

std::string PulseRecordStream::sinkOf(std::uint32_t sinkInput) {
    struct Query {
        std::optional<std::uint32_t> sink;
        std::string name;
    } query;
    Connection connection("Tavrin");
    pa_threaded_mainloop_lock(connection.mainloop);
    try {
        connection.await(pa_context_get_sink_input_info(
            connection.context, sinkInput,
            [](pa_context*, const pa_sink_input_info* info, int end, void* data) {
                if (end == 0 && info != nullptr) {
                    static_cast<Query*>(data)->sink = info->sink;
                }
            },
            &query));
        if (query.sink) {
            connection.await(pa_context_get_sink_info_by_index(
                connection.context, *query.sink,
                [](pa_context*, const pa_sink_info* info, int end, void* data) {
                    if (end == 0 && info != nullptr && info->name != nullptr) {
                        static_cast<Query*>(data)->name = info->name;
                    }
                },
                &query));
        }
    } catch (...) {
        pa_threaded_mainloop_unlock(connection.mainloop);
        throw;
    }
    pa_threaded_mainloop_unlock(connection.mainloop);
    if (query.name.empty()) {
        throw PulseError("the sound stream " + std::to_string(sinkInput) + " plays nowhere");
    }
    return query.name;
}

std::vector<PulseRecordStream::Source> PulseRecordStream::sources() {
    std::vector<Source> found;
    Connection connection("Tavrin");
    pa_threaded_mainloop_lock(connection.mainloop);
    try {
        connection.await(pa_context_get_source_info_list(
            connection.context,
            [](pa_context*, const pa_source_info* info, int end, void* data) {
                if (end != 0 || info == nullptr || info->name == nullptr) {
                    return;
                }
                const char* sysfs = pa_proplist_gets(info->proplist, "sysfs.path");
                static_cast<std::vector<Source>*>(data)->push_back(
                    {info->name, info->description != nullptr ? info->description : info->name,
                     sysfs != nullptr ? sysfs : "", info->monitor_of_sink != PA_INVALID_INDEX});
            },
            &found));
    } catch (...) {
        pa_threaded_mainloop_unlock(connection.mainloop);
        throw;
    }
    pa_threaded_mainloop_unlock(connection.mainloop);
    return found;
}

}  // namespace tavrin
