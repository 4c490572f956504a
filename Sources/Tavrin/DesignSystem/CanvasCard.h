#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace tavrin {

// The frame of the editor's and the annotation window's canvas. Inset, it is a card of corner radius 8 with an
// optional soft shadow outside it and an optional edge of two device pixels (one showing inside the shape),
// padded 5 points on the leading, bottom and trailing sides; otherwise a plain rectangle.
class CanvasCard : public QWidget {
    Q_OBJECT

public:
    struct Options {
        bool isInset = false;
        QColor fill;
        bool hasEdge = false;
        bool hasShadow = false;
    };

    explicit CanvasCard(QWidget* content, const Options& options, QWidget* parent = nullptr);

    void setOptions(const Options& options);
    const Options& options() const { return options_; }
    QWidget* content() const { return content_; }
    // The card's shape in this widget's coordinates.
    QPainterPath shape() const;
    QRectF cardRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    class Edge;
    Options options_;
    QPointer<QWidget> content_;
    Edge* edge_ = nullptr;
};

}  // namespace tavrin
