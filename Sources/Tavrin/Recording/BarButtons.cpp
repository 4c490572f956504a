#include "Tavrin/Recording/BarButtons.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

#include "Tavrin/DesignSystem/HoverTip/HoverTipAnchor.h"
#include "Tavrin/DesignSystem/KitShape.h"
#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/StudioGlass.h"
#include "Tavrin/Recording/BarSymbols.h"
#include "Tavrin/Recording/PickerStyle.h"
#include "TavrinCore/DesignSystem/Theme.h"
#include "TavrinCore/Picker/RecordingBarRules.h"

namespace tavrin {

namespace {

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

// The primary foreground of the bar's dark appearance.
QColor primary() {
    return Qt::white;
}

QColor brightened(const QColor& color, double amount) {
    if (amount <= 0) {
        return color;
    }
    return QColor::fromRgbF(std::min(1.0f, color.redF() + float(amount)),
                            std::min(1.0f, color.greenF() + float(amount)),
                            std::min(1.0f, color.blueF() + float(amount)), color.alphaF());
}

QVariantAnimation* easeOut(QObject* owner, int milliseconds, std::function<void(double)> apply) {
    auto* animation = new QVariantAnimation(owner);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(QEasingCurve::OutQuad);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                     [apply = std::move(apply)](const QVariant& value) { apply(value.toDouble()); });
    return animation;
}

}  // namespace

// BarButton

BarButton::BarButton(Shape shape, QWidget* parent) : QAbstractButton(parent), shape_(shape) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    hoverMotion_ = easeOut(this, 120, [this](double value) {
        hoverAmount_ = value;
        update();
    });
}

void BarButton::setActive(bool active) {
    if (active_ == active) {
        return;
    }
    active_ = active;
    update();
}

double BarButton::fillOpacity() const {
    return RecordingBarRules::buttonFill(isDown(), hovering_, active_);
}

void BarButton::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    hoverMotion_->stop();
    hoverMotion_->setStartValue(hoverAmount_);
    hoverMotion_->setEndValue(1.0);
    hoverMotion_->start();
    hoverChanged(true);
    QAbstractButton::enterEvent(event);
}

void BarButton::leaveEvent(QEvent* event) {
    hovering_ = false;
    hoverMotion_->stop();
    hoverMotion_->setStartValue(hoverAmount_);
    hoverMotion_->setEndValue(0.0);
    hoverMotion_->start();
    hoverChanged(false);
    QAbstractButton::leaveEvent(event);
}

bool BarButton::hitButton(const QPoint& pos) const {
    return KitShape::roundedRect(QRectF(rect()), 12).contains(QPointF(pos));
}

void BarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pressing changes the fill at once; hovering eases in and out.
    double fill;
    if (isDown()) {
        fill = 0.48;
    } else {
        const double rest = active_ ? 0.12 : 0;
        fill = rest + (0.38 - rest) * hoverAmount_;
    }
    if (fill > 0) {
        const QRectF box = rect();
        QPainterPath shape;
        switch (shape_.kind) {
            case Shape::Kind::rounded:
                shape = KitShape::roundedRect(box, shape_.radius);
                break;
            case Shape::Kind::capsule:
                shape = KitShape::capsule(box);
                break;
            case Shape::Kind::circle: {
                const double side = std::min(box.width(), box.height());
                QRectF circle(0, 0, side, side);
                circle.moveCenter(box.center());
                shape = KitShape::circle(circle);
                break;
            }
        }
        painter.fillPath(shape, withAlpha(primary(), fill * 0.5));
    }
    QColor foreground = isEnabled() ? primary() : withAlpha(primary(), 0.35);
    paintLabel(painter, brightened(foreground, 0.2 * hoverAmount_));
}

// BarSymbolButton

BarSymbolButton::BarSymbolButton(std::string symbol, double pointSize, double opacity, QWidget* parent)
    : BarButton(Shape::circle(), parent), symbol_(std::move(symbol)), pointSize_(pointSize), opacity_(opacity) {
    setFixedSize(40, 40);
}

void BarSymbolButton::setSymbol(std::string symbol) {
    symbol_ = std::move(symbol);
    update();
}

void BarSymbolButton::paintLabel(QPainter& painter, const QColor& foreground) {
    const double side = pointSize_ * 1.15;
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(rect()).center());
    BarSymbols::paint(painter, symbol_, box, withAlpha(foreground, opacity_));
}

// ModeButton

ModeButton::ModeButton(QString title, QString tip, std::optional<BundledIcon> icon, std::string symbol, int width,
                       std::function<std::vector<MenuEntry>()> menu, QWidget* parent)
    : BarButton(Shape::rounded(12), parent),
      title_(std::move(title)),
      icon_(icon),
      symbol_(std::move(symbol)),
      menu_(std::move(menu)) {
    setFixedSize(width, 52);
    if (icon_) {
        if (const std::optional<QIcon> image = icon_->image()) {
            iconImage_ = *image;
        }
    }
    setAccessibleName(tip);
    hoverTip(this, tip);
}

void ModeButton::hoverChanged(bool hovering) {
    if (onHover) {
        onHover(hovering);
    }
}

void ModeButton::paintLabel(QPainter& painter, const QColor& foreground) {
    const QColor color = isActive() ? foreground : withAlpha(foreground, 0.65);
    const QFont caption = PickerStyle::systemFont(11, QFont::Normal);
    const double textHeight = QFontMetricsF(caption).height();
    const double stack = 24 + 4 + textHeight;
    const double top = (height() - stack) / 2;
    const QRectF iconBox(width() / 2.0 - 12, top, 24, 24);
    if (!iconImage_.isNull()) {
        const qreal ratio = devicePixelRatioF();
        QImage mask = iconImage_.pixmap(QSize(int(24 * ratio), int(24 * ratio)))
                          .toImage()
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter tint(&mask);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(mask.rect(), color);
        tint.end();
        mask.setDevicePixelRatio(ratio);
        painter.drawImage(iconBox, mask);
    } else {
        BarSymbols::paint(painter, symbol_, iconBox.adjusted(1, 1, -1, -1), color);
    }
    painter.setFont(caption);
    painter.setPen(color);
    painter.drawText(QRectF(0, top + 28, width(), textHeight), Qt::AlignHCenter | Qt::AlignTop, title_);
}

void ModeButton::contextMenuEvent(QContextMenuEvent* event) {
    if (!menu_) {
        event->ignore();
        return;
    }
    menuEntriesView(menu_())->exec(event->globalPos());
}

// ModeGroup

ModeGroup::ModeGroup(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    slide_ = new QVariantAnimation(this);
    slide_->setDuration(280);
    slide_->setEasingCurve(QEasingCurve::OutBack);
    connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        highlight_ = value.toRectF();
        update();
    });
}

void ModeGroup::addButton(ModeButton* button) {
    button->setParent(this);
    static_cast<QHBoxLayout*>(layout())->addWidget(button);
    buttons_.push_back(button);
}

void ModeGroup::setActive(ModeButton* button) {
    for (ModeButton* each : buttons_) {
        each->setActive(each == button);
    }
    if (button == active_) {
        return;
    }
    active_ = button;
    slide_->stop();
    if (button == nullptr) {
        highlight_ = {};
        update();
        return;
    }
    layout()->activate();
    const QRectF target = button->geometry();
    if (highlight_.isEmpty() || KitStyle::reduceMotion()) {
        highlight_ = target;
        update();
        return;
    }
    slide_->setStartValue(highlight_);
    slide_->setEndValue(target);
    slide_->start();
}

void ModeGroup::paintEvent(QPaintEvent*) {
    if (highlight_.isEmpty()) {
        return;
    }
    if (active_ && slide_->state() != QAbstractAnimation::Running) {
        highlight_ = active_->geometry();
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(KitShape::roundedRect(highlight_, 12), withAlpha(Theme::accent(), 0.28));
}

// BarInputControl

BarInputControl::BarInputControl(std::string symbol, std::string offSymbol, QString kind, QWidget* parent)
    : BarButton(Shape::rounded(10), parent),
      symbol_(std::move(symbol)),
      offSymbol_(std::move(offSymbol)),
      kind_(std::move(kind)) {
    setFixedSize(136, 40);
    hoverTip(this, tipText());
}

void BarInputControl::setState(QString title, InputAccess access) {
    const bool tipChanged = access != access_;
    title_ = std::move(title);
    access_ = access;
    setAccessibleName(kind_ + QStringLiteral(": ") + title_);
    if (tipChanged) {
        if (auto* anchor = findChild<HoverTipAnchor*>()) {
            anchor->setContent(HoverTipContent{tipText(), std::nullopt, TipEdge::bottom});
        }
        setAccessibleDescription(tipText());
    }
    update();
}

const std::string& BarInputControl::shownSymbol() const {
    return RecordingBarRules::inputSymbol(access_, symbol_, offSymbol_);
}

QString BarInputControl::tipText() const {
    return QString::fromStdString(RecordingBarRules::inputTip(access_, kind_.toStdString()));
}

void BarInputControl::refreshLevel() {
    const double level = level_ ? level_() : 0;
    if (level != shownLevel_) {
        shownLevel_ = level;
        update();
    }
}

double BarInputControl::meterFillWidth() const {
    return RecordingBarRules::meterWidth(width() - 28, shownLevel_);
}

QRectF BarInputControl::titleBox() const {
    const double trailing = showsAllowPill() ? 0 : 9 + 4;
    double pill = 0;
    if (showsAllowPill()) {
        const QFontMetricsF metrics(PickerStyle::systemFont(11, QFont::DemiBold));
        pill = metrics.horizontalAdvance(QStringLiteral("Allow")) + 16 + 4;
    }
    const double left = 12 + 18 + 8;
    return QRectF(left, 0, width() - 12 - left - trailing - pill, height());
}

QString BarInputControl::elidedTitle() const {
    const QFontMetricsF metrics(PickerStyle::systemFont(13, QFont::Normal));
    return metrics.elidedText(title_, Qt::ElideRight, titleBox().width());
}

void BarInputControl::paintLabel(QPainter& painter, const QColor& foreground) {
    const QColor color = RecordingBarRules::inputIsPrimary(access_) ? foreground : withAlpha(foreground, 0.55);
    const QRectF iconBox(12, height() / 2.0 - 9, 18, 18);
    BarSymbols::paint(painter, shownSymbol(), iconBox.adjusted(0.5, 0.5, -0.5, -0.5), color);
    if (showsBadge()) {
        BarSymbols::paint(painter, "exclamationmark.circle.fill",
                          QRectF(iconBox.right() - 5, iconBox.bottom() - 6, 11, 11), Qt::black);
    }
    painter.setFont(PickerStyle::systemFont(13, QFont::Normal));
    painter.setPen(color);
    const QRectF text = titleBox();
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, elidedTitle());
    if (showsAllowPill()) {
        const QFont pillFont = PickerStyle::systemFont(11, QFont::DemiBold);
        const QFontMetricsF metrics(pillFont);
        const double w = metrics.horizontalAdvance(QStringLiteral("Allow")) + 16;
        const double h = metrics.height() + 6;
        const QRectF pill(width() - 12 - w, height() / 2.0 - h / 2, w, h);
        painter.fillPath(KitShape::capsule(pill), withAlpha(foreground, 0.28));
        painter.setFont(pillFont);
        painter.setPen(foreground);
        painter.drawText(pill, Qt::AlignCenter, QStringLiteral("Allow"));
    } else {
        BarSymbols::paint(painter, "chevron.down", QRectF(width() - 12 - 9, height() / 2.0 - 4.5, 9, 9), color, 1.3);
    }
    if (showsMeter()) {
        const QRectF track(14, height() - 3 - 3, width() - 28, 3);
        painter.fillPath(KitShape::capsule(track), withAlpha(foreground, 0.08));
        const QRectF fill(track.left(), track.top(), meterFillWidth(), 3);
        QLinearGradient green(fill.topLeft(), fill.bottomLeft());
        green.setColorAt(0, QColor(72, 222, 110));
        green.setColorAt(1, QColor(40, 190, 80));
        painter.fillPath(KitShape::capsule(fill), green);
    }
}

// OptionsButton

OptionsButton::OptionsButton(QWidget* parent) : BarButton(Shape::rounded(10), parent) {
    setFixedHeight(40);
    setFixedWidth(sizeHint().width());
    setAccessibleName(QStringLiteral("Options"));
}

QSize OptionsButton::sizeHint() const {
    const QFontMetricsF metrics(PickerStyle::systemFont(13, QFont::Normal));
    return QSize(int(std::ceil(12 + metrics.horizontalAdvance(QStringLiteral("Options")) + 4 + 9 + 12)), 40);
}

void OptionsButton::paintLabel(QPainter& painter, const QColor& foreground) {
    painter.setFont(PickerStyle::systemFont(13, QFont::Normal));
    painter.setPen(foreground);
    const QFontMetricsF metrics(painter.font());
    const double textWidth = metrics.horizontalAdvance(QStringLiteral("Options"));
    painter.drawText(QRectF(12, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Options"));
    BarSymbols::paint(painter, "chevron.down", QRectF(12 + textWidth + 4, height() / 2.0 - 4.5, 9, 9), foreground, 1.3);
}

// BarDivider

BarDivider::BarDivider(QWidget* parent) : QWidget(parent) {
    setFixedSize(5, 28);
}

void BarDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRectF(2, 0, 1, 28), QColor(255, 255, 255, 46));
}

// RecordButton

RecordButton::RecordButton(QString title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setAttribute(Qt::WA_Hover);
    setFont(PickerStyle::systemFont(15, QFont::DemiBold));
    setFixedSize(sizeHint());
}

QSize RecordButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    // 14 points either side and 6 above and below, with room for the shadow.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()) + 28 + 16)),
                 int(std::ceil(metrics.height() + 12 + 16)));
}

double RecordButton::brightness() const {
    return RecordingBarRules::recordButtonBrightness(isDown(), hovering_);
}

void RecordButton::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RecordButton::leaveEvent(QEvent* event) {
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

bool RecordButton::hitButton(const QPoint& pos) const {
    return KitShape::capsule(QRectF(rect()).adjusted(8, 5, -8, -11)).contains(QPointF(pos));
}

void RecordButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(8, 5, -8, -11);
    for (int spread = 8; spread >= 1; spread -= 2) {
        painter.fillPath(
            KitShape::capsule(capsule.adjusted(-spread / 2.0, 3 - spread / 2.0, spread / 2.0, 3 + spread / 2.0)),
            withAlpha(Theme::accent(), 0.35 / 5));
    }
    const double change = brightness();
    auto shade = [change](const QColor& c) {
        auto channel = [change](float v) { return std::clamp(double(v) + change, 0.0, 1.0); };
        return QColor::fromRgbF(float(channel(c.redF())), float(channel(c.greenF())), float(channel(c.blueF())));
    };
    QLinearGradient gradient(capsule.topLeft(), capsule.bottomLeft());
    gradient.setColorAt(0, shade(Theme::accentLight()));
    gradient.setColorAt(1, shade(Theme::accent()));
    painter.fillPath(KitShape::capsule(capsule), gradient);
    painter.setPen(Qt::white);
    painter.drawText(capsule, Qt::AlignCenter, text());
}

// Menus

std::unique_ptr<QMenu> menuEntriesView(const std::vector<MenuEntry>& entries) {
    auto menu = std::make_unique<QMenu>();
    std::function<void(QMenu&, const std::vector<MenuEntry>&)> fill = [&fill](QMenu& into,
                                                                              const std::vector<MenuEntry>& list) {
        for (const MenuEntry& entry : list) {
            if (const auto* item = std::get_if<MenuEntry::Item>(&entry.value)) {
                if (item->checked) {
                    // On, and not to be switched off from here.
                    QAction* action = into.addAction(item->title);
                    action->setCheckable(true);
                    action->setChecked(true);
                    QObject::connect(action, &QAction::toggled, action, [action] { action->setChecked(true); });
                } else {
                    auto* action = new ClosureMenuItem(item->title, {}, item->action, &into);
                    action->setEnabled(item->enabled && static_cast<bool>(item->action));
                    into.addAction(action);
                }
            } else if (const auto* header = std::get_if<MenuEntry::Header>(&entry.value)) {
                into.addSection(header->title);
            } else if (const auto* submenu = std::get_if<MenuEntry::Submenu>(&entry.value)) {
                auto* sub = new QMenu(submenu->title, &into);
                fill(*sub, submenu->entries);
                into.addMenu(sub);
            } else {
                into.addSeparator();
            }
        }
    };
    fill(*menu, entries);
    return menu;
}

// MaterializingGlass

MaterializingGlass::MaterializingGlass(QWidget* content, double cornerRadius, QWidget* parent)
    : QWidget(parent), content_(content), cornerRadius_(cornerRadius) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    QSizePolicy policy = content->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    content->setSizePolicy(policy);
    auto* effect = new QGraphicsOpacityEffect(content);
    effect->setOpacity(0);
    content->setGraphicsEffect(effect);
    content->setVisible(false);
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(350);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this, effect](const QVariant& value) {
        opacity_ = value.toDouble();
        effect->setOpacity(opacity_);
        update();
    });
}

void MaterializingGlass::setRevealed(bool revealed) {
    if (revealed_ == revealed) {
        return;
    }
    revealed_ = revealed;
    fade_->stop();
    content_->setVisible(revealed);
    if (!revealed) {
        opacity_ = 0;
        static_cast<QGraphicsOpacityEffect*>(content_->graphicsEffect())->setOpacity(0);
        update();
        return;
    }
    fade_->setStartValue(opacity_);
    fade_->setEndValue(1.0);
    fade_->start();
}

void MaterializingGlass::paintEvent(QPaintEvent*) {
    if (opacity_ <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    StudioGlass::paint(painter, KitShape::roundedRect(QRectF(rect()), cornerRadius_),
                       GlassStyle{FloatingPanel::darkGlassTint(), false, false}, Appearance::dark);
}

}  // namespace tavrin
