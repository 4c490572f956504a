#include "Tavrin/Recording/RecordingBarView.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

#include "Tavrin/DesignSystem/HoverTip/HoverTipAnchor.h"
#include "Tavrin/DesignSystem/KitShape.h"
#include "Tavrin/DesignSystem/ToolFan/ToolFanController.h"
#include "Tavrin/Recording/BarButtons.h"
#include "Tavrin/Recording/CaptureCountdown.h"
#include "Tavrin/Recording/FloatingPanel.h"
#include "Tavrin/Recording/PickerStyle.h"

namespace tavrin {

using Mode = RecordingBarModel::Mode;

// CountdownRing

CountdownRing::CountdownRing(CaptureCountdown& countdown, QWidget* parent) : QWidget(parent), countdown_(countdown) {
    setFixedSize(20, 20);
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, [this] { update(); });
    connect(&countdown, &CaptureCountdown::changed, this, [this] {
        countdown_.isRunning() ? frames_.start() : frames_.stop();
        update();
    });
    if (countdown.isRunning()) {
        frames_.start();
    }
}

void CountdownRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double now = CaptureCountdown::nowMs();
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QColor red(255, 59, 48);
    QColor faint = red;
    faint.setAlphaF(0.3f);
    painter.setPen(QPen(faint, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawEllipse(circle);
    const double fraction = std::clamp(countdown_.fractionLeft(now), 0.0, 1.0);
    if (fraction > 0) {
        painter.setPen(QPen(red, 2, Qt::SolidLine, Qt::RoundCap));
        // From the top, clockwise, shrinking towards the top.
        painter.drawArc(circle, 90 * 16, int(std::lround(-fraction * 360 * 16)));
    }
    QFont font = PickerStyle::systemFont(11, QFont::DemiBold);
    font.setStyleHint(QFont::Monospace);
    painter.setFont(font);
    painter.setPen(red);
    painter.drawText(rect(), Qt::AlignCenter, QString::number(countdown_.secondsLeft(now)));
}

// CountdownContent

namespace {

class RecordNowButton : public BarButton {
public:
    RecordNowButton(CaptureCountdown& countdown, QWidget* parent) : BarButton(Shape::rounded(10), parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 0, 14, 0);
        row->setSpacing(10);
        row->addSpacing(textWidth());
        row->addWidget(new CountdownRing(countdown, this));
        setFixedHeight(40);
        setAccessibleName(QStringLiteral("Record Now"));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(KitShape::roundedRect(QRectF(rect()), 10), QColor(255, 59, 48, 36));
        }
        BarButton::paintEvent(event);
    }
    void paintLabel(QPainter& painter, const QColor&) override {
        painter.setFont(PickerStyle::systemFont(13, QFont::DemiBold));
        painter.setPen(QColor(255, 59, 48));
        painter.drawText(QRectF(14, 0, textWidth(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Record Now"));
    }

private:
    static int textWidth() {
        return int(std::ceil(QFontMetricsF(PickerStyle::systemFont(13, QFont::DemiBold))
                                 .horizontalAdvance(QStringLiteral("Record Now"))));
    }
};

}  // namespace

CountdownContent::CountdownContent(RecordingBarModel& model, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* text = new QLabel(QStringLiteral("Get ready. Recording will start soon."), this);
    text->setFont(PickerStyle::systemFont(13, QFont::Normal));
    text->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 140);"));
    text->setMinimumWidth(480);
    row->addWidget(text);
    auto* button = new RecordNowButton(model.countdown(), this);
    connect(button, &QAbstractButton::clicked, &model, &RecordingBarModel::recordNowRequested);
    row->addWidget(button);
    recordNow_ = button;
}

// RecordingBarView

RecordingBarView::RecordingBarView(RecordingBarModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    // 60 points high: the 52-point mode buttons with 4 points above and below.
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(6);
    row->setSizeConstraint(QLayout::SetFixedSize);

    close_ = new BarSymbolButton("xmark.circle.fill", 20, 0.55, this);
    close_->setAccessibleName(QStringLiteral("Close"));
    hoverTip(close_, QStringLiteral("Close"));
    connect(close_, &QAbstractButton::clicked, &model, &RecordingBarModel::dismissStepRequested);
    row->addWidget(close_);

    controls_ = new QWidget(this);
    auto* items = new QHBoxLayout(controls_);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(6);

    modes_ = new ModeGroup(controls_);
    auto mode = [&](QString title, QString tip, BundledIcon::Case icon, std::string symbol, Mode which,
                    std::function<std::vector<MenuEntry>()> menu) {
        auto* button =
            new ModeButton(std::move(title), std::move(tip), BundledIcon(icon), std::move(symbol), 52, std::move(menu));
        modes_->addButton(button);
        connect(button, &QAbstractButton::clicked, &model, [&model, which] { Q_EMIT model.modeToggled(which); });
        return button;
    };
    display_ = mode(
        QStringLiteral("Display"), QStringLiteral("Record Display"), BundledIcon::modeDisplay, "display", Mode::display,
        [&model] { return model.displaysMenuEntries ? model.displaysMenuEntries() : std::vector<MenuEntry>{}; });
    window_ = mode(
        QStringLiteral("Window"), QStringLiteral("Record Window"), BundledIcon::modeWindow, "macwindow", Mode::window,
        [&model] { return model.windowsMenuEntries ? model.windowsMenuEntries() : std::vector<MenuEntry>{}; });
    area_ = mode(QStringLiteral("Area"), QStringLiteral("Record Area"), BundledIcon::modeArea, "rectangle.dashed",
                 Mode::area, {});
    device_ = mode(QStringLiteral("Device"), QStringLiteral("Record Device"), BundledIcon::modeDevice, "apps.iphone",
                   Mode::device, {});
    items->addWidget(modes_);
    items->addWidget(new BarDivider(controls_));

    screenshot_ = new ModeButton(QStringLiteral("Screenshot"), QStringLiteral("Capture Window"), std::nullopt,
                                 "camera.viewfinder", 70, {}, controls_);
    screenshot_->onHover = [this](bool hovering) { screenshotFan()->hoverChanged(hovering); };
    connect(screenshot_, &QAbstractButton::clicked, &model, [this] {
        screenshotFan()->close();
        Q_EMIT model_.screenshotRequested();
    });
    items->addWidget(screenshot_);
    items->addWidget(new BarDivider(controls_));

    camera_ = new BarInputControl("video.fill", "video.slash", QStringLiteral("Camera"), controls_);
    connect(camera_, &QAbstractButton::clicked, &model, &RecordingBarModel::cameraMenuRequested);
    items->addWidget(camera_);
    microphone_ = new BarInputControl("microphone.fill", "microphone.slash", QStringLiteral("Microphone"), controls_);
    microphone_->setLevelSource([&model] { return model.micLevel(); });
    connect(microphone_, &QAbstractButton::clicked, &model, &RecordingBarModel::microphoneMenuRequested);
    items->addWidget(microphone_);
    items->addWidget(new BarDivider(controls_));

    prompter_ = new BarSymbolButton("text.rectangle", 17, 1, controls_);
    connect(prompter_, &QAbstractButton::clicked, &model, &RecordingBarModel::prompterToggleRequested);
    hoverTip(prompter_, QStringLiteral("Show Prompter"));
    items->addWidget(prompter_);
    recent_ = new BarSymbolButton("folder", 17, 1, controls_);
    hoverTip(recent_, QStringLiteral("Show recent projects"));
    connect(recent_, &QAbstractButton::clicked, &model,
            [&model] { model.setShowRecentProjects(!model.showRecentProjects()); });
    items->addWidget(recent_);
    options_ = new OptionsButton(controls_);
    connect(options_, &QAbstractButton::clicked, &model, &RecordingBarModel::optionsMenuRequested);
    items->addWidget(options_);
    row->addWidget(controls_);

    countdown_ = new CountdownContent(model, this);
    row->addWidget(countdown_);

    for (QWidget* anchor :
         {static_cast<QWidget*>(camera_), static_cast<QWidget*>(microphone_), static_cast<QWidget*>(options_)}) {
        anchor->installEventFilter(this);
    }
    connect(&model, &RecordingBarModel::changed, this, &RecordingBarView::refresh);
    connect(&model, &RecordingBarModel::levelChanged, microphone_, &BarInputControl::refreshLevel);
    refresh();
}

RecordingBarView::~RecordingBarView() = default;

ToolFanController* RecordingBarView::screenshotFan() {
    if (!fan_) {
        fan_ = std::make_unique<ToolFanController>();
        fan_->arc = ToolWheelGeometry::Arc::top();
        fan_->setAnchor(screenshot_);
        RecordingBarModel* model = &model_;
        fan_->items = [model] { return model->screenshotFanItems(); };
    }
    return fan_.get();
}

ModeButton* RecordingBarView::modeButton(Mode mode) const {
    switch (mode) {
        case Mode::display:
            return display_;
        case Mode::window:
            return window_;
        case Mode::area:
            return area_;
        case Mode::device:
            return device_;
    }
    return nullptr;
}

void RecordingBarView::refresh() {
    const bool counting = model_.phase() == RecordingBarModel::Phase::countdown;
    controls_->setVisible(!counting);
    countdown_->setVisible(counting);
    modes_->setActive(model_.mode() ? modeButton(*model_.mode()) : nullptr);
    camera_->setState(model_.cameraName().value_or(QStringLiteral("No camera")), model_.cameraAccess());
    microphone_->setState(model_.microphoneName().value_or(QStringLiteral("No microphone")), model_.microphoneAccess());
    microphone_->refreshLevel();
    const bool prompter = model_.prompterVisible();
    const QString prompterTitle = prompter ? QStringLiteral("Hide Prompter") : QStringLiteral("Show Prompter");
    prompter_->setSymbol(prompter ? "text.rectangle.fill" : "text.rectangle");
    prompter_->setActive(prompter);
    prompter_->setAccessibleName(prompterTitle);
    if (auto* tip = prompter_->findChild<HoverTipAnchor*>()) {
        tip->setContent(HoverTipContent{prompterTitle, std::nullopt, TipEdge::bottom});
    }
    const bool recent = model_.showRecentProjects();
    const QString recentTip = recent ? QStringLiteral("Hide recent projects") : QStringLiteral("Show recent projects");
    recent_->setSymbol(recent ? "folder.fill" : "folder");
    recent_->setActive(recent);
    recent_->setAccessibleName(recentTip);
    if (auto* tip = recent_->findChild<HoverTipAnchor*>()) {
        tip->setContent(HoverTipContent{recentTip, std::nullopt, TipEdge::bottom});
    }
    adjustSize();
}

void RecordingBarView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (width() != laidOutWidth_) {
        laidOutWidth_ = width();
        Q_EMIT model_.layoutRequested();
    }
    reportAnchors();
}

bool RecordingBarView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        reportAnchors();
    }
    return QWidget::eventFilter(watched, event);
}

void RecordingBarView::reportAnchors() {
    QWidget* top = window();
    auto frameOf = [top](QWidget* control) { return QRect(control->mapTo(top, QPoint(0, 0)), control->size()); };
    model_.setBarMenuAnchor(RecordingBarModel::BarMenu::camera, frameOf(camera_));
    model_.setBarMenuAnchor(RecordingBarModel::BarMenu::microphone, frameOf(microphone_));
    model_.setBarMenuAnchor(RecordingBarModel::BarMenu::options, frameOf(options_));
}

// RecordingBarGlass

RecordingBarGlass::RecordingBarGlass(RecordingBarModel& model, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    bar_ = new RecordingBarView(model);
    glass_ = new MaterializingGlass(bar_, 18, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(glass_);
    glass_->setRevealed(model.isBarRevealed());
    connect(&model, &RecordingBarModel::changed, this, [this, &model] { glass_->setRevealed(model.isBarRevealed()); });
}

// The panel

namespace RecordingBarPanel {

std::unique_ptr<FloatingPanel> make(RecordingBarModel& model) {
    auto panel = std::make_unique<FloatingPanel>(26, true);
    panel->setProperty("appearance", QStringLiteral("dark"));
    panel->setHostedGlassContent(new RecordingBarGlass(model), 20);
    return panel;
}

void layout(FloatingPanel& panel, QScreen* screen, bool placed) {
    const QSize size = panel.fittingContentSize();
    if (size.width() == 0) {
        return;
    }
    QRect frame;
    if (placed) {
        const QRect current = panel.geometry();
        frame = QRect(current.center().x() - size.width() / 2, current.bottom() + 1 - size.height(), size.width(),
                      size.height());
    } else {
        if (screen == nullptr) {
            screen = QGuiApplication::primaryScreen();
        }
        if (screen == nullptr) {
            return;
        }
        const QRect bounds = screen->geometry();
        const int margin = int(panel.glassMargin());
        const int bottom = bounds.bottom() + 1 - 56 + margin;
        frame = QRect(bounds.center().x() + 1 - size.width() / 2, bottom - size.height(), size.width(), size.height());
    }
    panel.setGeometry(frame);
}

}  // namespace RecordingBarPanel

}  // namespace tavrin
