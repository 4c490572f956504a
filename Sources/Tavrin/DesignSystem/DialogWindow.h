#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "Tavrin/DesignSystem/Animator.h"
#include "TavrinCore/DesignSystem/DialogSizing.h"

namespace tavrin {

// Hosts a dialog's content at a fixed width, lets it take the height it needs there, reports that height
// whenever it changes and tints it with the accent. It adds no margins, background or font. Dragging its
// background moves the window.
class DialogRoot : public QWidget {
    Q_OBJECT

public:
    DialogRoot(QWidget* content, double width, std::function<void(double)> heightChanged, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    // The content's height at the fixed width.
    double contentHeight() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void measure();

    QWidget* content_;
    double width_;
    std::function<void(double)> heightChanged_;
    double reported_ = -1;
};

// The application's small stand-alone dialogs: a window of fixed width whose height follows its content, with
// no title text shown, a close button but no minimise or maximise button, not resizable by dragging, movable by
// its background and centred on the screen. Showing it is the caller's business; closing only hides it.
namespace DialogWindow {

std::unique_ptr<QWidget> make(const QString& title, double width, const std::function<QWidget*()>& content);

// The root of a window made here.
DialogRoot* rootOf(QWidget& window);

}  // namespace DialogWindow

}  // namespace tavrin
