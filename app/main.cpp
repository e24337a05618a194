#include "host/qt/library_messages.h"
#include "host/system_text_file_output.h"
#include "host/system_error_text.h"
#include "window/command_line.h"
#include "window/main_window.h"
#include "window/settings.h"
#include "window/sprite_panel.h"
#include "window/translation.h"

#include <QApplication>
#include <QSettings>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void Print(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), to);
    if (!text.endsWith(u'\n'))
        std::fputc('\n', to);
}

// What was printed reaches its file only with the last flush; a full disk or a closed pipe
// there is a failure, not a success.
int Finish_Standard_Output(int code) {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return code;
    const int error_number = errno;
    Print(stderr,
          QStringLiteral("tavimo: Cannot write to standard output: %1.")
              .arg(QString::fromStdString(error_number != 0 ? System_Error_Text(error_number)
                                                            : std::string("a write failed"))));
    return code == 0 ? 1 : code;
}

// While Qt starts: its warnings are dropped as for the rest of the run, and a fatal one (no
// display could be reached, no platform could start) ends the program with one line of its
// own rather than Qt's advice to reinstall.
void Start_Up_Messages(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg)
        return;
    const QString display = qEnvironmentVariable("DISPLAY");
    Print(stderr, QStringLiteral("tavimo: No display to open the window on: none could be "
                                 "opened (DISPLAY is \"%1\", WAYLAND_DISPLAY is \"%2\").")
                      .arg(display, qEnvironmentVariable("WAYLAND_DISPLAY")));
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char* argv[]) {
    Prepare_Signals_For_File_Output();
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    // Read before Qt starts, so that help, version and a mistyped option work without a
    // display.
    const Window_Command asked = Parse_Window_Command(Without_Qt_Options(raw));
    switch (asked.kind) {
    case Window_Command::Kind::Version:
        Print(stdout, Window_Version_Text());
        return Finish_Standard_Output(0);
    case Window_Command::Kind::Help:
        Print(stdout, Window_Usage_Text());
        return Finish_Standard_Output(0);
    case Window_Command::Kind::Usage_Error:
        Print(stderr, Window_Usage_Error_Text(asked.problem));
        return 2;
    case Window_Command::Kind::Run:
        break;
    }
    if (const QString missing = Missing_Display(raw, QProcessEnvironment::systemEnvironment());
        !missing.isEmpty()) {
        Print(stderr,
              QStringLiteral("tavimo: No display to open the window on: ") + missing + u'.');
        return 1;
    }
    // Qt would say only that no platform could start.
    if (const QString missing = Missing_Platform_Plugin(
            raw, QProcessEnvironment::systemEnvironment(), QCoreApplication::libraryPaths());
        !missing.isEmpty()) {
        Print(stderr, QStringLiteral("tavimo: Cannot open the window: ") + missing + u'.');
        return 1;
    }
    qInstallMessageHandler(Start_Up_Messages);
    QApplication app(argc, argv);
    Keep_Library_Messages_Quiet();
    QApplication::setApplicationName(QStringLiteral("Tavimo"));
    Install_Window_Translation(app, QLocale());
    // Lets desktops match the window to its installed entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tavimo"));
    // Qt has taken its own options out by now.
    const Window_Command command = Parse_Window_Command(QCoreApplication::arguments().mid(1));
    if (command.kind == Window_Command::Kind::Usage_Error) {
        Print(stderr, Window_Usage_Error_Text(command.problem));
        return 2;
    }
    // The folder and the sprite settings of the last run; declared first, so it outlives
    // the window that writes to it.
    const Settings_Store store = Open_Settings_Store();
    if (!store.note.isEmpty())
        Print(stderr, QStringLiteral("tavimo: ") + store.note);
    Main_Window window;
    window.Use_Settings(*store.settings);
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
