#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "AITestSupport.h"
#include "TavrinCore/AI/MCP/MCPInputLoop.h"
#include "TavrinCore/Platform/FileDescriptor.h"

namespace tavrin {
namespace {

// A line longer than the reader holds is answered as a message that is no JSON, without being kept whole, and
// the lines around it are read as usual.
TEST(MCPInputLoop, AnOverlongLineIsRefusedAsAParseError) {
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    testing::LineCollector out;
    auto server = std::make_shared<MCPServer>("t", "1", "", std::vector<MCPTool>{}, std::vector<MCPPrompt>{});
    const auto connection = MCPConnection::make(server, [&](const std::string& line) { out.add(line); });
    MCPInputLoop::Options options;
    options.input = input[0];
    std::thread loop([&] { MCPInputLoop::run(*connection, options); });

    // A ping that would be answered if it were read whole.
    const std::string overlong = R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"pad":")" +
                                 std::string(MCPLineReader::maxLineBytes, 'x') + "\"}}\n";
    std::thread writer([&] {
        FileDescriptor::writeAll(input[1], R"({"jsonrpc":"2.0","id":0,"method":"ping"})" "\n");
        FileDescriptor::writeAll(input[1], overlong);
        FileDescriptor::writeAll(input[1], R"({"jsonrpc":"2.0","id":2,"method":"ping"})" "\n");
    });
    writer.join();
    EXPECT_TRUE(out.waitForCount(3));
    ::close(input[1]);  // the end of input cancels whatever is still running: close only once all is answered
    loop.join();
    ::close(input[0]);
    EXPECT_EQ(out.lines(), (std::vector<std::string>{R"({"id":0,"jsonrpc":"2.0","result":{}})",
                                                     R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})",
                                                     R"({"id":2,"jsonrpc":"2.0","result":{}})"}));
}

}  // namespace
}  // namespace tavrin
