#include "TavrinCore/Editor/MainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tavrin::MainQueue {

void post(std::function<void()> job) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(app, std::move(job), Qt::QueuedConnection);
}

}  // namespace tavrin::MainQueue
