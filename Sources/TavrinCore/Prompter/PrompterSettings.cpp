#include "TavrinCore/Prompter/PrompterSettings.h"

#include <QSettings>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "TavrinCore/Prompter/PrompterScroll.h"

namespace tavrin {
namespace {

const QString notesKey = QStringLiteral("prompterNotes");
const QString fontSizeKey = QStringLiteral("prompterFontSize");
const QString paceKey = QStringLiteral("prompterPace");
const QString detachedKey = QStringLiteral("prompterDetached");
const QString frameKey = QStringLiteral("prompterDetachedFrame");

std::optional<double> storedNumber(const QSettings& defaults, const QString& key) {
    const QVariant value = defaults.value(key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

std::optional<double> readNumber(std::string_view piece) {
    if (piece.starts_with('+')) {
        piece.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (error != std::errc() || end != piece.data() + piece.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string shortest(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (text.find_first_not_of("-0123456789") == std::string::npos) {
        text += ".0";
    }
    return text;
}

}  // namespace

std::string PrompterSettings::notes() const { return defaults_->value(notesKey).toString().toStdString(); }

void PrompterSettings::setNotes(const std::string& notes) {
    defaults_->setValue(notesKey, QString::fromStdString(notes));
}

double PrompterSettings::fontSize() const {
    const std::optional<double> stored = storedNumber(*defaults_, fontSizeKey);
    return stored ? std::clamp(*stored, fontMinimum, fontMaximum) : defaultFontSize;
}

void PrompterSettings::setFontSize(double size) {
    const double stored = std::isnan(size) ? defaultFontSize : std::clamp(size, fontMinimum, fontMaximum);
    defaults_->setValue(fontSizeKey, stored);
}

double PrompterSettings::pace() const {
    const std::optional<double> stored = storedNumber(*defaults_, paceKey);
    return stored ? std::clamp(*stored, PrompterScroll::paceMinimum, PrompterScroll::paceMaximum)
                  : PrompterScroll::defaultPace;
}

void PrompterSettings::setPace(double pace) {
    const double stored =
        std::isnan(pace) ? PrompterScroll::defaultPace : std::clamp(pace, PrompterScroll::paceMinimum, PrompterScroll::paceMaximum);
    defaults_->setValue(paceKey, stored);
}

bool PrompterSettings::isDetached() const { return defaults_->value(detachedKey, false).toBool(); }

void PrompterSettings::setDetached(bool detached) { defaults_->setValue(detachedKey, detached); }

std::optional<Rect> PrompterSettings::detachedFrame() const {
    const QVariant value = defaults_->value(frameKey);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return frame(value.toString().toStdString());
}

void PrompterSettings::setDetachedFrame(const std::optional<Rect>& frame) {
    if (frame) {
        defaults_->setValue(frameKey, QString::fromStdString(frameText(*frame)));
    } else {
        defaults_->remove(frameKey);
    }
}

std::string PrompterSettings::frameText(const Rect& frame) {
    const Rect r = frame.standardized();
    return shortest(r.x()) + "," + shortest(r.y()) + "," + shortest(r.width()) + "," + shortest(r.height());
}

std::optional<Rect> PrompterSettings::frame(const std::string& text) {
    std::vector<double> numbers;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view piece = std::string_view(text).substr(start, comma - start);
        if (!piece.empty()) {
            if (const std::optional<double> number = readNumber(piece)) {
                numbers.push_back(*number);
            }
        }
        start = comma + 1;
    }
    if (numbers.size() != 4) {
        return std::nullopt;
    }
    const Rect r = Rect(numbers[0], numbers[1], numbers[2], numbers[3]).standardized();
    if (r.width() == 0 || r.height() == 0) {
        return std::nullopt;
    }
    return r;
}

}  // namespace tavrin
