#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include "Tavrin/DesignSystem/Animator.h"

namespace tavrin {

// The header of a disclosure section: a chevron (secondary, primary while the pointer is over the header,
// turned a quarter while expanded) and the section title across the full width; 0.6 opacity while pressed.
// Accessibility reads it as a heading whose value is "Expanded" or "Collapsed".
class DisclosureHeader : public QAbstractButton {
    Q_OBJECT

public:
    DisclosureHeader(const QString& title, QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded, const KitAnimation& animation);
    double chevronAngle() const { return 90 * animator_.value(0); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Animator animator_;
    bool hovered_ = false;
    bool expanded_ = false;
};

// A collapsible group of a side panel. Whether it is open is kept in the user settings under its key (read
// when it is made, written at each click of its header); sections made with the same key open and close
// together. The content enters from the top edge while fading in, on a spring (response 0.3 s, damping
// fraction 1); with reduce motion it only fades, over 0.15 s, and the chevron jumps.
class DisclosureSection : public QWidget {
    Q_OBJECT

public:
    DisclosureSection(const QString& title, const QString& key, bool defaultExpanded, QWidget* content,
                      QWidget* parent = nullptr);
    ~DisclosureSection() override;

    bool isExpanded() const { return expanded_; }
    DisclosureHeader* header() const { return header_; }
    QWidget* content() const { return content_; }
    // The content's opacity now (it fades as it enters and leaves).
    double contentOpacity() const;
    void toggle();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply(bool expanded, bool animated);
    void relayout();
    double fullContentHeight() const;

    QString key_;
    DisclosureHeader* header_;
    class Clip;
    Clip* clip_;
    QWidget* content_;
    Animator animator_;
    bool expanded_ = false;
};

}  // namespace tavrin
