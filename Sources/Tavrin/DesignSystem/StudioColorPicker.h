#pragma once

#include <QWidget>

#include "TavrinCore/Foundation/HSBColor.h"

class QLabel;

namespace tavrin {

class HueBar;
class HexTextField;
class IconButton;
class SaturationBrightnessPad;
class SwatchGrid;

// The application's colour picker, bound to a colour held as hex text: the saturation-brightness pad, the
// eyedropper and the hue bar, a preview swatch with the hex field, and the recent colours. The pad and the bar
// edit an exact HSB state that is re-derived from the text only when the text names another colour, so drags
// never drift and a hue survives on greys.
class StudioColorPicker : public QWidget {
    Q_OBJECT

public:
    explicit StudioColorPicker(const QString& hex, QWidget* parent = nullptr);

    QString hex() const { return hex_; }
    // The host's write of the bound text.
    void setHex(const QString& hex);
    const HSBColor& hsb() const { return hsb_; }

    SaturationBrightnessPad* pad() const { return pad_; }
    HueBar* hueBar() const { return hueBar_; }
    HexTextField* hexField() const { return field_; }
    IconButton* eyedropper() const { return eyedropper_; }
    SwatchGrid* recentGrid() const { return recents_; }
    QWidget* recentSection() const { return recentSection_; }

Q_SIGNALS:
    // The picker wrote the bound text.
    void hexChanged(const QString& hex);

private:
    void stateEdited(const HSBColor& state);
    void textChanged(const QString& text, bool fromHost);
    void refreshRecents();
    void sampleScreen();

    QString hex_;
    HSBColor hsb_;
    SaturationBrightnessPad* pad_;
    HueBar* hueBar_;
    IconButton* eyedropper_;
    QWidget* preview_;
    HexTextField* field_;
    QWidget* recentSection_;
    SwatchGrid* recents_;
};

}  // namespace tavrin
