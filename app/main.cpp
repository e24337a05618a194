#include "host/qt/library_messages.h"
#include "window/form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    Keep_Library_Messages_Quiet();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavimo"));
    // Lets desktops match the window to its installed entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tavimo"));
    Form1 window;
    window.showMaximized();
    return app.exec();
}
