#include "host/qt/library_messages.h"
#include "window/command_line.h"
#include "window/main_window.h"
#include "window/sprite_panel.h"
#include "window/translation.h"

#include <QApplication>
#include <QSettings>

#include <cstdio>

namespace {

void Print(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), to);
    if (!text.endsWith(u'\n'))
        std::fputc('\n', to);
}

} // namespace

int main(int argc, char* argv[]) {
    // Answered before Qt starts, so they work without a display.
    if (Asks_For_Help_Or_Version(argc, argv)) {
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        const Window_Command command = Parse_Window_Command(arguments);
        if (command.kind == Window_Command::Kind::Version) {
            Print(stdout, Window_Version_Text());
            return 0;
        }
        if (command.kind == Window_Command::Kind::Help) {
            Print(stdout, Window_Usage_Text());
            return 0;
        }
    }
    Keep_Library_Messages_Quiet();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavimo"));
    Install_Window_Translation(app, QLocale());
    // Lets desktops match the window to its installed entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tavimo"));
    // Qt has taken its own options out by now.
    const Window_Command command = Parse_Window_Command(QCoreApplication::arguments().mid(1));
    if (command.kind == Window_Command::Kind::Usage_Error) {
        Print(stderr, QStringLiteral("tavimo: ") + command.problem);
        Print(stderr, Window_Usage_Text());
        return 2;
    }
    // The folder and the sprite settings of the last run; declared first, so it outlives
    // the window that writes to it.
    QSettings settings(QStringLiteral("Tavimo"), QStringLiteral("Tavimo"));
    Main_Window window;
    window.Use_Settings(settings);
    window.showMaximized();
    // A sprite file named at start is shown in the sprite panel; any other file is a picture.
    if (!command.picture.isEmpty() && Is_Sprite_File_Name(command.picture))
        window.Open_Sprite_File(command.picture);
    else if (!command.picture.isEmpty())
        window.Open_Picture(command.picture);
    else
        window.Reopen_Last_Picture();
    return app.exec();
}
