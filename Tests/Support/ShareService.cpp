#include "Support/ShareService.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <QByteArray>

#include "TavrinCore/Sharing/HTTPSession.h"

extern char** environ;

namespace tavrin::testing {

namespace {

constexpr auto startDeadline = std::chrono::seconds(60);

}  // namespace

ShareService& ShareService::shared() {
    static ShareService service;
    return service;
}

ShareService::ShareService() {
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        throw std::runtime_error("share service: no pipe");
    }
    const std::string script = std::string(TAVRIN_SOURCE_DIR) + "/scripts/share-service";
    const std::string data = data_.path().string();
    const std::string parent = std::to_string(::getpid());
    std::vector<std::string> arguments = {"python3", script, "--data", data, "--port", "0", "--parent", parent};
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    const int spawned = ::posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        throw std::runtime_error(std::string("share service: can't start python3: ") + std::strerror(spawned));
    }

    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + startDeadline;
    while (line.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{output[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            ::close(output[0]);
            throw std::runtime_error("share service: no answer within the deadline");
        }
        char buffer[256];
        const ssize_t n = ::read(output[0], buffer, sizeof buffer);
        if (n <= 0) {
            ::close(output[0]);
            throw std::runtime_error("share service: ended before it listened");
        }
        line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(output[0]);
    const std::string prefix = "listening on ";
    if (line.rfind(prefix, 0) != 0) {
        throw std::runtime_error("share service: unexpected first line " + line);
    }
    const int port = std::stoi(line.substr(prefix.size()));
    origin_ = "http://127.0.0.1:" + std::to_string(port);
    endpoint_ = origin_ + "/share";
}

ShareService::~ShareService() {
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

JSONTree ShareService::control(const std::string& method, const std::string& path, const JSONTree* body,
                               long* status) const {
    HTTPRequest request;
    request.method = method;
    request.url = origin_ + "/control/" + path;
    request.timeoutSeconds = 30;
    if (body != nullptr) {
        request.body = std::make_shared<const std::string>(JSONTree::data(*body, false));
        request.headers.emplace_back("Content-Type", "application/json");
    }
    const HTTPResponse response = HTTPSession::shared().perform(request);
    if (status != nullptr) {
        *status = response.status;
    } else if (response.status != 200) {
        throw std::runtime_error("share service: control " + path + " answered " + std::to_string(response.status));
    }
    return response.body.empty() ? JSONTree() : JSONTree::parse(response.body);
}

void ShareService::reset() {
    const JSONTree empty = JSONTree::object();
    control("POST", "reset", &empty);
}

void ShareService::configure(const JSONTree& settings) {
    control("POST", "config", &settings);
}

void ShareService::addFault(const JSONTree& fault) {
    control("POST", "faults", &fault);
}

std::vector<JSONTree> ShareService::requests() const {
    const JSONTree reply = control("GET", "requests", nullptr);
    const JSONTree* list = reply.find("requests");
    return list != nullptr && list->arrayIf() != nullptr ? *list->arrayIf() : std::vector<JSONTree>{};
}

std::vector<ShareService::Post> ShareService::received(const std::string& route) const {
    const JSONTree reply = control("GET", "received/" + route, nullptr);
    const JSONTree* list = reply.find("posts");
    std::vector<Post> reports;
    for (const JSONTree& report :
         list != nullptr && list->arrayIf() != nullptr ? *list->arrayIf() : std::vector<JSONTree>{}) {
        const auto text = [&](const char* key) {
            const JSONTree* value = report.find(key);
            return value != nullptr ? value->string().value_or("") : std::string();
        };
        const QByteArray body = QByteArray::fromBase64(QByteArray::fromStdString(text("body")));
        reports.push_back({text("contentType"), text("userAgent"), body.toStdString()});
    }
    return reports;
}

std::optional<std::string> ShareService::mailedCode(const std::string& email) const {
    const JSONTree reply = control("GET", "outbox", nullptr);
    const JSONTree* codes = reply.find("codes");
    const JSONTree* code = codes != nullptr ? codes->find(email) : nullptr;
    return code != nullptr ? code->string() : std::nullopt;
}

std::optional<JSONTree> ShareService::link(const std::string& id) const {
    long status = 0;
    JSONTree reply = control("GET", "links/" + id, nullptr, &status);
    if (status == 404) {
        return std::nullopt;
    }
    return reply;
}

int ShareService::mostConcurrentUploads() const {
    const JSONTree reply = control("GET", "stats", nullptr);
    const JSONTree* most = reply.find("mostConcurrentUploads");
    return most != nullptr && most->integerIf() != nullptr ? static_cast<int>(*most->integerIf()) : 0;
}

void ShareService::expireUploads() {
    const JSONTree empty = JSONTree::object();
    control("POST", "expire-uploads", &empty);
}

void ShareService::expireCodes() {
    const JSONTree empty = JSONTree::object();
    control("POST", "expire-codes", &empty);
}

}  // namespace tavrin::testing
