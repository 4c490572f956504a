#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "Tavrin/DesignSystem/Animator.h"
#include "Tavrin/DesignSystem/KitStyle.h"

namespace tavrin::testing {

// A QApplication with the kit installed in the dark appearance, user settings in a temporary folder, and the
// animations on the test clock.
class KitEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        settings_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", settings_->path().toLocal8Bit());
        application_ = std::make_unique<QApplication>(argc_, argv_);
        QCoreApplication::setOrganizationName(QStringLiteral("TavrinTests"));
        QCoreApplication::setApplicationName(QStringLiteral("DesignSystem"));
        KitStyle::install(*application_, Appearance::dark);
        KitStyle::setReduceMotionOverride(false);
        Animator::useTestClock(true);
    }
    void TearDown() override {
        application_.reset();
        settings_.reset();
    }

private:
    int argc_ = 1;
    char name_[24] = "TavrinDesignSystemTests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
    std::unique_ptr<QTemporaryDir> settings_;
};

// Runs the animations for the seconds of test time, in frames of 1/60 s.
// The pointer entering a widget near its top-left corner, and leaving it.
inline void enter(QWidget* widget) {
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &event);
}

inline void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

inline void runAnimations(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
        Animator::advanceAll(1.0 / 60);
    }
    QCoreApplication::processEvents();
}

}  // namespace tavrin::testing
