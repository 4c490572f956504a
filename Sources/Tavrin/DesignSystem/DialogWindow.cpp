#include "Tavrin/DesignSystem/DialogWindow.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "Tavrin/DesignSystem/IconButton.h"
#include "Tavrin/DesignSystem/KitStyle.h"
#include "TavrinCore/DesignSystem/Theme.h"

namespace tavrin {

namespace {

// The window: frameless so that no title text shows and the content runs up to the top edge, with its own
// close button over the content's top trailing corner.
class DialogFrame : public QWidget {
public:
    DialogFrame() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint) {
        setAttribute(Qt::WA_DeleteOnClose, false);
    }

    // Moves the frame toward a new geometry: at once, or along an ease-in-out of 0.2 s.
    void moveTo(const QRect& geometry, bool animated) {
        target_ = geometry;
        if (!animated) {
            animator_.set(0, 1);
            from_ = geometry;
            setFixedSize(geometry.size());
            setGeometry(geometry);
            return;
        }
        from_ = this->geometry();
        animator_.set(0, 0);
        animator_.animate(0, 1, KitAnimation::easeInOut(0.2));
    }

    Animator animator_{this};
    QRect from_;
    QRect target_;

    void follow() {
        const double t = animator_.value(0);
        const QRect r(from_.x(), from_.y(), from_.width(),
                      int(std::lround(from_.height() + (target_.height() - from_.height()) * t)));
        setFixedSize(r.size());
        setGeometry(r);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::windowSurface(KitStyle::appearance()));
    }
};

}  // namespace

DialogRoot::DialogRoot(QWidget* content, double width, std::function<void(double)> heightChanged, QWidget* parent)
    : QWidget(parent), content_(content), width_(width), heightChanged_(std::move(heightChanged)) {
    content_->setParent(this);
    QPalette tinted = palette();
    tinted.setColor(QPalette::Highlight, Theme::accent());
    tinted.setColor(QPalette::Link, Theme::accent());
    setPalette(tinted);
    content_->installEventFilter(this);
    content_->setGeometry(0, 0, int(width_), int(contentHeight()));
    // The first report, made as soon as the event loop turns.
    QTimer::singleShot(0, this, &DialogRoot::measure);
}

double DialogRoot::contentHeight() const {
    const int forWidth = content_->hasHeightForWidth() ? content_->heightForWidth(int(width_)) : -1;
    return forWidth >= 0 ? forWidth : content_->sizeHint().height();
}

bool DialogRoot::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)) {
        QTimer::singleShot(0, this, &DialogRoot::measure);
    }
    return QWidget::eventFilter(watched, event);
}

void DialogRoot::measure() {
    const double h = contentHeight();
    content_->setGeometry(0, 0, int(width_), int(h));
    if (h != reported_) {
        reported_ = h;
        heightChanged_(h);
    }
}

void DialogRoot::resizeEvent(QResizeEvent*) { measure(); }

void DialogRoot::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && window()->windowHandle() != nullptr) {
        window()->windowHandle()->startSystemMove();
    }
}

namespace DialogWindow {

std::unique_ptr<QWidget> make(const QString& title, double width, const std::function<QWidget*()>& content) {
    auto window = std::make_unique<DialogFrame>();
    window->setWindowTitle(title);
    window->resize(int(width), 200);
    auto* frame = window.get();
    QObject::connect(&frame->animator_, &Animator::changed, frame, [frame] { frame->follow(); });

    auto sizing = std::make_shared<DialogSizing>();
    QPointer<QWidget> weak(frame);
    auto heightChanged = [weak, sizing](double h) {
        // Applied in a later turn of the event loop, also when reported from inside it.
        QTimer::singleShot(0, qApp, [weak, sizing, h] {
            if (weak.isNull()) {
                return;
            }
            auto* dialog = static_cast<DialogFrame*>(weak.data());
            const QRect g = dialog->geometry();
            const auto change =
                sizing->report(h, Rect(g.x(), g.y(), g.width(), g.height()), dialog->isVisible());
            if (change.frame) {
                const Rect& f = *change.frame;
                dialog->moveTo(QRect(int(f.x()), int(f.y()), int(f.width()), int(std::lround(f.height()))),
                               change.animated);
            }
        });
    };

    auto* root = new DialogRoot(content(), width, heightChanged, frame);
    root->setObjectName(QStringLiteral("DialogRoot"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(root);

    auto* close = new IconButton("xmark", QStringLiteral("Close"), std::nullopt, 11, TipEdge::bottom, frame);
    close->setObjectName(QStringLiteral("DialogClose"));
    QObject::connect(close, &QAbstractButton::clicked, frame, &QWidget::close);
    close->move(int(width) - 28 - 8, 8);
    close->raise();

    const int height = int(std::lround(DialogSizing::initialHeight(root->contentHeight())));
    frame->setFixedSize(int(width), height);
    frame->layout()->activate();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        frame->move(available.center() - QPoint(int(width) / 2, height / 2));
    }
    return window;
}

DialogRoot* rootOf(QWidget& window) { return window.findChild<DialogRoot*>(QStringLiteral("DialogRoot")); }

}  // namespace DialogWindow

}  // namespace tavrin
