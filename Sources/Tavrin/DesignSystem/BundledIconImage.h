#pragma once

#include <QWidget>

#include <optional>
#include <string>

#include "TavrinCore/Assets/BundledIcon.h"

namespace tavrin {

// One of the application's own icons drawn in the foreground colour in a square of the given side; the system
// symbol at its natural size in the widget's font when there is no icon or its file cannot be read.
class BundledIconImage : public QWidget {
    Q_OBJECT

public:
    BundledIconImage(std::optional<BundledIcon> icon, const std::string& symbol, double size, QWidget* parent = nullptr);

    // Whether the bundled icon is drawn (false: the symbol).
    bool showsBundledIcon() const { return image_.has_value(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QIcon> image_;
    std::string symbol_;
    double size_;
};

}  // namespace tavrin
