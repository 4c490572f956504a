#pragma once

#include <QGraphicsEffect>
#include <QLayout>

#include <vector>

#include "Tavrin/DesignSystem/Animator.h"

namespace tavrin {

// Children at their ideal sizes, left to right, wrapping to a new row when the next would not fit, like words;
// spacing is the gap in a row and between rows. Rows are left-aligned and each child is centred vertically in
// its row. A child wider than the width sits alone on its row at full width.
class FlowLayout : public QLayout {
    Q_OBJECT

public:
    explicit FlowLayout(QWidget* parent = nullptr, double spacing = 6);
    ~FlowLayout() override;

    double flowSpacing() const { return spacing_; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    std::vector<QLayoutItem*> items_;
    double spacing_;
};

// Shakes its widget gently left and right without end while active (and reduce motion is off); the track keeps
// running while inactive, so turning it on resumes at the track's current phase.
class Wiggle : public QGraphicsEffect {
    Q_OBJECT

public:
    explicit Wiggle(QObject* parent = nullptr);

    bool isActive() const { return active_; }
    void setActive(bool active);
    double offset() const;
    double trackSeconds() const { return seconds_; }

protected:
    void draw(QPainter* painter) override;
    QRectF boundingRectFor(const QRectF& rect) const override;

private:
    Animator animator_;
    double seconds_ = 0;
    bool active_ = false;
};

}  // namespace tavrin
