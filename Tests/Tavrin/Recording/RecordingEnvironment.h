#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "Support/PulseDaemon.h"
#include "Support/X11Desktop.h"
#include "Tavrin/DesignSystem/Animator.h"
#include "Tavrin/DesignSystem/KitStyle.h"
#include "Tavrin/DesignSystem/StudioGlass.h"

namespace tavrin::testing {

// The recording bar's tests run on the tests' own desktop (Xvfb with two monitors and openbox) and sound
// server, through Qt's X11 platform, with the kit in the dark appearance.
class RecordingEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        desktop_ = X11Desktop::shared();
        ASSERT_NE(desktop_, nullptr) << "the tests' X server did not start";
        pulse_ = PulseDaemon::shared();
        qputenv("QT_QPA_PLATFORM", "xcb");
        settings_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", settings_->path().toLocal8Bit());
        application_ = std::make_unique<QApplication>(argc_, argv_);
        QCoreApplication::setOrganizationName(QStringLiteral("TavrinTests"));
        QCoreApplication::setApplicationName(QStringLiteral("Recording"));
        KitStyle::install(*application_, Appearance::dark);
        KitStyle::setReduceMotionOverride(true);
        // Pictures of the glass do not depend on what the X server offers.
        StudioGlass::overrideBackdrop(StudioGlass::Backdrop::opaque);
    }
    void TearDown() override {
        application_.reset();
        settings_.reset();
    }

    static X11Desktop* desktop() { return desktop_; }
    static PulseDaemon* pulse() { return pulse_; }

private:
    static inline X11Desktop* desktop_ = nullptr;
    static inline PulseDaemon* pulse_ = nullptr;
    int argc_ = 1;
    char name_[24] = "TavrinRecordingTests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
    std::unique_ptr<QTemporaryDir> settings_;
};

// Runs the event loop until the condition holds or the deadline passes; whether it held.
inline bool waitWithEvents(const std::function<bool()>& condition,
                           std::chrono::milliseconds deadline = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

// Holds a picture against the golden of that name in Tests/Tavrin/Recording/Golden, allowing the small
// differences of antialiasing and text.
void expectMatchesGolden(const QImage& picture, const std::string& name);

}  // namespace tavrin::testing
