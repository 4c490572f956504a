#include "TavrinCore/Render/Mesh/MeshPalette.h"

#include <limits>

#include "TavrinCore/Foundation/HexColor.h"

namespace tavrin {

const MeshPalette& MeshPalette::fallback() {
    static const MeshPalette palette = [] {
        MeshPalette p;
        for (const char* text : {"#7C5CFF", "#FF6AD5", "#3DD6D0", "#FFB86B", "#5B8CFF"}) {
            const RGB c = HexColor::rgb(text);
            p.colors.push_back(MeshColor::linearFromSRGB({float(c.red), float(c.green), float(c.blue)}));
        }
        return p;
    }();
    return palette;
}

const std::vector<std::array<int, 5>>& MeshPalette::permutations() {
    static const std::vector<std::array<int, 5>> all = [] {
        std::vector<std::array<int, 5>> result;
        std::array<int, 5> order = {0, 1, 2, 3, 4};
        do {
            result.push_back(order);
        } while (std::next_permutation(order.begin(), order.end()));
        return result;
    }();
    return all;
}

namespace {

// The first ordering, lexicographically, of least summed squared distance to the previous colours.
const std::array<int, 5>& bestOrder(const std::vector<Oklab>& labs, const std::vector<Oklab>& previous) {
    const std::array<int, 5>* best = &MeshPalette::permutations().front();
    float bestCost = std::numeric_limits<float>::infinity();
    for (const auto& p : MeshPalette::permutations()) {
        float cost = 0;
        for (std::size_t k = 0; k < MeshPalette::count; ++k) {
            cost += labs[std::size_t(p[k])].distanceSquared(previous[k]);
        }
        if (cost < bestCost) {
            bestCost = cost;
            best = &p;
        }
    }
    return *best;
}

}  // namespace

std::vector<Oklab> MeshPalette::matchedLabs(const std::vector<Oklab>& labs, const std::vector<Oklab>& previous) {
    if (labs.size() != count || previous.size() != count) {
        return labs;
    }
    const auto& order = bestOrder(labs, previous);
    std::vector<Oklab> result(count);
    for (std::size_t k = 0; k < count; ++k) {
        result[k] = labs[std::size_t(order[k])];
    }
    return result;
}

MeshPalette MeshPalette::matchedTo(const MeshPalette& previous) const {
    if (colors.size() != count || previous.colors.size() != count) {
        return *this;
    }
    std::vector<Oklab> labs, previousLabs;
    for (std::size_t k = 0; k < count; ++k) {
        labs.push_back(Oklab::from(colors[k]));
        previousLabs.push_back(Oklab::from(previous.colors[k]));
    }
    const auto& order = bestOrder(labs, previousLabs);
    MeshPalette result;
    for (std::size_t k = 0; k < count; ++k) {
        result.colors.push_back(colors[std::size_t(order[k])]);
    }
    return result;
}

MeshPalette MeshPalette::mix(const MeshPalette& a, const MeshPalette& b, double t) {
    if (t <= 0) {
        return a;
    }
    MeshPalette result;
    const auto f = float(t);
    for (std::size_t k = 0; k < std::min(a.colors.size(), b.colors.size()); ++k) {
        const Oklab x = Oklab::from(a.colors[k]);
        const Oklab y = Oklab::from(b.colors[k]);
        result.colors.push_back(Oklab{x.L + (y.L - x.L) * f, x.a + (y.a - x.a) * f, x.b + (y.b - x.b) * f}.toLinear());
    }
    return result;
}

MeshPalette MeshPalette::average(const std::vector<MeshPalette>& palettes) {
    if (palettes.empty()) {
        return fallback();
    }
    if (palettes.size() == 1) {
        return palettes.front();
    }
    const std::size_t n = palettes.front().colors.size();
    std::vector<Oklab> sums(n);
    for (const MeshPalette& palette : palettes) {
        for (std::size_t k = 0; k < std::min(n, palette.colors.size()); ++k) {
            const Oklab lab = Oklab::from(palette.colors[k]);
            sums[k].L += lab.L;
            sums[k].a += lab.a;
            sums[k].b += lab.b;
        }
    }
    MeshPalette result;
    const auto divisor = float(palettes.size());
    for (const Oklab& sum : sums) {
        result.colors.push_back(Oklab{sum.L / divisor, sum.a / divisor, sum.b / divisor}.toLinear());
    }
    return result;
}

MeshPalette MeshPalette::decode(const JSONDecoder& decoder) {
    MeshPalette palette;
    for (const auto& components : decoder.required<std::vector<std::vector<double>>>("colors")) {
        if (components.size() != 3) {
            decoder.dataCorrupted("a colour needs three components");
        }
        palette.colors.push_back({float(components[0]), float(components[1]), float(components[2])});
    }
    return palette;
}

JSONTree MeshPalette::encode() const {
    std::vector<std::vector<double>> components;
    for (const Float3& c : colors) {
        components.push_back({c.x, c.y, c.z});
    }
    JSONObjectEncoder encoder;
    encoder.required("colors", components);
    return std::move(encoder).tree();
}

}  // namespace tavrin
