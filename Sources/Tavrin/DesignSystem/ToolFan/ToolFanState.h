#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

#include "Tavrin/DesignSystem/Animator.h"
#include "Tavrin/DesignSystem/ToolFan/ToolFanItem.h"
#include "TavrinCore/Controls/ToolFanRules.h"

namespace tavrin {

// What the fan view draws. Each flag is set with the animation that carries it there; the animator holds how
// far each one has come, for the view to draw in between. Setting a flag to the value it holds changes nothing.
class ToolFanState : public QObject {
    Q_OBJECT

public:
    enum Channel { expanded, labels, borders, visible, highlightBase };

    ToolFanState();

    const std::vector<ToolFanItem>& items() const { return items_; }
    void setItems(std::vector<ToolFanItem> items);
    const ToolWheelGeometry::Arc& arc() const { return arc_; }
    void setArc(const ToolWheelGeometry::Arc& arc);
    std::optional<int> highlighted() const { return highlighted_; }
    void setHighlighted(std::optional<int> index, const KitAnimation& animation);
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool value, const KitAnimation& animation);
    bool labelsAreVisible() const { return labels_; }
    void setLabelsVisible(bool value, const KitAnimation& animation);
    bool bordersAreVisible() const { return borders_; }
    void setBordersVisible(bool value, const KitAnimation& animation);
    bool isVisible() const { return visible_; }
    void setVisible(bool value, const KitAnimation& animation);
    bool isClosing() const { return closing_; }
    void setClosing(bool value);
    Size origin() const { return origin_; }
    void setOrigin(Size origin);

    // Highlights the petal under a point of the view (none for no point).
    void hover(std::optional<Point> p);

    std::function<void(int)> onPick = [](int) {};

    // How far each flag has come, 0...1.
    double progress(int channel) const { return animator_.value(channel); }
    double highlightProgress(int index) const { return animator_.value(highlightBase + index); }
    // The sizes for the drawing in between collapsed (or closing) and expanded.
    ToolFanRules::Sizes currentSizes() const;
    Size currentOffset() const;

Q_SIGNALS:
    void changed();

private:
    void move(int channel, bool on, const KitAnimation& animation);

    std::vector<ToolFanItem> items_;
    ToolWheelGeometry::Arc arc_ = ToolWheelGeometry::Arc::top();
    std::optional<int> highlighted_;
    bool expanded_ = false;
    bool labels_ = false;
    bool borders_ = false;
    bool visible_ = true;
    bool closing_ = false;
    Size origin_;
    Animator animator_;
};

}  // namespace tavrin
