// A small sign-in window for the tests: a name field and a password field. Once the window shows, it prints the
// global centre of each field ("name X Y", "password X Y") and then "ready" on standard output; after that, each
// field that takes the keyboard focus ("focus name").
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("Sign in");
    auto* layout = new QVBoxLayout(&window);
    auto* name = new QLineEdit(&window);
    name->setAccessibleName("Name");
    auto* password = new QLineEdit(&window);
    password->setAccessibleName("Password");
    password->setEchoMode(QLineEdit::Password);
    layout->addWidget(name);
    layout->addWidget(password);
    window.setGeometry(200, 200, 320, 120);
    window.show();

    QObject::connect(&application, &QApplication::focusChanged, [&](QWidget*, QWidget* now) {
        std::printf("focus %s\n", now == name ? "name" : now == password ? "password" : "other");
        std::fflush(stdout);
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
            return;
        }
        poll.stop();
        // The window manager may still move the window once it is shown.
        QTimer::singleShot(300, [&] {
            for (const auto& [label, field] : {std::pair{"name", name}, std::pair{"password", password}}) {
                const QPoint centre = field->mapToGlobal(field->rect().center());
                std::printf("%s %d %d\n", label, centre.x(), centre.y());
            }
            std::printf("ready\n");
            std::fflush(stdout);
        });
    });
    poll.start(20);
    return QApplication::exec();
}
