#include "GuiApplication.h"

#include <memory>

#include <QGuiApplication>

namespace tavrin::benchmarks {

void ensureGuiApplication() {
    static std::unique_ptr<QGuiApplication> application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "TavrinBenchmarks";
        static char* argv[] = {name, nullptr};
        return QGuiApplication::instance() == nullptr ? std::make_unique<QGuiApplication>(argc, argv) : nullptr;
    }();
}

}  // namespace tavrin::benchmarks
