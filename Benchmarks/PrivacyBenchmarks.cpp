#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "TavrinCore/Privacy/CoverPlan.h"
#include "TavrinCore/Privacy/SensitiveText.h"

namespace {

using tavrin::Rect;
using tavrin::TextLine;

// A page as a text reader returns it from a screen of settings and code: 200 lines, most of them ordinary prose,
// labels and code, one in ten holding something sensitive, every line with its character boxes.
std::vector<TextLine> recognisedPage() {
    const std::vector<std::string> ordinary = {
        "Settings",
        "Notifications are delivered to your devices when the app is in the background.",
        "for (const auto& item : items) { total += item.price * item.quantity; }",
        "Last updated 3 days ago by Maria Lopez",
        "Größe: 12 MB · Änderungsdatum: 14.03.2024",
        "Show hidden files",
        "The quick brown fox jumps over the lazy dog near the river bank.",
        "return fetch(url, { method: 'POST', body: JSON.stringify(payload) });",
        "Version 4.2.1 (build 1187)",
    };
    const std::vector<std::string> sensitive = {
        "Contact: jane.doe@example.com, (415) 555-2671",
        "Card ending 4111 1111 1111 1111, expires 04/27",
        "export PAYMENT_KEY=sk_live_abcdefghijklmnopqrstuvwx",
        "password = \"hunter2-correct-horse\"",
        "https://example.com/callback?code=a1b2c3d4e5f6&state=xyz",
    };
    std::vector<TextLine> lines;
    for (int i = 0; i < 200; ++i) {
        const std::string& text = i % 10 == 3 ? sensitive[static_cast<std::size_t>(i / 10) % sensitive.size()]
                                              : ordinary[static_cast<std::size_t>(i) % ordinary.size()];
        const int characters = tavrin::IndexedText(text).count();
        std::vector<Rect> boxes;
        for (int c = 0; c < characters; ++c) {
            boxes.push_back(Rect(20 + 9.0 * c, 24.0 * i, 8, 18));
        }
        lines.push_back({text, Rect(20, 24.0 * i, 9.0 * characters, 18), std::move(boxes)});
    }
    return lines;
}

void BM_DetectionPassOverAPage(benchmark::State& state) {
    const auto lines = recognisedPage();
    const std::vector<std::string> phrases = {"Project Falcon", "Maria Lopez"};
    for (auto _ : state) {
        benchmark::DoNotOptimize(tavrin::SensitiveText::find(lines, phrases));
    }
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * lines.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DetectionPassOverAPage)->Unit(benchmark::kMillisecond);

// Covers asked for every frame of an hour of 30 fps video with a few hundred items on screen at different times.
void BM_CoversPerFrame(benchmark::State& state) {
    std::vector<tavrin::SensitiveItem> items;
    for (int i = 0; i < 400; ++i) {
        const double start = i * 9000.0;
        items.push_back({std::to_string(i), tavrin::SensitiveKind::email, start, start + 20000,
                         {{start, Rect(10.0 * (i % 50), 30.0 * (i % 30), 200, 20)},
                          {start + 10000, Rect(10.0 * (i % 50), 30.0 * (i % 30) + 40, 200, 20)}},
                         {}});
    }
    const tavrin::CoverPlan plan(items, 8, {}, tavrin::Size{1920, 1080});
    double ms = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plan.coversAtSourceMs(ms));
        ms = ms >= 3600000 ? 0 : ms + 1000.0 / 30;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CoversPerFrame);

}  // namespace
