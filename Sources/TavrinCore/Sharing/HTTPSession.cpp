#include "TavrinCore/Sharing/HTTPSession.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "TavrinCore/Platform/FileSystem.h"
#include "TavrinCore/Platform/WebAddress.h"

namespace tavrin {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// Large enough for fast uploads, small enough that a body never sits in memory whole.
constexpr long uploadChunkBytes = 512 * 1024;

}  // namespace

HTTPTransferError::Kind HTTPTransferError::kindOf(int code) {
    switch (static_cast<CURLcode>(code)) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return Kind::network;
    case CURLE_ABORTED_BY_CALLBACK:
        return Kind::cancelled;
    default:
        return Kind::other;
    }
}

std::optional<std::string> HTTPResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

namespace {

// One request on its way: the easy handle, its body source and its answer. The engine's thread owns it while it
// runs; the requesting thread waits for `finished`.
struct Transfer {
    explicit Transfer(const HTTPRequest& r) : request(r) {}
    ~Transfer() {
        if (file != nullptr) {
            std::fclose(file);
        }
        curl_slist_free_all(headerList);
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    HTTPRequest request;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};

    // Body sources.
    const std::string* bytes = nullptr;
    std::size_t bytesSent = 0;
    std::FILE* file = nullptr;
    // The bytes of the file that the body holds, and those not sent yet.
    std::int64_t fileSize = 0;
    std::int64_t fileRemaining = 0;
    std::exception_ptr readError;

    HTTPResponse response;
    std::int64_t lastReported = -1;
    std::atomic<bool> cancelRequested{false};

    std::mutex mutex;
    std::condition_variable condition;
    bool finished = false;
    CURLcode result = CURLE_OK;
    bool cancelled = false;

    static std::size_t read(char* buffer, std::size_t size, std::size_t count, void* context) {
        auto* t = static_cast<Transfer*>(context);
        const std::size_t room = size * count;
        if (t->bytes != nullptr) {
            const std::size_t n = std::min(room, t->bytes->size() - t->bytesSent);
            std::memcpy(buffer, t->bytes->data() + t->bytesSent, n);
            t->bytesSent += n;
            return n;
        }
        if (t->file == nullptr) {
            return 0;
        }
        const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(room),
                                                                             t->fileRemaining));
        if (wanted == 0) {
            return 0;
        }
        const std::size_t n = std::fread(buffer, 1, wanted, t->file);
        if (n < wanted) {
            const auto& path = std::get<HTTPRequest::FileRange>(t->request.body).path;
            const int error = std::ferror(t->file) ? errno : 0;
            t->readError = std::make_exception_ptr(
                error != 0 ? FileSystemError("read", path, std::error_code(error, std::generic_category()))
                           : FileSystemError("read", path, std::make_error_code(std::errc::io_error),
                                             "the file ended early"));
            return CURL_READFUNC_ABORT;
        }
        t->fileRemaining -= static_cast<std::int64_t>(n);
        return n;
    }

    // Goes back in the body, for a request that the library sends again on a fresh connection.
    static int seek(void* context, curl_off_t offset, int origin) {
        auto* t = static_cast<Transfer*>(context);
        if (origin != SEEK_SET || offset < 0) {
            return CURL_SEEKFUNC_CANTSEEK;
        }
        if (t->bytes != nullptr) {
            if (static_cast<std::size_t>(offset) > t->bytes->size()) {
                return CURL_SEEKFUNC_FAIL;
            }
            t->bytesSent = static_cast<std::size_t>(offset);
            return CURL_SEEKFUNC_OK;
        }
        if (t->file == nullptr || offset > t->fileSize) {
            return CURL_SEEKFUNC_FAIL;
        }
        const auto& range = std::get<HTTPRequest::FileRange>(t->request.body);
        if (::fseeko(t->file, range.offset + offset, SEEK_SET) != 0) {
            return CURL_SEEKFUNC_FAIL;
        }
        t->fileRemaining = t->fileSize - offset;
        return CURL_SEEKFUNC_OK;
    }

    static std::size_t write(char* data, std::size_t size, std::size_t count, void* context) {
        auto* t = static_cast<Transfer*>(context);
        t->response.body.append(data, size * count);
        return size * count;
    }

    static std::size_t header(char* data, std::size_t size, std::size_t count, void* context) {
        auto* t = static_cast<Transfer*>(context);
        const std::string_view line(data, size * count);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new answer (after an interim one or a redirect) replaces the headers read so far.
            t->response.headers.clear();
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            t->response.headers.emplace_back(std::string(trimmed(line.substr(0, colon))),
                                             std::string(trimmed(line.substr(colon + 1))));
        }
        return size * count;
    }

    static int progress(void* context, curl_off_t, curl_off_t, curl_off_t upTotal, curl_off_t upNow) {
        auto* t = static_cast<Transfer*>(context);
        if (t->cancelRequested.load()) {
            return 1;
        }
        if (t->request.onSent && upNow != t->lastReported && (upNow > 0 || upTotal > 0)) {
            t->lastReported = upNow;
            t->request.onSent(upNow, upTotal);
        }
        return 0;
    }
};

}  // namespace

class HTTPSession::Engine {
public:
    Engine() : multi_(curl_multi_init()) {
        if (multi_ == nullptr) {
            throw HTTPTransferError(HTTPTransferError::Kind::other, CURLE_FAILED_INIT, "The transfer library failed to start.");
        }
        thread_ = std::thread([this] { run(); });
    }

    ~Engine() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        curl_multi_wakeup(multi_);
        thread_.join();
        curl_multi_cleanup(multi_);
    }

    void submit(const std::shared_ptr<Transfer>& transfer) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                finish(*transfer, CURLE_ABORTED_BY_CALLBACK, true);
                return;
            }
            incoming_.push_back(transfer);
        }
        curl_multi_wakeup(multi_);
    }

    void wake() { curl_multi_wakeup(multi_); }

private:
    static void finish(Transfer& transfer, CURLcode result, bool cancelled) {
        if (transfer.easy != nullptr) {
            curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &transfer.response.status);
        }
        std::lock_guard lock(transfer.mutex);
        transfer.result = result;
        transfer.cancelled = cancelled;
        transfer.finished = true;
        transfer.condition.notify_all();
    }

    void end(CURL* easy, CURLcode result, bool cancelled) {
        const auto found = active_.find(easy);
        if (found == active_.end()) {
            return;
        }
        const std::shared_ptr<Transfer> transfer = found->second;
        active_.erase(found);
        curl_multi_remove_handle(multi_, easy);
        finish(*transfer, result, cancelled || transfer->cancelRequested.load());
    }

    void run() {
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                for (const auto& transfer : incoming_) {
                    curl_multi_add_handle(multi_, transfer->easy);
                    active_.emplace(transfer->easy, transfer);
                }
                incoming_.clear();
                if (stopping_) {
                    break;
                }
            }
            std::vector<CURL*> cancelled;
            for (const auto& [easy, transfer] : active_) {
                if (transfer->cancelRequested.load()) {
                    cancelled.push_back(easy);
                }
            }
            for (CURL* easy : cancelled) {
                end(easy, CURLE_ABORTED_BY_CALLBACK, true);
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg == CURLMSG_DONE) {
                    end(message->easy_handle, message->data.result, false);
                }
            }
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        while (!active_.empty()) {
            end(active_.begin()->first, CURLE_ABORTED_BY_CALLBACK, true);
        }
    }

    CURLM* multi_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Transfer>> incoming_;
    bool stopping_ = false;
    // Touched by the engine's thread alone.
    std::map<CURL*, std::shared_ptr<Transfer>> active_;
};

HTTPSession::HTTPSession() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    engine_ = std::make_unique<Engine>();
}

HTTPSession::~HTTPSession() = default;

HTTPSession& HTTPSession::shared() {
    static HTTPSession session;
    return session;
}

HTTPResponse HTTPSession::perform(const HTTPRequest& request, std::stop_token stop) {
    if (!WebAddress::isAllowed(request.url)) {
        // The address is left out: a pre-signed one carries its signature.
        throw HTTPTransferError(HTTPTransferError::Kind::other, CURLE_UNSUPPORTED_PROTOCOL,
                                "Only https addresses can be reached.");
    }
    if (stop.stop_requested()) {
        throw HTTPTransferError(HTTPTransferError::Kind::cancelled, CURLE_ABORTED_BY_CALLBACK, "The request was cancelled.");
    }
    auto transfer = std::make_shared<Transfer>(request);
    Transfer& t = *transfer;
    const HTTPRequest& r = t.request;

    if (const auto* range = std::get_if<HTTPRequest::FileRange>(&r.body)) {
        t.file = std::fopen(range->path.c_str(), "rbe");
        if (t.file == nullptr) {
            throw FileSystemError("open", range->path, std::error_code(errno, std::generic_category()));
        }
        std::error_code sizeError;
        const auto size = static_cast<std::int64_t>(std::filesystem::file_size(range->path, sizeError));
        if (sizeError) {
            throw FileSystemError("read", range->path, sizeError);
        }
        if (range->offset < 0 || range->offset > size || ::fseeko(t.file, range->offset, SEEK_SET) != 0) {
            throw FileSystemError("read", range->path, std::make_error_code(std::errc::invalid_seek));
        }
        t.fileSize = std::min(size - range->offset, range->count.value_or(size - range->offset));
        t.fileRemaining = t.fileSize;
    } else if (const auto* bytes = std::get_if<std::shared_ptr<const std::string>>(&r.body)) {
        static const std::string empty;
        t.bytes = *bytes ? bytes->get() : &empty;
    }

    t.easy = curl_easy_init();
    if (t.easy == nullptr) {
        throw HTTPTransferError(HTTPTransferError::Kind::other, CURLE_FAILED_INIT, "The request could not be started.");
    }
    CURL* easy = t.easy;
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
    const long timeoutMs = std::max(1L, std::lround(r.timeoutSeconds * 1000));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, (timeoutMs + 999) / 1000));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    const bool hasBody = !std::holds_alternative<std::monostate>(r.body);
    if (r.method == "POST" && t.bytes != nullptr) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.bytes->size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.bytes->data());
    } else if (hasBody) {
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, uploadChunkBytes);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Transfer::read);
        curl_easy_setopt(easy, CURLOPT_READDATA, &t);
        curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, &Transfer::seek);
        curl_easy_setopt(easy, CURLOPT_SEEKDATA, &t);
        const std::int64_t size = t.bytes != nullptr ? static_cast<std::int64_t>(t.bytes->size()) : t.fileRemaining;
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
        if (r.method != "PUT") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        }
    } else if (r.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
    } else if (r.method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    }

    // A body is sent at once, without waiting for an interim "100 Continue".
    bool expectGiven = false;
    for (const auto& [name, value] : r.headers) {
        expectGiven = expectGiven || equalsIgnoringCase(name, "Expect");
        const std::string line = name + ":" + (value.empty() ? "" : " " + value);
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    }
    if (!expectGiven) {
        t.headerList = curl_slist_append(t.headerList, "Expect:");
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headerList);

    {
        std::stop_callback onStop(stop, [&] {
            t.cancelRequested = true;
            engine_->wake();
        });
        engine_->submit(transfer);
        std::unique_lock lock(t.mutex);
        t.condition.wait(lock, [&] { return t.finished; });
    }
    if (t.readError) {
        std::rethrow_exception(t.readError);
    }
    if (t.cancelled) {
        throw HTTPTransferError(HTTPTransferError::Kind::cancelled, CURLE_ABORTED_BY_CALLBACK, "The request was cancelled.");
    }
    if (t.result != CURLE_OK) {
        const std::string reason = t.errorText[0] != '\0' ? t.errorText : curl_easy_strerror(t.result);
        throw HTTPTransferError(HTTPTransferError::kindOf(t.result), t.result, reason);
    }
    return std::move(t.response);
}

}  // namespace tavrin
