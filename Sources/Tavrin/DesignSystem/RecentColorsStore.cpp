#include "Tavrin/DesignSystem/RecentColorsStore.h"

#include <QSettings>

#include "TavrinCore/Controls/RecentColors.h"

namespace tavrin {

RecentColorsStore& RecentColorsStore::shared() {
    static RecentColorsStore* store = new RecentColorsStore;
    return *store;
}

QString RecentColorsStore::stored() const {
    if (memory_) {
        return memoryText_;
    }
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tavrin"), QStringLiteral("Tavrin"))
        .value(QLatin1String(RecentColors::settingsKey), QString())
        .toString();
}

void RecentColorsStore::setStored(const QString& text) {
    if (text == stored()) {
        return;
    }
    if (memory_) {
        memoryText_ = text;
        Q_EMIT changed();
        return;
    }
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tavrin"), QStringLiteral("Tavrin"))
        .setValue(QLatin1String(RecentColors::settingsKey), text);
    Q_EMIT changed();
}

void RecentColorsStore::add(const QString& color) {
    setStored(QString::fromStdString(RecentColors::adding(color.toStdString(), stored().toStdString())));
}

void RecentColorsStore::keepInMemory(bool memory) {
    memory_ = memory;
    memoryText_.clear();
    Q_EMIT changed();
}

}  // namespace tavrin
