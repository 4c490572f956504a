#include <poll.h>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <future>
#include <limits>
#include <thread>

#include "AITestSupport.h"
#include "Support/TemporaryDirectory.h"
#include "TavrinCore/AI/AIControlClient.h"
#include "TavrinCore/AI/AIControlListener.h"
#include "TavrinCore/AI/AIControlMessages.h"
#include "TavrinCore/Foundation/JSONTree.h"
#include "TavrinCore/Platform/UnixSocket.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

AIControlReply okReply(std::string message) {
    AIControlReply reply;
    reply.ok = true;
    reply.message = std::move(message);
    return reply;
}

// A raw server that answers every connection with fixed bytes, to play a broken application.
class RawServer {
public:
    RawServer(const std::string& path, std::string answer) : answer_(std::move(answer)) {
        fd_.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const auto address = UnixSocket::address(path);
        EXPECT_EQ(::bind(fd_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd_.get(), 4), 0);
        thread_ = std::thread([this] {
            const FileDescriptor connection(::accept(fd_.get(), nullptr, nullptr));
            // The request is read first: a socket closed with a request still unread makes the client's read fail
            // with a reset, whatever was answered.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            for (char c = 0; c != '\n' && std::chrono::steady_clock::now() < deadline;) {
                pollfd ready{connection.get(), POLLIN, 0};
                if (::poll(&ready, 1, 100) == 1 && ::read(connection.get(), &c, 1) != 1) {
                    break;
                }
            }
            UnixSocket::writeAll(connection.get(), answer_);
        });
    }
    ~RawServer() {
        ::shutdown(fd_.get(), SHUT_RDWR);
        thread_.join();
    }

private:
    FileDescriptor fd_;
    std::string answer_;
    std::thread thread_;
};

class SocketPair {
public:
    SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_), 0); }
    ~SocketPair() {
        ::close(fds_[0]);
        if (fds_[1] >= 0) {
            ::close(fds_[1]);
        }
    }
    int reader() const { return fds_[0]; }
    void write(std::string_view bytes) const { UnixSocket::writeAll(fds_[1], bytes); }
    void closeWriter() { ::close(std::exchange(fds_[1], -1)); }

private:
    int fds_[2];
};

TEST(UnixSocket, ReadLine) {
    const auto soon = [] { return Clock::now() + 2s; };
    {
        SocketPair pair;
        pair.write("\nmore");
        EXPECT_EQ(UnixSocket::readLine(pair.reader(), soon(), 100), "");
    }
    {
        SocketPair pair;
        pair.write("first\nsecond\n");
        EXPECT_EQ(UnixSocket::readLine(pair.reader(), soon(), 100), "first");
    }
    {
        SocketPair pair;
        pair.write("partial");
        pair.closeWriter();
        EXPECT_EQ(UnixSocket::readLine(pair.reader(), soon(), 100), std::nullopt);
    }
    {
        SocketPair pair;
        pair.write("ready\n");
        EXPECT_EQ(UnixSocket::readLine(pair.reader(), Clock::now() - 1s, 100), std::nullopt);
        EXPECT_EQ(UnixSocket::readLine(pair.reader(), soon(), 100, [] { return true; }), std::nullopt);
        EXPECT_EQ(UnixSocket::readLine(pair.reader(), soon(), 100), "ready") << "nothing was read by the refusals";
    }
    {
        // The cap applies to chunks without a line feed; the chunk that ends the line is kept.
        constexpr std::size_t cap = 4 * 1024 * 1024;
        SocketPair pair;
        std::thread writer([&] { pair.write(std::string(cap + 10, 'x') + "\n"); });
        const auto line = UnixSocket::readLine(pair.reader(), soon(), cap);
        writer.join();
        ASSERT_TRUE(line);
        EXPECT_EQ(line->size(), cap + 10);
    }
    {
        constexpr std::size_t cap = 4 * 1024 * 1024;
        SocketPair pair;
        std::thread writer([&] { pair.write(std::string(cap + 8192, 'x')); });
        EXPECT_EQ(UnixSocket::readLine(pair.reader(), soon(), cap), std::nullopt);
        pair.closeWriter();
        writer.join();
    }
}

TEST(UnixSocket, PathLengthAndConnectFailures) {
    const std::string longest(UnixSocket::maxPathBytes, 'a');
    EXPECT_NO_THROW(UnixSocket::address(longest));
    try {
        UnixSocket::address(longest + "a");
        FAIL();
    } catch (const UnixSocket::Failure& failure) {
        EXPECT_EQ(failure.kind(), UnixSocket::Failure::Kind::pathTooLong);
        EXPECT_EQ(std::string(failure.what()), "The control socket path is too long: " + longest + "a");
    }
    testing::TemporaryDirectory folder;
    const auto result = UnixSocket::connect((folder / "none.sock").string());
    ASSERT_TRUE(std::holds_alternative<UnixSocket::Failure>(result));
    EXPECT_EQ(std::string(std::get<UnixSocket::Failure>(result).what()), "connect failed: No such file or directory");
}

class AIControlTransport : public ::testing::Test {
protected:
    testing::TemporaryDirectory folder;
    std::string path = (folder / "app" / "ai-control.sock").string();
    testing::Counter handled;
    testing::Counter cancelled;

    AIControlListener::Handler handler = [this](const AIControlRequest& request, std::stop_token stop) {
        handled.add();
        if (request.kind == AIControlRequest::Kind::status) {
            return okReply("fine");
        }
        if (request.kind == AIControlRequest::Kind::openProject) {
            AIControlReply refusal = AIControlReply::failure("That project is gone.");
            return refusal;
        }
        if (request.kind == AIControlRequest::Kind::isProjectOpen) {
            return okReply(std::string(5 * 1024 * 1024, 'x'));  // longer than any reply may be
        }
        // Every other request hangs until the client goes away; one that is never cancelled ends after a while
        // with a reply no test expects.
        if (!testing::waitForStop(stop, 20s)) {
            return okReply("never cancelled");
        }
        cancelled.add();
        return okReply("too late");
    };

    AIControlClient client(double startTimeout = 0.3) { return AIControlClient(path, nullptr, startTimeout); }
    // A client for requests that hang until cancelled: if the cancellation never comes, it gives up after a few
    // seconds, and the test fails instead of waiting out the request's own time-out.
    AIControlClient patientClient() {
        AIControlClient bounded = client();
        bounded.replyTimeoutOverride = 5;
        return bounded;
    }

    void waitForCancelled(int count) {
        EXPECT_TRUE(cancelled.waitFor(count, 3s)) << "cancelled " << cancelled.value() << " of " << count;
        EXPECT_EQ(cancelled.value(), count);
    }
};

TEST_F(AIControlTransport, ServesAndPassesRepliesUnchanged) {
    AIControlListener listener(path, handler);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((folder / "app").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_EQ(client().send(AIControlRequest::status()), okReply("fine"));
    EXPECT_EQ(client().send(AIControlRequest::openProject("/p")), AIControlReply::failure("That project is gone."));
    EXPECT_EQ(client().sendIfRunning(AIControlRequest::status()), okReply("fine"));
}

TEST_F(AIControlTransport, FaultsOfTheClient) {
    struct Case {
        std::string name;
        std::function<AIControlReply()> run;
        std::string message;
    };
    std::unique_ptr<AIControlListener> listener;
    const std::vector<Case> cases{
        {"server absent, nothing to start",
         [&] { return client().send(AIControlRequest::status()); },
         "Tavrin didn't start: it isn't running."},
        {"the start fails",
         [&] {
             auto c = client();
             c.launch = [] { throw std::runtime_error("No Tavrin here."); };
             return c.send(AIControlRequest::status());
         },
         "Tavrin didn't start: No Tavrin here."},
        {"started but never answers",
         [&] {
             auto c = client(1.2);
             c.launch = [] {};
             return c.send(AIControlRequest::status());
         },
         "Tavrin didn't start: it didn't answer within 1 seconds. If an older Tavrin is running, quit it and try "
         "again."},
        {"path too long",
         [&] { return AIControlClient(std::string(200, 'p'), [] { FAIL() << "no start for a bad path"; }, 5)
                   .send(AIControlRequest::status()); },
         "The control socket path is too long: " + std::string(200, 'p')},
        {"server hangs",
         [&] {
             listener = std::make_unique<AIControlListener>(path, handler);
             auto c = client();
             c.replyTimeoutOverride = 0.3;
             return c.send(AIControlRequest::listWindows());
         },
         "Tavrin stopped answering."},
        {"the person never approves",
         [&] {
             auto c = client();
             c.replyTimeoutOverride = 0.3;
             return c.send(AIControlRequest::submitScript(TutorialScript{}));
         },
         std::string(AIControlMessages::approvalTimedOut)},
        {"reply over 4 MiB",
         [&] { return client().send(AIControlRequest::isProjectOpen("/p")); },
         "Tavrin stopped answering."},
        {"a server of another user",
         [&] {
             auto c = client();
             c.serverUID = ::geteuid() + 1;
             return c.send(AIControlRequest::status());
         },
         "Tavrin didn't start: it isn't running."},
        {"connection closed mid-line",
         [&] {
             listener.reset();
             RawServer raw(path, R"({"ok":tr)");
             return client().send(AIControlRequest::status());
         },
         "Tavrin stopped answering."},
        {"a reply of another kind",
         [&] {
             ::unlink(path.c_str());
             RawServer raw(path, "{\"okay\":true}\n");
             return client().send(AIControlRequest::status());
         },
         "Tavrin answered with something this version doesn't understand."},
    };
    for (const auto& c : cases) {
        const auto started = Clock::now();
        const AIControlReply reply = c.run();
        EXPECT_EQ(reply, AIControlReply::failure(c.message)) << c.name;
        // Well short of the 30 s a request waits by default: no fault leaves the client waiting that out. (Writing
        // the 5 MiB reply alone takes seconds on a busy machine under the sanitizers.)
        EXPECT_LT(Clock::now() - started, 15s) << c.name;
    }
    waitForCancelled(2);  // the two hung requests were cancelled when their clients hung up
}

TEST_F(AIControlTransport, TheApplicationStartsLate) {
    std::unique_ptr<AIControlListener> listener;
    std::thread starter;
    auto c = client(5);
    c.launch = [&] {
        starter = std::thread([&] {
            std::this_thread::sleep_for(600ms);
            listener = std::make_unique<AIControlListener>(path, handler);
        });
    };
    const auto started = Clock::now();
    EXPECT_EQ(c.send(AIControlRequest::status()), okReply("fine"));
    EXPECT_LT(Clock::now() - started, 2s);
    starter.join();
    EXPECT_EQ(c.sendIfRunning(AIControlRequest::status()), okReply("fine"));
    listener.reset();
    EXPECT_EQ(c.sendIfRunning(AIControlRequest::status()), std::nullopt);
}

TEST_F(AIControlTransport, CancellationOnBothSides) {
    AIControlListener listener(path, handler);
    std::stop_source stop;
    auto pending = std::async(std::launch::async, [&] {
        return patientClient().send(AIControlRequest::waitForRecording(600), stop.get_token());
    });
    ASSERT_TRUE(handled.waitFor(1)) << "the request never reached the handler";
    const auto cancelledAt = Clock::now();
    stop.request_stop();
    EXPECT_EQ(pending.get(), AIControlReply::failure("Cancelled."));
    EXPECT_LT(Clock::now() - cancelledAt, 600ms);
    waitForCancelled(1);

    // A client that stops sending after its request counts as gone as well: no reply is written.
    auto connected = UnixSocket::connect(path);
    const FileDescriptor fd = std::move(std::get<FileDescriptor>(connected));
    UnixSocket::writeAll(fd.get(), UnixSocket::encodeLine(AIControlRequest::waitForRecording(600)));
    ::shutdown(fd.get(), SHUT_WR);
    waitForCancelled(2);
    EXPECT_EQ(UnixSocket::readLine(fd.get(), Clock::now() + 1s, 1024), std::nullopt);
}

TEST_F(AIControlTransport, PeersOfAnotherUserAreClosedWithoutAWord) {
    AIControlListener listener(path, handler, ::geteuid() + 1);
    EXPECT_EQ(client().send(AIControlRequest::status()), AIControlReply::failure("Tavrin stopped answering."));
    EXPECT_EQ(handled.value(), 0);
}

TEST_F(AIControlTransport, UnreadableRequestsGetOneReply) {
    AIControlListener listener(path, handler);
    const std::string notUnderstood = R"({"message":"Tavrin didn't understand the request.","ok":false})";
    for (const std::string& request : {std::string("\n"), std::string("not json\n"), std::string("{\"Status\":{}}\n"),
                                       std::string(4 * 1024 * 1024 + 10, '{'), std::string("{\"status\":{}")}) {
        auto connected = UnixSocket::connect(path);
        const FileDescriptor fd = std::move(std::get<FileDescriptor>(connected));
        UnixSocket::writeAll(fd.get(), request);
        if (request.back() != '\n' && request.size() < 100) {
            ::shutdown(fd.get(), SHUT_WR);  // cut off mid-line
        }
        EXPECT_EQ(UnixSocket::readLine(fd.get(), Clock::now() + 5s, 1024), notUnderstood) << request.substr(0, 20);
    }
    // Bytes after the request line change nothing.
    auto connected = UnixSocket::connect(path);
    const FileDescriptor fd = std::move(std::get<FileDescriptor>(connected));
    UnixSocket::writeAll(fd.get(), "{\"status\":{}}\ntrailing bytes");
    EXPECT_EQ(JSONTree::decode<AIControlReply>(JSONTree::parse(*UnixSocket::readLine(fd.get(), Clock::now() + 5s, 1024))),
              okReply("fine"));
    EXPECT_EQ(handled.value(), 1);
}

TEST_F(AIControlTransport, ServesConnectionsAtTheSameTime) {
    AIControlListener listener(path, handler);
    std::stop_source stop;
    auto slow = std::async(std::launch::async,
                           [&] { return patientClient().send(AIControlRequest::waitForRecording(600), stop.get_token()); });
    ASSERT_TRUE(handled.waitFor(1)) << "the request never reached the handler";
    const auto started = Clock::now();
    EXPECT_EQ(client().send(AIControlRequest::status()), okReply("fine"));
    EXPECT_LT(Clock::now() - started, 1s);
    stop.request_stop();
    EXPECT_EQ(slow.get(), AIControlReply::failure("Cancelled."));
}

// Idle connections take a thread each only up to the cap; the rest wait until one is free.
TEST_F(AIControlTransport, ConnectionsShareABoundedPoolOfThreads) {
    AIControlListener listener(path, handler);
    const std::size_t before = testing::threadCount();
    // More than the cap, yet few enough beyond it to fit the listen backlog, where a connection waits without
    // blocking its client.
    std::vector<FileDescriptor> silent;
    for (std::size_t i = 0; i < AIControlListener::maxConnections + 12; ++i) {
        auto connected = UnixSocket::connect(path);
        ASSERT_TRUE(std::holds_alternative<FileDescriptor>(connected)) << i;
        silent.push_back(std::move(std::get<FileDescriptor>(connected)));
    }
    // Each waits for its request line for 10 s: give the pool time to take up what it will.
    std::this_thread::sleep_for(300ms);
    EXPECT_LE(testing::threadCount(), before + AIControlListener::maxConnections + 1);
    silent.clear();
    const auto started = Clock::now();
    EXPECT_EQ(client(5).send(AIControlRequest::status()), okReply("fine"));
    EXPECT_LT(Clock::now() - started, 3s) << "the threads are free again once their clients left";
}

// With no thread to spare, each connection is served on the thread that accepted it, one after the other, rather
// than the process ending on the failed start of a thread.
TEST_F(AIControlTransport, ConnectionsAreServedWhenNoThreadCanBeStarted) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AIControlListener listener(path, handler, testing::threadlessUser());
            if (!testing::threadless(folder.path())) {
                ::_exit(2);
            }
            for (int i = 0; i < 3; ++i) {
                auto connected = UnixSocket::connect(path);
                if (!std::holds_alternative<FileDescriptor>(connected)) {
                    ::_exit(3);
                }
                const FileDescriptor fd = std::move(std::get<FileDescriptor>(connected));
                UnixSocket::writeAll(fd.get(), UnixSocket::encodeLine(AIControlRequest::status()));
                const auto line = UnixSocket::readLine(fd.get(), Clock::now() + 5s, 1024);
                if (!line || JSONTree::decode<AIControlReply>(JSONTree::parse(*line)) != okReply("fine")) {
                    ::_exit(4);
                }
            }
            std::filesystem::remove_all(folder.path());
            ::_exit(0);  // before the leak check, which needs a thread of its own
        },
        ::testing::ExitedWithCode(0), "");
}

// Out of descriptors, the listener waits for one to come free instead of trying again at once.
TEST_F(AIControlTransport, RunningOutOfDescriptorsIsNoBusyLoop) {
    AIControlListener listener(path, handler);
    // The clients' sockets are made first; once no descriptor is left, their connections can't be accepted.
    std::vector<FileDescriptor> clients;
    for (int i = 0; i < 3; ++i) {
        clients.emplace_back(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    }
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int lowestFree = ::dup(0);
    ::close(lowestFree);
    const rlimit none{static_cast<rlim_t>(lowestFree), saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    const auto address = UnixSocket::address(path);
    for (const auto& client : clients) {
        EXPECT_EQ(::connect(client.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    const auto cpu = [] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    };
    const auto cpuBefore = cpu();
    std::this_thread::sleep_for(1s);
    const auto spent = cpu() - cpuBefore;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_LT(spent, 150ms) << "the accept loop spun";
    // With descriptors again, the waiting clients are served.
    UnixSocket::writeAll(clients.back().get(), UnixSocket::encodeLine(AIControlRequest::status()));
    const auto line = UnixSocket::readLine(clients.back().get(), Clock::now() + 5s, 1024);
    ASSERT_TRUE(line);
    EXPECT_EQ(JSONTree::decode<AIControlReply>(JSONTree::parse(*line)), okReply("fine"));
}

// A time-out far beyond the clock's range waits as long as a day would, not not at all.
TEST_F(AIControlTransport, HugeTimeOutsStillWaitForTheReply) {
    AIControlListener listener(path, handler);
    for (const double timeout : {1e300, std::numeric_limits<double>::infinity(), std::nan("")}) {
        auto c = client();
        c.replyTimeoutOverride = timeout;
        EXPECT_EQ(c.send(AIControlRequest::status()), okReply("fine")) << timeout;
    }
    std::stop_source stop;
    auto waiting = std::async(std::launch::async, [&] {
        return client().send(AIControlRequest::waitForRecording(1e300), stop.get_token());
    });
    ASSERT_TRUE(handled.waitFor(4)) << "the request never reached the handler";
    std::this_thread::sleep_for(300ms);
    stop.request_stop();
    if (waiting.wait_for(3s) != std::future_status::ready) {
        ADD_FAILURE() << "the client missed its cancellation";
        listener.stop();  // hangs up on it
    }
    EXPECT_EQ(waiting.get(), AIControlReply::failure("Cancelled.")) << "it waited until cancelled";
}

TEST_F(AIControlTransport, StoppingCancelsWhatIsInFlightAndWaitsForIt) {
    AIControlListener listener(path, handler);
    auto slow = std::async(std::launch::async, [&] { return patientClient().send(AIControlRequest::waitForRecording(600)); });
    auto connected = UnixSocket::connect(path);  // a client that never sends its request
    const FileDescriptor silent = std::move(std::get<FileDescriptor>(connected));
    ASSERT_TRUE(handled.waitFor(1)) << "the request never reached the handler";
    const auto stopping = Clock::now();
    listener.stop();
    EXPECT_LT(Clock::now() - stopping, 2s);
    EXPECT_EQ(cancelled.value(), 1) << "the handler has returned before stop() does";
    EXPECT_EQ(slow.wait_for(1s), std::future_status::ready) << "the client was not hung up on";
    EXPECT_EQ(slow.get(), AIControlReply::failure("Tavrin stopped answering."));
    EXPECT_EQ(UnixSocket::readLine(silent.get(), Clock::now() + 1s, 1024), std::nullopt);
}

TEST_F(AIControlTransport, CreationKeepsWhatIsNotItsOwn) {
    {
        AIControlListener first(path, handler);
        try {
            AIControlListener second(path, handler);
            FAIL();
        } catch (const AIControlListener::InUse& inUse) {
            EXPECT_EQ(std::string(inUse.what()), "Another Tavrin is already serving " + path);
        }
        EXPECT_EQ(client().send(AIControlRequest::status()), okReply("fine")) << "the first keeps its socket";
        first.stop();
        first.stop();
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    {
        // The socket of a crashed run is replaced.
        FileDescriptor stale(::socket(AF_UNIX, SOCK_STREAM, 0));
        const auto address = UnixSocket::address(path);
        ASSERT_EQ(::bind(stale.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        stale.reset();
        AIControlListener listener(path, handler);
        EXPECT_EQ(client().send(AIControlRequest::status()), okReply("fine"));
    }
    const auto file = folder.write("app/ai-control.sock", "the person's file");
    try {
        AIControlListener listener(path, handler);
        FAIL();
    } catch (const UnixSocket::Failure& failure) {
        EXPECT_EQ(std::string(failure.what()), "bind failed: Address already in use");
    }
    EXPECT_EQ(testing::readFile(file), "the person's file");
    std::filesystem::remove(file);
    std::filesystem::create_symlink(folder / "elsewhere", path);
    EXPECT_THROW(AIControlListener(path, handler), UnixSocket::Failure);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_THROW(AIControlListener(std::string(200, 'p'), handler), UnixSocket::Failure);
}

TEST_F(AIControlTransport, ASocketInASharedFolderIsNeverOpenToOthers) {
    const auto shared = folder / "shared";
    std::filesystem::create_directory(shared);
    ::chmod(shared.c_str(), 0777);
    path = (shared / "ai.sock").string();
    AIControlListener listener(path, handler);
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 1) << "no staging folder is left";
    EXPECT_EQ(client().send(AIControlRequest::status()), okReply("fine"));
}

TEST(AIControlClientTimeouts, PerRequest) {
    EXPECT_EQ(AIControlClient::replyTimeout(AIControlRequest::status()), 30);
    EXPECT_EQ(AIControlClient::replyTimeout(AIControlRequest::startDemonstration(AIRecordTarget::window(1), 3)), 120);
    EXPECT_EQ(AIControlClient::replyTimeout(AIControlRequest::waitForRecording(600)), 630);
    EXPECT_EQ(AIControlClient::replyTimeout(AIControlRequest::waitForDemonstration(-5)), 30);
    EXPECT_EQ(AIControlClient::replyTimeout(AIControlRequest::waitForRecording(std::nan(""))), 30);
    EXPECT_EQ(AIControlClient::replyTimeout(AIControlRequest::beginTake(UUID(), 10, std::nullopt, std::nullopt, false)), 70);
    EXPECT_EQ(AIControlClient::replyTimeout(AIControlRequest::beginTake(UUID(), -3, std::nullopt, std::nullopt, false)), 60);
    EXPECT_EQ(AIControlClient::replyTimeout(AIControlRequest::takeScreenshot(GuideShotRequest{})), 220);
    EXPECT_EQ(AIControlClient::replyTimeout(AIControlRequest::submitScript(TutorialScript{})), 600);
    EXPECT_EQ(AIControlClient::replyTimeout(AIControlRequest::exportLink("/p", std::nullopt)), 3600);
}

}  // namespace
}  // namespace tavrin
