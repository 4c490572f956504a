#include "Tavrin/DesignSystem/ScreenColorSampler.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

#include "TavrinCore/Foundation/HexColor.h"

namespace tavrin::ScreenColorSampler {

namespace {

class Overlay;

struct Session {
    std::vector<Capture> captures;
    std::vector<std::unique_ptr<Overlay>> overlays;
    Completion completion;
};

std::unique_ptr<Session>& running() {
    static std::unique_ptr<Session> session;
    return session;
}

void finish(std::optional<QString> result);

// One monitor's overlay: the still capture, dimmed a little, and a round magnifier of 11 × 11 pixels at 10×
// beside the pointer with the pixel's hex text under it.
class Overlay : public QWidget {
public:
    explicit Overlay(const Capture& capture)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::BypassWindowManagerHint),
          capture_(capture) {
        setAttribute(Qt::WA_ShowWithoutActivating, false);
        setMouseTracking(true);
        setCursor(Qt::CrossCursor);
        setFocusPolicy(Qt::StrongFocus);
        setGeometry(capture.geometry);
    }

    const Capture& capture() const { return capture_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(rect(), capture_.image);
        if (!pointer_) {
            return;
        }
        const QPoint global = mapToGlobal(*pointer_);
        const std::optional<QString> hex = colorAt(capture_, global);
        const int zoom = 10;
        const int cells = 11;
        const double side = zoom * cells;
        QPointF centre = QPointF(*pointer_) + QPointF(side / 2 + 16, side / 2 + 16);
        if (centre.x() + side / 2 > width()) {
            centre.rx() -= side + 32;
        }
        if (centre.y() + side / 2 + 24 > height()) {
            centre.ry() -= side + 32;
        }
        const QRectF lens(centre - QPointF(side / 2, side / 2), QSizeF(side, side));
        QPainterPath round;
        round.addEllipse(lens);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.save();
        painter.setClipPath(round);
        painter.fillRect(lens, Qt::black);
        const QPointF ratio(capture_.image.width() / double(std::max(1, width())),
                            capture_.image.height() / double(std::max(1, height())));
        const QPoint source(int(std::floor(pointer_->x() * ratio.x())), int(std::floor(pointer_->y() * ratio.y())));
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(lens, capture_.image, QRectF(source.x() - cells / 2, source.y() - cells / 2, cells, cells));
        painter.setPen(QPen(QColor(255, 255, 255, 220), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(centre - QPointF(zoom / 2.0, zoom / 2.0), QSizeF(zoom, zoom)));
        painter.restore();
        painter.setPen(QPen(Qt::white, 3));
        painter.drawEllipse(lens);
        if (hex) {
            const QRectF label(lens.left(), lens.bottom() + 6, lens.width(), 20);
            QPainterPath pill;
            pill.addRoundedRect(label, 10, 10);
            painter.fillPath(pill, QColor(0, 0, 0, 180));
            painter.setPen(Qt::white);
            painter.drawText(label, Qt::AlignCenter, hex->toUpper());
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        pointer_ = event->position().toPoint();
        update();
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) {
            finish(std::nullopt);
            return;
        }
        if (event->button() == Qt::LeftButton) {
            finish(colorAt(capture_, mapToGlobal(event->position().toPoint())));
        }
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            finish(std::nullopt);
        }
    }

private:
    Capture capture_;
    std::optional<QPoint> pointer_;
};

void finish(std::optional<QString> result) {
    std::unique_ptr<Session> session = std::move(running());
    if (!session) {
        return;
    }
    for (auto& overlay : session->overlays) {
        overlay->hide();
        overlay.release()->deleteLater();
    }
    if (session->completion) {
        session->completion(std::move(result));
    }
}

}  // namespace

std::optional<QString> colorAt(const Capture& capture, QPoint global) {
    if (!capture.geometry.contains(global) || capture.image.isNull()) {
        return std::nullopt;
    }
    // Logical points to device pixels of the capture.
    const double sx = capture.image.width() / double(capture.geometry.width());
    const double sy = capture.image.height() / double(capture.geometry.height());
    const QPoint local = global - capture.geometry.topLeft();
    const QPoint pixel(std::min(capture.image.width() - 1, int(std::floor(local.x() * sx))),
                       std::min(capture.image.height() - 1, int(std::floor(local.y() * sy))));
    const QColor c = capture.image.pixelColor(pixel).toRgb();
    return QString::fromStdString(HexColor::hex(c.redF(), c.greenF(), c.blueF()));
}

void sampleFrom(std::vector<Capture> captures, Completion completion) {
    finish(std::nullopt);
    auto session = std::make_unique<Session>();
    session->captures = std::move(captures);
    session->completion = std::move(completion);
    for (const Capture& capture : session->captures) {
        session->overlays.push_back(std::make_unique<Overlay>(capture));
    }
    running() = std::move(session);
    const QPoint cursor = QCursor::pos();
    for (auto& overlay : running()->overlays) {
        overlay->show();
        if (overlay->geometry().contains(cursor)) {
            overlay->raise();
            overlay->activateWindow();
            overlay->setFocus();
        }
    }
}

void sample(Completion completion) {
    std::vector<Capture> captures;
    for (QScreen* screen : QGuiApplication::screens()) {
        // On X11 this reads the root window's pixels of the screen's area.
        QImage image = screen->grabWindow(0).toImage();
        captures.push_back({screen->geometry(), std::move(image)});
    }
    sampleFrom(std::move(captures), std::move(completion));
}

std::vector<QWidget*> overlays() {
    std::vector<QWidget*> out;
    if (running()) {
        for (auto& overlay : running()->overlays) {
            out.push_back(overlay.get());
        }
    }
    return out;
}

bool isSampling() {
    return bool(running());
}

}  // namespace tavrin::ScreenColorSampler
