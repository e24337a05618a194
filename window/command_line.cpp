#include "command_line.h"

#include <cstring>

Window_Command Parse_Window_Command(const QStringList& arguments) {
    Window_Command command;
    for (const QString& argument : arguments) {
        if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            command.kind = Window_Command::Kind::Help;
            return command;
        }
        if (argument == QStringLiteral("--version")) {
            command.kind = Window_Command::Kind::Version;
            return command;
        }
        if (argument.startsWith(u'-') && argument != QStringLiteral("-")) {
            command.kind = Window_Command::Kind::Usage_Error;
            command.problem = QStringLiteral("unknown option \"%1\"").arg(argument);
            return command;
        }
        if (!command.picture.isEmpty()) {
            command.kind = Window_Command::Kind::Usage_Error;
            command.problem = QStringLiteral("only one picture can be opened");
            return command;
        }
        command.picture = argument;
    }
    return command;
}

bool Asks_For_Help_Or_Version(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0 ||
            std::strcmp(argv[i], "--version") == 0)
            return true;
    return false;
}

QString Window_Usage_Text() {
    return QStringLiteral(
        "Usage: tavimo [PICTURE]\n"
        "Opens the window that turns an area of a picture into a four-grey sprite file.\n"
        "With PICTURE, starts with that picture loaded and the picture lists in its folder;\n"
        "a sprite file (a name ending in .Sprite) is shown in the sprite panel instead.\n"
        "\n"
        "  --help     show this message\n"
        "  --version  show the version\n"
        "\n"
        "In the window: drag the frame, or move it one pixel with the arrow keys; Ctrl + wheel\n"
        "or Ctrl + plus / minus zoom, Ctrl + 0 fits the picture, Ctrl + 1 shows it at 100 %;\n"
        "the wheel, the scroll bars and a middle-button drag move the picture.\n"
        "The headless converter is tavimo-sprite.\n");
}

QString Window_Version_Text() { return QStringLiteral("tavimo " TAVIMO_VERSION); }
