#include "TavrinCore/Screenshot/ShotLayout.h"

#include <cmath>

#include "TavrinCore/Screenshot/DevicePlacement.h"

namespace tavrin {

ShotLayout::ShotLayout(Size imageSize, const ShotGlobals& g, const std::optional<ShotFrameGeometry>& frame) {
    const auto& device = g.device;
    const bool framed = device && device->frameEnabled && frame && frame->hole.width() > 0;
    cropRect = framed ? Rect(0, 0, imageSize.width, imageSize.height)
                      : g.cropRect.value_or(Rect(0, 0, imageSize.width, imageSize.height));
    const bool styled = !framed && g.background && !g.isWindowShot;
    inset = styled ? g.inset.value_or(0) : 0;
    balance = styled ? g.balanceInsets.value_or(ShotInsets::zero()) : ShotInsets::zero();

    const double s = framed ? imageSize.width / frame->hole.width() : 1;
    const Size card = framed ? Size{s * frame->size.width, s * frame->size.height}
                             : Size{cropRect.width() + 2 * inset + balance.left + balance.right,
                                    cropRect.height() + 2 * inset + balance.top + balance.bottom};
    if (g.background) {
        double base = g.padding.value_or(0);
        if (g.isWindowShot) {
            base = std::round(base - windowShadowMargin);
        }
        padding = pads(base, card, g.ratio, g.alignment.value_or(ShotAlignment::center));
        documentSize = {card.width + padding.left + padding.right, card.height + padding.top + padding.bottom};
    } else {
        padding = ShotInsets::zero();
        documentSize = card;
    }
    cardRect = Rect(padding.left, padding.bottom, card.width, card.height);
    if (framed) {
        imageRect = Rect(cardRect.x() + s * frame->hole.x(), cardRect.y() + s * frame->hole.y(), s * frame->hole.width(),
                         s * frame->hole.height());
        imageScale = {cropRect.width() > 0 ? imageRect.width() / cropRect.width() : 1,
                      cropRect.height() > 0 ? imageRect.height() / cropRect.height() : 1};
    } else {
        imageRect = Rect(padding.left + inset + balance.left, padding.bottom + inset + balance.bottom, cropRect.width(),
                         cropRect.height());
        imageScale = {1, 1};
    }
    imageOrigin = {imageRect.x() - cropRect.x(), imageRect.y() - cropRect.y()};
    if (styled) {
        const double radius =
            std::min(cropRect.width(), cropRect.height()) * g.cornerRoundnessPercent.value_or(0) * 0.5;
        cornerRadius = radius > 0 ? radius : 0;
    }
    hasBackground = g.background.has_value();
    isDeviceShot = device.has_value();
    if (framed) {
        bodyRect = cardRect;
    }
    if (!device) {
        viewRect = Rect(0, 0, documentSize.width, documentSize.height);
        contentTransform = QTransform();
        objectOrigin = imageOrigin;
    } else {
        const double z = ShotDevice::validZoom(device->zoom);
        viewRect = DevicePlacement::viewRect(documentSize, device->zoom, device->focus);
        contentTransform = QTransform(z, 0, 0, z, -viewRect.minX() * z, -viewRect.minY() * z);
        objectOrigin = {documentSize.width * 0.5, documentSize.height * 0.5};
    }
}

QTransform ShotLayout::objectTransform(ShotObjectKind kind) const {
    if (!isDeviceShot) {
        return QTransform::fromTranslate(imageOrigin.x, imageOrigin.y);
    }
    if (kind == ShotObjectKind::pixelate) {
        return QTransform(imageScale.width, 0, 0, imageScale.height, imageOrigin.x, imageOrigin.y) * contentTransform;
    }
    return QTransform::fromTranslate(objectOrigin.x, objectOrigin.y);
}

ShotInsets ShotLayout::pads(double p, Size card, const std::optional<Size>& ratio, ShotAlignment alignment) {
    const int columnIndex = column(alignment);
    const int rowIndex = row(alignment);
    ShotInsets result;
    if (ratio && ratio->width > 0 && ratio->height > 0 && p > 0) {
        const double wide = card.width + 2 * p;
        const double tall = card.height + 2 * p;
        const double target = tall * ratio->width / ratio->height;
        double h = p;
        double v = p;
        if (wide > target) {
            v = p + (wide * ratio->height / ratio->width - tall) / 2;
        } else {
            h = p + (target - wide) / 2;
        }
        result.left = columnIndex == 0 ? 0 : (columnIndex == 1 ? h : 2 * h);
        result.right = columnIndex == 2 ? 0 : (columnIndex == 1 ? h : 2 * h);
        result.top = rowIndex == 0 ? 0 : (rowIndex == 1 ? v : 2 * v);
        result.bottom = rowIndex == 2 ? 0 : (rowIndex == 1 ? v : 2 * v);
    } else {
        result = {p, p, p, p};
        if (columnIndex == 0) {
            result.left = 0;
        } else if (columnIndex == 2) {
            result.right = 0;
        }
        if (rowIndex == 0) {
            result.top = 0;
        } else if (rowIndex == 2) {
            result.bottom = 0;
        }
        if (alignment == ShotAlignment::top) {
            result.bottom = 1.2 * p;
        } else if (alignment == ShotAlignment::bottom) {
            result.top = 1.2 * p;
        }
    }
    return {std::round(result.top), std::round(result.left), std::round(result.bottom), std::round(result.right)};
}

}  // namespace tavrin
