#pragma once

#include <QWidget>

namespace tavrin {

// The backdrop of a side panel: the translucent sidebar material while the panel is open, the opaque window
// surface while it is closed. Callers place it behind the panel.
class SidePanelSurface : public QWidget {
    Q_OBJECT

public:
    explicit SidePanelSurface(QWidget* parent = nullptr);

    bool isOpen() const { return open_; }
    void setOpen(bool open);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool open_ = true;
};

// The divider between side-panel sections: one separator line.
class PanelDivider : public QWidget {
    Q_OBJECT

public:
    explicit PanelDivider(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tavrin
