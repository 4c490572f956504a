#include "Tavrin/DesignSystem/DisclosureSection.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEnterEvent>
#include <QPainter>
#include <QSettings>

#include <set>

#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/Symbol.h"
#include "TavrinCore/DesignSystem/SystemColors.h"

namespace tavrin {

namespace {

constexpr int revealChannel = 0;
constexpr int opacityChannel = 1;

std::set<DisclosureSection*>& liveSections() {
    static std::set<DisclosureSection*> live;
    return live;
}

KitAnimation toggleAnimation() {
    return KitStyle::reduceMotion() ? KitAnimation::easeInOut(0.15) : KitAnimation::spring(0.3, 1);
}

class HeaderAccessible : public QAccessibleWidget {
public:
    explicit HeaderAccessible(DisclosureHeader* header) : QAccessibleWidget(header, QAccessible::Heading) {}

    QString text(QAccessible::Text t) const override {
        auto* header = static_cast<DisclosureHeader*>(widget());
        if (t == QAccessible::Value) {
            return header->isExpanded() ? QStringLiteral("Expanded") : QStringLiteral("Collapsed");
        }
        if (t == QAccessible::Name) {
            return header->text();
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            static_cast<DisclosureHeader*>(widget())->click();
        }
    }
};

QAccessibleInterface* headerAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("tavrin::DisclosureHeader") && object != nullptr && object->isWidgetType()) {
        return new HeaderAccessible(static_cast<DisclosureHeader*>(object));
    }
    return nullptr;
}

}  // namespace

DisclosureHeader::DisclosureHeader(const QString& title, QWidget* parent)
    : QAbstractButton(parent), animator_(this) {
    static const bool installed = [] {
        QAccessible::installFactory(headerAccessibleFactory);
        return true;
    }();
    (void)installed;
    setText(title);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&animator_, &Animator::changed, this, qOverload<>(&QWidget::update));
}

QSize DisclosureHeader::sizeHint() const {
    // The title is drawn as a section title: the headline style in the surrounding text colour.
    const QFontMetrics metrics(KitStyle::font(KitStyle::TextStyle::headline));
    return {int(Symbol::side(KitStyle::font(KitStyle::TextStyle::caption))) + 6 + metrics.horizontalAdvance(text()),
            metrics.height() + 4};
}

void DisclosureHeader::setExpanded(bool expanded, const KitAnimation& animation) {
    expanded_ = expanded;
    // The chevron turns with the section, but jumps under reduce motion.
    animator_.animate(0, expanded ? 1 : 0, KitStyle::reduceMotion() ? KitAnimation::none() : animation);
    update();
}

void DisclosureHeader::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void DisclosureHeader::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void DisclosureHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double opacity = isDown() ? 0.6 : 1.0;
    painter.setOpacity(opacity);
    const double side = Symbol::side(KitStyle::font(KitStyle::TextStyle::caption));
    const QRectF box(0, (height() - side) / 2, side, side);
    painter.save();
    painter.translate(box.center());
    painter.rotate(chevronAngle());
    painter.translate(-box.center());
    Symbol::paint(painter, "chevron.right", box,
                  SystemColors::label(KitStyle::appearance(), hovered_ ? ColorLevel::primary : ColorLevel::secondary),
                  1.3);
    painter.restore();
    painter.setFont(KitStyle::font(KitStyle::TextStyle::headline));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRectF(side + 6, 0, width() - side - 6, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

// Holds the content, clipped to the room opened so far. While the content fades, the clip shows a picture of it
// at the current opacity instead of the live widgets.
class DisclosureSection::Clip : public QWidget {
public:
    explicit Clip(QWidget* parent) : QWidget(parent) {}

    void takeSnapshot(QWidget* content) { snapshot_ = content->grab(); }

    void setFade(QWidget* content, double opacity) {
        const bool fading = opacity < 1;
        fading_ = fading;
        opacity_ = opacity;
        content->setVisible(!fading);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!fading_ || snapshot_.isNull() || opacity_ <= 0) {
            return;
        }
        QPainter painter(this);
        painter.setOpacity(opacity_);
        painter.drawPixmap(contentOrigin, snapshot_);
    }

public:
    QPoint contentOrigin;

private:
    QPixmap snapshot_;
    double opacity_ = 1;
    bool fading_ = false;
};

DisclosureSection::DisclosureSection(const QString& title, const QString& key, bool defaultExpanded, QWidget* content,
                                     QWidget* parent)
    : QWidget(parent), key_(key), header_(new DisclosureHeader(title, this)), clip_(new Clip(this)), content_(content),
      animator_(this) {
    liveSections().insert(this);
    content_->setParent(clip_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(header_, &QAbstractButton::clicked, this, &DisclosureSection::toggle);
    connect(&animator_, &Animator::changed, this, [this] {
        relayout();
        updateGeometry();
    });
    apply(QSettings().value(key_, defaultExpanded).toBool(), false);
}

DisclosureSection::~DisclosureSection() { liveSections().erase(this); }

void DisclosureSection::toggle() {
    const bool expanded = !expanded_;
    QSettings().setValue(key_, expanded);
    for (DisclosureSection* section : std::set<DisclosureSection*>(liveSections())) {
        if (section->key_ == key_) {
            section->apply(expanded, true);
        }
    }
}

void DisclosureSection::apply(bool expanded, bool animated) {
    expanded_ = expanded;
    const KitAnimation animation = animated ? toggleAnimation() : KitAnimation::none();
    header_->setExpanded(expanded, animation);
    if (expanded) {
        clip_->show();
    }
    if (animated) {
        content_->resize(std::max(1, width()), int(fullContentHeight() - 12));
        clip_->takeSnapshot(content_);
    }
    if (KitStyle::reduceMotion()) {
        // Only a fade: the room opens at once.
        animator_.set(revealChannel, expanded ? 1 : 0);
        animator_.animate(opacityChannel, expanded ? 1 : 0, animation);
    } else {
        animator_.animate(revealChannel, expanded ? 1 : 0, animation);
        animator_.animate(opacityChannel, expanded ? 1 : 0, animation);
    }
    relayout();
    updateGeometry();
}

double DisclosureSection::fullContentHeight() const {
    const int w = std::max(1, width());
    const int h = content_->hasHeightForWidth() ? content_->heightForWidth(w) : content_->sizeHint().height();
    return 12 + h;
}

double DisclosureSection::contentOpacity() const {
    return clip_->isVisible() ? std::clamp(animator_.value(opacityChannel), 0.0, 1.0) : 0.0;
}

QSize DisclosureSection::sizeHint() const {
    const double reveal = std::max(0.0, animator_.value(revealChannel));
    const QSize head = header_->sizeHint();
    return {std::max(head.width(), content_->sizeHint().width()),
            head.height() + int(std::lround(fullContentHeight() * reveal))};
}

QSize DisclosureSection::minimumSizeHint() const { return {header_->sizeHint().width(), sizeHint().height()}; }

void DisclosureSection::resizeEvent(QResizeEvent*) { relayout(); }

void DisclosureSection::relayout() {
    const int headerHeight = header_->sizeHint().height();
    header_->setGeometry(0, 0, width(), headerHeight);
    const double full = fullContentHeight();
    const double reveal = std::max(0.0, animator_.value(revealChannel));
    const double opacity = std::clamp(animator_.value(opacityChannel), 0.0, 1.0);
    clip_->setGeometry(0, headerHeight, width(), int(std::lround(full * std::min(reveal, 1.0))) + 1);
    // Moving in from the top edge: the content starts a full height above its place.
    content_->setGeometry(0, int(std::lround(12 - (1 - std::min(reveal, 1.0)) * full)), width(), int(full - 12));
    clip_->contentOrigin = content_->pos();
    clip_->setFade(content_, opacity);
    if (!expanded_ && !animator_.isAnimating()) {
        clip_->hide();
    }
}

}  // namespace tavrin
