#include "Tavrin/DesignSystem/SliderAccessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

#include <map>

namespace tavrin {

namespace {

std::map<const QObject*, AccessibleSlider>& registry() {
    static std::map<const QObject*, AccessibleSlider> sliders;
    return sliders;
}

class SliderInterface : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SliderInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        const AccessibleSlider* s = slider();
        if (t == QAccessible::Value && s != nullptr) {
            return s->valueText ? s->valueText() : QString::number(s->value());
        }
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override {
        const AccessibleSlider* s = slider();
        return s != nullptr ? QVariant(s->value()) : QVariant();
    }
    void setCurrentValue(const QVariant& value) override {
        if (const AccessibleSlider* s = slider(); s != nullptr && value.canConvert<double>()) {
            s->setValue(value.toDouble());
        }
    }
    QVariant maximumValue() const override { return slider() != nullptr ? QVariant(slider()->maximum) : QVariant(); }
    QVariant minimumValue() const override { return slider() != nullptr ? QVariant(slider()->minimum) : QVariant(); }
    QVariant minimumStepSize() const override {
        const AccessibleSlider* s = slider();
        return s != nullptr && s->step && *s->step > 0 ? QVariant(*s->step) : QVariant(0.0);
    }

private:
    const AccessibleSlider* slider() const {
        const auto it = registry().find(object());
        return it == registry().end() ? nullptr : &it->second;
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (object != nullptr && object->isWidgetType() && registry().count(object) != 0) {
        return new SliderInterface(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

void setAccessibleSlider(QWidget* widget, AccessibleSlider slider) {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    registry()[widget] = std::move(slider);
    QObject::connect(widget, &QObject::destroyed, [widget] { registry().erase(widget); });
}

}  // namespace tavrin
