#include "Tavrin/Recording/CameraPreview.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

#include "Tavrin/DesignSystem/KitShape.h"
#include "Tavrin/Recording/FloatingPanel.h"
#include "TavrinCore/Capture/CaptureDeviceSource.h"
#include "TavrinCore/Foundation/TavrinError.h"

namespace tavrin {

namespace {

const QString previewTypeKey = QStringLiteral("webcamPreviewType");
const QString previewOriginKey = QStringLiteral("cameraPreviewOrigin");

// The picture of a frame as the preview shows it: scaled to cover the box (aspect fill) and mirrored.
QImage mirroredPicture(const CaptureVideoFrame& frame, QSize box) {
    QImage image(box, QImage::Format_RGB32);
    const double scale = std::max(double(box.width()) / frame.width, double(box.height()) / frame.height);
    const double offsetX = (frame.width - box.width() / scale) / 2;
    const double offsetY = (frame.height - box.height() / scale) / 2;
    const bool planar = frame.format != CapturePixelFormat::nv12;
    for (int y = 0; y < box.height(); ++y) {
        const int sy = std::clamp(int(offsetY + (y + 0.5) / scale), 0, frame.height - 1);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::uint8_t* luma = frame.planes[0] + std::ptrdiff_t(sy) * frame.strides[0];
        const std::uint8_t* chroma = frame.planes[1] + std::ptrdiff_t(sy / 2) * frame.strides[1];
        const std::uint8_t* chromaV = planar ? frame.planes[2] + std::ptrdiff_t(sy / 2) * frame.strides[2] : nullptr;
        for (int x = 0; x < box.width(); ++x) {
            // Mirrored: the left of the view shows the right of the picture.
            const int sx = std::clamp(int(offsetX + (box.width() - 1 - x + 0.5) / scale), 0, frame.width - 1);
            const double Y = 1.164 * (luma[sx] - 16);
            const int cx = sx / 2;
            const double U = (planar ? chroma[cx] : chroma[cx * 2]) - 128.0;
            const double V = (planar ? chromaV[cx] : chroma[cx * 2 + 1]) - 128.0;
            auto clamp = [](double v) { return std::clamp(int(v + 0.5), 0, 255); };
            out[x] = qRgb(clamp(Y + 1.793 * V), clamp(Y - 0.213 * U - 0.533 * V), clamp(Y + 2.112 * U));
        }
    }
    return image;
}

}  // namespace

// CameraPreviewView

CameraPreviewView::CameraPreviewView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    label_ = new QLabel(QStringLiteral("Starting camera\u2026"), this);
    QFont font = label_->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    label_->setFont(font);
    label_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 217); background: transparent;"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->setMaximumWidth(150);
    blink_ = new QVariantAnimation(this);
    blink_->setStartValue(0.5);
    blink_->setEndValue(1.0);
    blink_->setDuration(750);
    blink_->setEasingCurve(QEasingCurve::InOutQuad);
    blink_->setLoopCount(-1);
    connect(blink_, &QVariantAnimation::currentLoopChanged, this, [this](int loop) {
        blink_->setDirection(loop % 2 == 0 ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    });
    connect(blink_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        label_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, %1); background: transparent;")
                                  .arg(int(217 * value.toDouble())));
    });
    appear_ = new QVariantAnimation(this);
    appear_->setStartValue(0.0);
    appear_->setEndValue(1.0);
    appear_->setDuration(600);
    appear_->setEasingCurve(QEasingCurve(QEasingCurve::BezierSpline));
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.32, 0.9), QPointF(0.45, 1.01), QPointF(1, 1));
    appear_->setEasingCurve(curve);
    connect(appear_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        pictureOpacity_ = t;
        appearScale_ = 1.5 - 0.5 * t;
        update();
    });
    setState(State::starting());
}

void CameraPreviewView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    label_->adjustSize();
    label_->move((width() - label_->width()) / 2, (height() - label_->height()) / 2);
}

void CameraPreviewView::setState(const State& state) {
    blink_->stop();
    appear_->stop();
    state_ = state;
    switch (state.kind) {
        case State::Kind::starting:
            label_->setText(QStringLiteral("Starting camera\u2026"));
            label_->show();
            pictureOpacity_ = 0;
            blink_->start();
            break;
        case State::Kind::running:
            label_->hide();
            appear_->start();
            break;
        case State::Kind::failed:
            label_->setText(state.message);
            label_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 217); background: transparent;"));
            label_->show();
            pictureOpacity_ = 0;
            break;
    }
    label_->adjustSize();
    label_->move((width() - label_->width()) / 2, (height() - label_->height()) / 2);
    update();
}

void CameraPreviewView::setPicture(QImage picture) {
    picture_ = std::move(picture);
    update();
}

void CameraPreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPainterPath shape = KitShape::roundedRect(QRectF(rect()), cornerRadius);
    painter.setClipPath(shape);
    painter.fillPath(shape, QColor::fromRgbF(0.12f, 0.12f, 0.12f));
    if (!picture_.isNull() && pictureOpacity_ > 0) {
        painter.setOpacity(pictureOpacity_);
        QRectF target = rect();
        const QPointF centre = target.center();
        target.setSize(target.size() * appearScale_);
        target.moveCenter(centre);
        painter.drawImage(target, picture_);
    }
}

void CameraPreviewView::contextMenuEvent(QContextMenuEvent* event) {
    if (!menuProvider) {
        return;
    }
    if (QMenu* menu = menuProvider()) {
        menu->exec(event->globalPos());
    }
}

// CameraPreviewPanel

CameraPreviewPanel::CameraPreviewPanel()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint |
                           Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setGeometry(0, 0, 240, 240);
}

void CameraPreviewPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragOffset_ = event->globalPosition().toPoint() - pos();
    }
}

void CameraPreviewPanel::mouseMoveEvent(QMouseEvent* event) {
    if (dragOffset_) {
        move(event->globalPosition().toPoint() - *dragOffset_);
    }
}

void CameraPreviewPanel::mouseReleaseEvent(QMouseEvent*) {
    dragOffset_.reset();
}

// CameraPreviewController

CameraPreviewController::CameraPreviewController() = default;

CameraPreviewController::~CameraPreviewController() {
    stopSession();
    queue_.sync([] {});
}

bool CameraPreviewController::isFullFrame() const {
    return QSettings().value(previewTypeKey).toString() == QStringLiteral("original");
}

void CameraPreviewController::setFullFrame(bool fullFrame) {
    QSettings().setValue(previewTypeKey, fullFrame ? QStringLiteral("original") : QStringLiteral("square"));
    layout();
}

void CameraPreviewController::show(const std::optional<CaptureDeviceInfo>& device, int maxHeight) {
    if (!device) {
        hide();
        return;
    }
    if (!panel_) {
        makePanel();
    }
    // Capture exclusions leave Tavrin's windows out of takes; a capturable preview is marked for the recorder
    // to let through.
    panel_->setProperty("tavrinCapturable", isCapturable);
    if (deviceID_ != device->uniqueID) {
        deviceID_ = device->uniqueID;
        startSession(*device, maxHeight);
    }
    layout();
    panel_->show();
    panel_->raise();
}

void CameraPreviewController::hide() {
    if (panel_) {
        panel_->hide();
    }
    deviceID_.reset();
    stopSession();
}

void CameraPreviewController::makePanel() {
    panel_ = std::make_unique<CameraPreviewPanel>();
    view_ = new CameraPreviewView(panel_.get());
    view_->setGeometry(0, 0, 240, 240);
    const QPointer<CameraPreviewController> self(this);
    view_->menuProvider = [self]() -> QMenu* {
        if (!self) {
            return nullptr;
        }
        self->menu_ = self->contextMenu();
        return self->menu_.get();
    };
    QSettings settings;
    const QString stored = settings.value(previewOriginKey).toString();
    const QStringList parts = stored.mid(1, stored.size() - 2).split(QLatin1Char(','));
    if (stored.startsWith(QLatin1Char('{')) && parts.size() == 2) {
        // The bottom-left corner, as it was stored.
        const int x = int(parts[0].trimmed().toDouble());
        const int bottom = int(parts[1].trimmed().toDouble());
        panel_->move(x, bottom - panel_->height());
    } else if (QScreen* main = QGuiApplication::primaryScreen()) {
        const QRect frame = main->geometry();
        panel_->move(frame.right() + 1 - 100 - 240, frame.bottom() + 1 - 100 - 240);
    }
    // Every move, by a drag or by a change of shape, is remembered.
    panel_->installEventFilter(this);
}

bool CameraPreviewController::eventFilter(QObject* watched, QEvent* event) {
    if (panel_ && watched == panel_.get() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        rememberOrigin();
    }
    return QObject::eventFilter(watched, event);
}

void CameraPreviewController::rememberOrigin() {
    // The bottom-left corner, as "{x, y}".
    QSettings().setValue(previewOriginKey,
                         QStringLiteral("{%1, %2}").arg(panel_->x()).arg(panel_->y() + panel_->height()));
}

void CameraPreviewController::layout() {
    if (!panel_ || view_ == nullptr) {
        return;
    }
    const bool full = isFullFrame();
    const int h = full ? 135 : 240;
    const double radius = full ? 18 : 36;
    const QRect current = panel_->geometry();
    // The top edge stays; the window grows or shrinks downward.
    panel_->setGeometry(current.x(), current.y(), 240, h);
    view_->setGeometry(0, 0, 240, h);
    view_->cornerRadius = radius;
    view_->update();
    rememberOrigin();
}

void CameraPreviewController::startSession(const CaptureDeviceInfo& device, int maxHeight) {
    stopSession();
    const int session = ++session_;
    ++sessionsStarted_;
    if (view_ != nullptr) {
        view_->setState(CameraPreviewView::State::starting());
    }
    const QPointer<CameraPreviewController> self(this);
    queue_.async([this, self, session, device, maxHeight] {
        CaptureDeviceSource::Settings settings;
        settings.url = device.uniqueID;
        settings.name = device.localizedName;
        const bool v4l2 = device.uniqueID.rfind("/dev/video", 0) == 0;
        settings.inputFormat = v4l2 ? "video4linux2" : "";
        settings.paceByTimestamps = !v4l2;
        settings.maxHeight = maxHeight;
        std::shared_ptr<DeviceFrameSource> source;
        try {
            source = std::make_shared<CaptureDeviceSource>(settings);
        } catch (const TavrinError&) {
            source.reset();
        }
        QMetaObject::invokeMethod(qApp, [self, session, source, name = device.localizedName] {
            if (!self || self->session_ != session) {
                return;  // replaced or hidden meanwhile
            }
            if (!source) {
                if (self->view_ != nullptr) {
                    self->view_->setState(CameraPreviewView::State::failed(QStringLiteral("Couldn't start ") +
                                                                           QString::fromStdString(name)));
                }
                return;
            }
            self->source_ = source;
            const QPointer<CameraPreviewController> owner = self;
            auto first = std::make_shared<bool>(true);
            source->setOnVideo([owner, session, first](const CaptureVideoFrame& frame) {
                if (!frame.isValid()) {
                    return;
                }
                QImage picture = mirroredPicture(frame, QSize(240, 240));
                QMetaObject::invokeMethod(qApp, [owner, session, picture, first] {
                    if (!owner || owner->session_ != session || owner->view_ == nullptr) {
                        return;
                    }
                    if (*first) {
                        *first = false;
                        owner->view_->setState(CameraPreviewView::State::running());
                    }
                    const QSize size = owner->view_->size();
                    owner->view_->setPicture(size.height() == 240
                                                 ? picture
                                                 : picture.copy(0, (240 - size.height()) / 2, 240, size.height()));
                    Q_EMIT owner->pictureArrived();
                });
            });
            self->queue_.async([source] { source->start(); });
        });
    });
}

void CameraPreviewController::stopSession() {
    std::shared_ptr<DeviceFrameSource> source = std::move(source_);
    ++session_;
    if (source) {
        source->setOnVideo({});
        queue_.async([source] { source->stop(); });
    }
}

std::unique_ptr<QMenu> CameraPreviewController::contextMenu() {
    const QPointer<CameraPreviewController> self(this);
    const bool full = isFullFrame();
    return PopupMenu::build({
        MenuEntry::item(
            QStringLiteral("Full-frame webcam preview"),
            [self, full] {
                if (self) {
                    self->setFullFrame(!full);
                }
            },
            full),
        MenuEntry::item(QStringLiteral("Hide camera preview"),
                        [self] {
                            if (!self) {
                                return;
                            }
                            self->hide();
                            if (self->onHide) {
                                self->onHide();
                            }
                        }),
    });
}

}  // namespace tavrin
