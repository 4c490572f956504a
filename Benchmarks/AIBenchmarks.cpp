#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <cstring>
#include <thread>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/AI/AIControlClient.h"
#include "TavrinCore/AI/AIControlListener.h"
#include "TavrinCore/AI/AIToolSchemas.h"
#include "TavrinCore/AI/MCP/MCPServer.h"
#include "TavrinCore/Platform/FileDescriptor.h"
#include "TavrinCore/Platform/UnixSocket.h"

namespace tavrin {
namespace {

// The reference: a bare Unix-socket server on one thread that accepts a connection, reads one line and writes
// one line, and a client that makes the same exchange (connect, a line each way, close) with the same bytes as a
// status request and its reply. No real server of the control channel can do less.
class PlainLineServer {
public:
    PlainLineServer(const std::string& path, std::string reply) : reply_(std::move(reply)) {
        listening_.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_un address = UnixSocket::address(path);
        ::bind(listening_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::listen(listening_.get(), 16);
        thread_ = std::thread([this] {
            for (;;) {
                FileDescriptor connection(::accept4(listening_.get(), nullptr, nullptr, SOCK_CLOEXEC));
                if (!connection) {
                    return;
                }
                if (readLine(connection.get())) {
                    FileDescriptor::writeAll(connection.get(), reply_);
                }
            }
        });
    }
    ~PlainLineServer() {
        ::shutdown(listening_.get(), SHUT_RDWR);
        thread_.join();
    }

    // Reads up to a line feed; false when the peer closed first.
    static bool readLine(int fd) {
        char buffer[4096];
        for (;;) {
            const ssize_t count = ::read(fd, buffer, sizeof buffer);
            if (count <= 0) {
                return false;
            }
            if (std::memchr(buffer, '\n', static_cast<std::size_t>(count)) != nullptr) {
                return true;
            }
        }
    }

private:
    FileDescriptor listening_;
    std::string reply_;
    std::thread thread_;
};

AIControlReply statusReply() {
    AIControlReply reply;
    reply.ok = true;
    reply.status = AIStatus{false, std::nullopt, true, true, "dev", true};
    return reply;
}

void BM_PlainSocketRoundTrip(benchmark::State& state) {
    const testing::TemporaryDirectory folder;
    const std::string path = (folder / "plain.sock").string();
    const PlainLineServer server(path, UnixSocket::encodeLine(statusReply()));
    const std::string request = UnixSocket::encodeLine(AIControlRequest::status());
    for (auto _ : state) {
        auto connected = UnixSocket::connect(path);
        const FileDescriptor fd = std::move(std::get<FileDescriptor>(connected));
        FileDescriptor::writeAll(fd.get(), request);
        benchmark::DoNotOptimize(PlainLineServer::readLine(fd.get()));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("reference");
}
BENCHMARK(BM_PlainSocketRoundTrip)->UseRealTime();

// The least a line can cost: one line each way over one connection that stays open.
void BM_PlainSocketPingPong(benchmark::State& state) {
    int pair[2];
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
    const FileDescriptor client(pair[0]);
    FileDescriptor serverEnd(pair[1]);
    const std::string request = UnixSocket::encodeLine(AIControlRequest::status());
    const std::string reply = UnixSocket::encodeLine(statusReply());
    std::thread server([&] {
        while (PlainLineServer::readLine(serverEnd.get())) {
            FileDescriptor::writeAll(serverEnd.get(), reply);
        }
    });
    for (auto _ : state) {
        FileDescriptor::writeAll(client.get(), request);
        benchmark::DoNotOptimize(PlainLineServer::readLine(client.get()));
    }
    ::shutdown(client.get(), SHUT_RDWR);
    server.join();
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("reference");
}
BENCHMARK(BM_PlainSocketPingPong)->UseRealTime();

// One request line and one reply line over a fresh connection, as every MCP tool call makes them.
void BM_ControlSocketRoundTrip(benchmark::State& state) {
    const testing::TemporaryDirectory folder;
    const auto path = folder / "ai-control.sock";
    const AIControlListener listener(path.string(), [](const AIControlRequest&, std::stop_token) { return statusReply(); });
    const AIControlClient client(path, nullptr, 1);
    const auto request = AIControlRequest::status();
    for (auto _ : state) {
        benchmark::DoNotOptimize(client.send(request, std::stop_token()));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("round trips");
}
BENCHMARK(BM_ControlSocketRoundTrip)->UseRealTime();

// The MCP server's own work for a tool list, the largest answer it gives.
void BM_MCPToolsList(benchmark::State& state) {
    std::vector<MCPTool> tools;
    for (const auto& entry : AIToolSchemas::all()) {
        tools.push_back({entry.name, entry.description, entry.schema, nullptr});
    }
    const MCPServer server("tavrin", "dev", "", std::move(tools), {});
    for (auto _ : state) {
        benchmark::DoNotOptimize(server.handle(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MCPToolsList);

}  // namespace
}  // namespace tavrin
