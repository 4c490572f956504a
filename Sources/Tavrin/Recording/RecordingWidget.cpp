#include "Tavrin/Recording/RecordingWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>

#include "Tavrin/DesignSystem/HoverTip/HoverTipAnchor.h"
#include "Tavrin/Recording/BarButtons.h"
#include "Tavrin/Recording/BarSymbols.h"
#include "Tavrin/Recording/FloatingPanel.h"
#include "Tavrin/Recording/RecordingCoordinator.h"

namespace tavrin {

namespace {

constexpr int widgetHeight = 48;
constexpr int iconSide = 34;

QFont pillFont() {
    QFont font;
    font.setPointSizeF(13);
    font.setWeight(QFont::DemiBold);
    font.setStyleHint(QFont::Monospace);
    font.setFamily(QStringLiteral("DejaVu Sans Mono"));
    return font;
}

}  // namespace

// StopPill

StopPill::StopPill(QWidget* parent) : QAbstractButton(parent) {
    setFont(pillFont());
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Stop recording"));
}

QSize StopPill::sizeHint() const {
    const int text = fontMetrics().horizontalAdvance(this->text());
    return QSize(std::max(96, 12 + 14 + 8 + text + 12), 34);
}

void StopPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool pressed = isDown();
    const QRectF bounds = rect();
    painter.translate(bounds.center());
    painter.scale(pressed ? 0.97 : 1, pressed ? 0.97 : 1);
    painter.translate(-bounds.center());
    QPainterPath shape;
    shape.addRoundedRect(bounds, 10, 10);
    QColor red(255, 59, 48);
    red.setAlphaF(pressed ? 0.85 : 1);
    painter.fillPath(shape, red);
    const int text = fontMetrics().horizontalAdvance(this->text());
    const double content = 14 + 8 + text;
    const double left = (width() - content) / 2;
    BarSymbols::paint(painter, "stop.fill", QRectF(left, (height() - 14) / 2.0, 14, 14), Qt::white);
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(QRectF(left + 22, 0, text + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, this->text());
}

// WorkingSpinner

WorkingSpinner::WorkingSpinner(QWidget* parent) : QWidget(parent) {
    setFixedSize(16, 16);
    turn_.setInterval(1000 / 30);
    connect(&turn_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 12) % 360;
        update();
    });
}

void WorkingSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(2, 2, 12, 12), -angle_ * 16, 270 * 16);
}

void WorkingSpinner::showEvent(QShowEvent*) { turn_.start(); }

void WorkingSpinner::hideEvent(QHideEvent*) { turn_.stop(); }

// RecordingWidgetView

RecordingWidgetView::RecordingWidgetView(RecordingCoordinator& coordinator, QWidget* parent)
    : QWidget(parent), coordinator_(coordinator) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackAll);

    main_ = new QWidget(this);
    auto* row = new QHBoxLayout(main_);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    stop_ = new StopPill(main_);
    hoverTip(stop_, QStringLiteral("Stop recording"));
    connect(stop_, &QAbstractButton::clicked, this, [this] { coordinator_.stopRecording(); });
    row->addWidget(stop_);
    const auto icon = [&](const char* symbol, const QString& help, std::function<void()> action) {
        auto* button = new BarSymbolButton(symbol, 14, 1, main_);
        button->setFixedSize(iconSide, iconSide);
        button->setAccessibleName(help);
        hoverTip(button, help);
        connect(button, &QAbstractButton::clicked, this, std::move(action));
        row->addWidget(button);
        return button;
    };
    pause_ = icon("pause.fill", QStringLiteral("Pause recording"), [this] { coordinator_.togglePause(); });
    restart_ = icon("arrow.counterclockwise", QStringLiteral("Restart recording"),
                    [this] { coordinator_.restartRecording(); });
    cancel_ = icon("trash", QStringLiteral("Cancel recording"), [this] { coordinator_.cancelRecording(); });
    stack->addWidget(main_);

    working_ = new QWidget(this);
    auto* workingRow = new QHBoxLayout(working_);
    workingRow->setContentsMargins(16, 0, 16, 0);
    workingRow->setSpacing(8);
    workingRow->addStretch();
    workingRow->addWidget(new WorkingSpinner(working_));
    auto* label = new QLabel(QStringLiteral("Working…"), working_);
    label->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 140);"));
    workingRow->addWidget(label);
    workingRow->addStretch();
    stack->addWidget(working_);

    setFixedHeight(widgetHeight);
    clock_.setInterval(500);
    connect(&clock_, &QTimer::timeout, this, &RecordingWidgetView::refresh);
    clock_.start();
    connect(&coordinator_, &RecordingCoordinator::changed, this, &RecordingWidgetView::refresh);
    connect(&coordinator_, &RecordingCoordinator::phaseChanged, this, &RecordingWidgetView::refresh);
    refresh();
}

void RecordingWidgetView::refresh() {
    const bool finishing = coordinator_.phase() == RecordingPhase::finishing;
    main_->setVisible(!finishing);
    working_->setVisible(finishing);
    const bool paused = coordinator_.phase() == RecordingPhase::paused;
    pause_->setSymbol(paused ? "play.fill" : "pause.fill");
    const QString help = paused ? QStringLiteral("Resume recording") : QStringLiteral("Pause recording");
    pause_->setAccessibleName(help);
    if (auto* tip = pause_->findChild<HoverTipAnchor*>()) {
        tip->setContent(HoverTipContent{help, std::nullopt, TipEdge::bottom});
    }
    const QString time = QString::fromStdString(TakeClock::format(coordinator_.elapsed()));
    if (stop_->text() != time) {
        stop_->setText(time);
        stop_->updateGeometry();
    }
}

// The panel

namespace RecordingWidgetPanel {

namespace {

class WidgetGlass final : public QWidget {
public:
    WidgetGlass(RecordingCoordinator& coordinator, QWidget* parent = nullptr) : QWidget(parent) {
        setAttribute(Qt::WA_TranslucentBackground);
        view_ = new RecordingWidgetView(coordinator);
        auto* glass = new MaterializingGlass(view_, 17, this);
        glass->setRevealed(true);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(glass);
    }
    RecordingWidgetView* view() const { return view_; }

private:
    RecordingWidgetView* view_;
};

}  // namespace

std::unique_ptr<FloatingPanel> make(RecordingCoordinator& coordinator) {
    auto panel = std::make_unique<FloatingPanel>(26, true);
    panel->setProperty("appearance", QStringLiteral("dark"));
    panel->setHostedGlassContent(new WidgetGlass(coordinator), 20);
    return panel;
}

RecordingWidgetView* view(const FloatingPanel& panel) { return panel.findChild<RecordingWidgetView*>(); }

}  // namespace RecordingWidgetPanel

}  // namespace tavrin
