#include <benchmark/benchmark.h>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/AI/AIControlClient.h"
#include "TavrinCore/AI/AIControlListener.h"
#include "TavrinCore/AI/AIToolSchemas.h"
#include "TavrinCore/AI/MCP/MCPServer.h"

namespace tavrin {
namespace {

// One request line and one reply line over a fresh connection, as every MCP tool call makes them.
void BM_ControlSocketRoundTrip(benchmark::State& state) {
    const testing::TemporaryDirectory folder;
    const auto path = folder / "ai-control.sock";
    const AIControlListener listener(path.string(), [](const AIControlRequest&, std::stop_token) {
        AIControlReply reply;
        reply.ok = true;
        reply.status = AIStatus{false, std::nullopt, true, true, "dev", true};
        return reply;
    });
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
