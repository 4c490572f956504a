#include "TavrinCore/Privacy/SensitiveText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace tavrin::SensitiveText {

namespace {

struct LineDetector {
    std::vector<CharRange> (*detect)(const IndexedText&);
    SensitiveKind kind;
};

// The order decides which of two finds with one span survives.
constexpr LineDetector lineDetectors[] = {
    {&apiKeys, SensitiveKind::apiKey},   {&inlineSecrets, SensitiveKind::secret}, {&urlTokens, SensitiveKind::secret},
    {&emails, SensitiveKind::email},     {&cards, SensitiveKind::card},           {&ibans, SensitiveKind::iban},
    {&ssns, SensitiveKind::ssn},         {&phones, SensitiveKind::phone},         {&highEntropyTokens, SensitiveKind::apiKey},
};

void appendRaws(std::vector<Raw>& raws, int lineIndex, const TextLine& line, const IndexedText& text,
                const std::vector<CharRange>& ranges, SensitiveKind kind) {
    for (const CharRange& range : ranges) {
        raws.push_back({lineIndex, range.start, kind, text.string(range), box(range, line, text.count())});
    }
}

Rect grownByHalfPixel(const Rect& rect) {
    const Rect r = rect.standardized();
    return Rect(r.x() - 0.5, r.y() - 0.5, r.width() + 1, r.height() + 1);
}

bool within(const Rect& inner, const Rect& outer) {
    const Rect a = inner.standardized();
    return a.minX() >= outer.minX() && a.maxX() <= outer.maxX() && a.minY() >= outer.minY() && a.maxY() <= outer.maxY();
}

class PatternCache {
public:
    const icu::RegexPattern* pattern(std::string_view text, bool caseInsensitive) {
        std::string key = caseInsensitive ? "i:" : "s:";
        key += text;
        const std::lock_guard lock(mutex_);
        if (const auto found = patterns_.find(key); found != patterns_.end()) {
            return found->second.get();
        }
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError{};
        std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))),
            caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0, parseError, status));
        if (U_FAILURE(status) || !compiled) {
            return nullptr;
        }
        return patterns_.emplace(std::move(key), std::move(compiled)).first->second.get();
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::unique_ptr<icu::RegexPattern>> patterns_;
};

}  // namespace

std::vector<TextFind> find(const std::vector<TextLine>& lines, const std::vector<std::string>& customPhrases) {
    const std::vector<IndexedText> texts = indexedLines(lines);
    std::vector<Raw> raws;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto index = static_cast<int>(i);
        if (texts[i].count() == 0) {
            continue;
        }
        for (const LineDetector& detector : lineDetectors) {
            appendRaws(raws, index, lines[i], texts[i], detector.detect(texts[i]), detector.kind);
        }
        appendRaws(raws, index, lines[i], texts[i], customMatches(texts[i], customPhrases), SensitiveKind::custom);
    }
    const auto append = [&raws](std::vector<Raw> found) {
        raws.insert(raws.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    };
    append(labelledValues(lines, texts));
    append(privateKeyBlocks(lines, texts));
    append(seedPhrases(lines, texts, SensitiveTextLists::bip39Words()));

    std::vector<TextFind> finds;
    for (Raw& raw : dropContained(std::move(raws))) {
        finds.push_back({raw.kind, std::move(raw.text), raw.box});
    }
    return finds;
}

std::vector<IndexedText> indexedLines(const std::vector<TextLine>& lines) {
    std::vector<IndexedText> texts;
    texts.reserve(lines.size());
    for (const TextLine& line : lines) {
        texts.emplace_back(line.text);
    }
    return texts;
}

Rect box(CharRange range, const TextLine& line) { return box(range, line, IndexedText(line.text).count()); }

Rect box(CharRange range, const TextLine& line, int characterCount) {
    const int lo = range.start;
    const int hi = range.end;
    const int n = characterCount;
    if (line.charBoxes && static_cast<int>(line.charBoxes->size()) == n && lo < hi && hi <= n && lo >= 0) {
        Rect united = Rect::null();
        for (int i = lo; i < hi; ++i) {
            const Rect& character = (*line.charBoxes)[static_cast<std::size_t>(i)];
            if (character.width() > 0 && character.height() > 0) {
                united = united.unionWith(character);
            }
        }
        if (!united.isNull()) {
            return united;
        }
    }
    if (n == 0) {
        return line.box;
    }
    const Rect lineBox = line.box.standardized();
    return Rect(lineBox.minX() + lo * lineBox.width() / n, lineBox.y(), (hi - lo) * lineBox.width() / n,
                lineBox.height());
}

std::vector<Raw> dropContained(std::vector<Raw> raws) {
    std::stable_sort(raws.begin(), raws.end(), [](const Raw& a, const Raw& b) {
        return a.line != b.line ? a.line < b.line : a.start < b.start;
    });
    const std::size_t n = raws.size();
    std::vector<Rect> grown;
    grown.reserve(n);
    for (const Raw& raw : raws) {
        grown.push_back(grownByHalfPixel(raw.box));
    }

    // A find is tested only against the finds whose grown box reaches over it horizontally: the grown boxes are
    // ordered by their left edge, and a tree of the largest right edge below each node finds those that reach far
    // enough right without visiting the others. A page of ordinary lines has a handful of finds; a hostile line
    // may have a hundred thousand.
    const auto leftEdge = [&](std::size_t i) {
        const double x = grown[i].minX();
        return std::isnan(x) ? std::numeric_limits<double>::infinity() : x;
    };
    std::vector<std::size_t> byLeft(n);
    for (std::size_t i = 0; i < n; ++i) {
        byLeft[i] = i;
    }
    std::stable_sort(byLeft.begin(), byLeft.end(), [&](std::size_t a, std::size_t b) { return leftEdge(a) < leftEdge(b); });
    std::size_t leaves = 1;
    while (leaves < n) {
        leaves *= 2;
    }
    std::vector<double> rightmost(2 * leaves, -std::numeric_limits<double>::infinity());
    for (std::size_t q = 0; q < n; ++q) {
        const double right = grown[byLeft[q]].maxX();
        rightmost[leaves + q] = std::isnan(right) ? -std::numeric_limits<double>::infinity() : right;
    }
    for (std::size_t node = leaves - 1; node > 0; --node) {
        rightmost[node] = std::max(rightmost[2 * node], rightmost[2 * node + 1]);
    }

    // Two boxes each within the other's grown box are the same place, whether or not they are exactly equal:
    // the first of them stays, so that such a pair never drops both.
    const auto drops = [&](std::size_t i, std::size_t j) {
        return i != j && within(raws[j].box, grown[i]) && (i < j || !within(raws[i].box, grown[j]));
    };
    std::vector<Raw> kept;
    std::vector<std::size_t> pending;
    for (std::size_t j = 0; j < n; ++j) {
        const Rect box = raws[j].box.standardized();
        // Candidates lie among the first `reach` boxes in left-edge order.
        const std::size_t reach = static_cast<std::size_t>(
            std::upper_bound(byLeft.begin(), byLeft.end(), box.minX(),
                             [&](double x, std::size_t i) { return x < leftEdge(i); }) -
            byLeft.begin());
        bool dropped = false;
        pending.assign(1, 1);
        while (!pending.empty() && !dropped) {
            const std::size_t node = pending.back();
            pending.pop_back();
            const std::size_t width = leaves >> (std::bit_width(node) - 1);
            const std::size_t first = node * width - leaves;
            if (first >= reach || !(rightmost[node] >= box.maxX())) {
                continue;
            }
            if (node >= leaves) {
                dropped = drops(byLeft[first], j);
            } else {
                pending.push_back(2 * node + 1);
                pending.push_back(2 * node);
            }
        }
        if (!dropped) {
            // Only boxes are read from here on, and a moved find keeps its box.
            kept.push_back(std::move(raws[j]));
        }
    }
    return kept;
}

const icu::RegexPattern* regex(std::string_view pattern, bool caseInsensitive) {
    static PatternCache cache;
    return cache.pattern(pattern, caseInsensitive);
}

std::vector<CharRange> captures(std::string_view pattern, const IndexedText& text) {
    const icu::RegexPattern* compiled = regex(pattern, true);
    if (compiled == nullptr) {
        return {};
    }
    return TextMatching::ranges(compiled, text, 1);
}

std::vector<CharRange> captures(std::string_view pattern, std::string_view text) {
    return captures(pattern, IndexedText(text));
}

}  // namespace tavrin::SensitiveText
