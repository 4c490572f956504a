#include "TavrinCore/Assets/DropShadow.h"

#include <QRegularExpression>
#include <QString>

#include <opencv2/imgproc.hpp>

#include <charconv>
#include <cmath>
#include <vector>

#include "TavrinCore/Assets/ImageSource.h"

namespace tavrin {

namespace {

std::optional<double> number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool isUTF8(std::string_view bytes) {
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return text.toUtf8() == QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::size_t occurrences(std::string_view text, std::string_view needle) {
    std::size_t count = 0;
    for (auto at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

}  // namespace

std::optional<std::string> DropShadow::tag(std::string_view name, std::string_view text) {
    const QRegularExpression pattern("<" + QRegularExpression::escape(QString::fromUtf8(name.data(), name.size())) +
                                     "[^>]*>");
    const auto match = pattern.match(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return match.hasMatch() ? std::optional(match.captured(0).toStdString()) : std::nullopt;
}

std::optional<double> DropShadow::attr(std::string_view name, std::string_view tag) {
    const QString escaped = QRegularExpression::escape(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    const QRegularExpression pattern(escaped + "=\"[-0-9.eE]+\"");
    const auto match = pattern.match(QString::fromUtf8(tag.data(), static_cast<qsizetype>(tag.size())));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const std::string whole = match.captured(0).toStdString();
    return number(std::string_view(whole).substr(name.size() + 2, whole.size() - name.size() - 3));
}

std::optional<DropShadow> DropShadow::parse(std::string_view svg) {
    if (!isUTF8(svg)) {
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(svg.data(), static_cast<qsizetype>(svg.size()));
    static const QRegularExpression filterPattern("<filter[^>]*>[\\s\\S]*?</filter>");
    const auto filterMatch = filterPattern.match(text);
    if (!filterMatch.hasMatch()) {
        return std::nullopt;
    }
    const std::string filter = filterMatch.captured(0).toStdString();
    if (filter.find("SourceAlpha") == std::string::npos || filter.find("feGaussianBlur") == std::string::npos) {
        return std::nullopt;
    }
    if (occurrences(svg, "filter=\"url(") != 1) {
        return std::nullopt;
    }
    DropShadow shadow;
    const std::string filterTag = tag("filter", filter).value_or("");
    shadow.region = Rect(attr("x", filterTag).value_or(0), attr("y", filterTag).value_or(0),
                         attr("width", filterTag).value_or(std::numeric_limits<double>::infinity()),
                         attr("height", filterTag).value_or(std::numeric_limits<double>::infinity()));
    if (const auto offset = tag("feOffset", filter)) {
        shadow.dx = attr("dx", *offset).value_or(0);
        shadow.dy = attr("dy", *offset).value_or(0);
    }
    if (const auto blur = tag("feGaussianBlur", filter)) {
        shadow.stdDeviation = attr("stdDeviation", *blur).value_or(0);
    }
    shadow.knockout = filter.find("operator=\"out\"") != std::string::npos;

    std::vector<std::string> pieces;
    for (std::size_t at = filter.find("<feColorMatrix"); at != std::string::npos;) {
        const auto next = filter.find("<feColorMatrix", at + 1);
        pieces.push_back(filter.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    std::erase_if(pieces, [](const std::string& piece) { return piece.find("SourceAlpha") != std::string::npos; });
    if (!pieces.empty()) {
        static const QRegularExpression valuesPattern("values=\"[^\"]*\"");
        const auto values = valuesPattern.match(QString::fromStdString(pieces.back()));
        if (values.hasMatch()) {
            const QString inner = values.captured(0).mid(8).chopped(1);
            std::vector<double> numbers;
            for (const auto& piece : inner.split(QRegularExpression("[ ,]"), Qt::SkipEmptyParts)) {
                if (const auto value = number(piece.toStdString())) {
                    numbers.push_back(*value);
                }
            }
            if (numbers.size() == 20) {
                shadow.color = Color{numbers[4], numbers[9], numbers[14], numbers[18]};
            }
        }
    }
    static const QRegularExpression reference("filter=\"url\\(#[^)]*\\)\"");
    shadow.unfilteredSVG = QString(text).remove(reference).toStdString();
    return shadow;
}

std::optional<QImage> DropShadow::apply(const QImage& input, double scale) const {
    if (input.isNull()) {
        return std::nullopt;
    }
    const QImage source = input.convertToFormat(kAssetImageFormat);
    const int w = source.width();
    const int h = source.height();

    // Silhouette: every pixel with an alpha of 1/127 or more becomes opaque.
    cv::Mat silhouette(h, w, CV_32F);
    for (int y = 0; y < h; ++y) {
        const uchar* line = source.constScanLine(y);
        auto* out = silhouette.ptr<float>(y);
        for (int x = 0; x < w; ++x) {
            out[x] = std::min(1.0f, 127.0f * line[x * 4 + 3] / 255.0f);
        }
    }
    // Offset (y grows downward here), then blur with the edges extended.
    const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, dx * scale, 0, 1, dy * scale);
    cv::Mat shadow;
    if (stdDeviation > 0) {
        cv::warpAffine(silhouette, shadow, shift, silhouette.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        cv::GaussianBlur(shadow, shadow, cv::Size(0, 0), stdDeviation * scale, stdDeviation * scale, cv::BORDER_REPLICATE);
    } else {
        cv::warpAffine(silhouette, shadow, shift, silhouette.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, 0);
    }
    if (knockout) {
        shadow = shadow.mul(1.0f - silhouette);
    }

    const double clipX = region.x() * scale;
    const double clipY = region.y() * scale;
    const double clipRight = std::isinf(region.width()) ? w : clipX + region.width() * scale;
    const double clipBottom = std::isinf(region.height()) ? h : clipY + region.height() * scale;

    QImage output(w, h, kAssetImageFormat);
    for (int y = 0; y < h; ++y) {
        const uchar* in = source.constScanLine(y);
        uchar* out = output.scanLine(y);
        const auto* shade = shadow.ptr<float>(y);
        const bool rowInside = y >= clipY && y + 1 <= clipBottom + 1e-9;
        for (int x = 0; x < w; ++x) {
            uchar* pixel = out + x * 4;
            if (!rowInside || x < clipX || x + 1 > clipRight + 1e-9) {
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
                continue;
            }
            const double alpha = std::clamp(color.a * shade[x], 0.0, 1.0);
            const double cover = 1.0 - in[x * 4 + 3] / 255.0;
            const double shadowRGB[3] = {color.r, color.g, color.b};
            for (int c = 0; c < 3; ++c) {
                const double value = in[x * 4 + c] + 255.0 * std::clamp(shadowRGB[c], 0.0, 1.0) * alpha * cover;
                pixel[c] = static_cast<uchar>(std::clamp(std::lround(value), 0L, 255L));
            }
            pixel[3] = static_cast<uchar>(std::clamp(std::lround(in[x * 4 + 3] + 255.0 * alpha * cover), 0L, 255L));
        }
    }
    return output;
}

}  // namespace tavrin
