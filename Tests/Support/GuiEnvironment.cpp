#include "Support/GuiEnvironment.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace tavrin::testing {

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    explicit GuiEnvironment(const char* programName) : name_(programName) {}

    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        if (QCoreApplication::instance() == nullptr) {
            argv_[0] = name_.data();
            application_ = std::make_unique<QGuiApplication>(argc_, argv_);
        }
    }
    void TearDown() override { application_.reset(); }

private:
    std::string name_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<QGuiApplication> application_;
};

}  // namespace

bool addGuiEnvironment(const char* programName) {
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment(programName));
    return true;
}

}  // namespace tavrin::testing
