#pragma once

#include <QObject>
#include <QString>

namespace tavrin {

// The recently used colours in the user settings under "recentColors", with a notice when they change so every
// picker on screen redraws its row.
class RecentColorsStore : public QObject {
    Q_OBJECT

public:
    static RecentColorsStore& shared();

    QString stored() const;
    void setStored(const QString& text);
    // Puts the colour first, as a host does when its picker closes on a changed colour.
    void add(const QString& color);
    // Keeps the text in memory instead of the user settings, for pictures of the kit that must not touch them.
    void keepInMemory(bool memory);

Q_SIGNALS:
    void changed();

private:
    RecentColorsStore() = default;

    bool memory_ = false;
    QString memoryText_;
};

}  // namespace tavrin
