/*
 * Takes the command line apart and tells, before Qt starts, whether a window could open at all.
 * The functions here keep no state: they work on the argument list and environment handed to them,
 * and the plugin check also looks into folders. Two uses of the arguments must stay apart. The
 * parser needs the list that Without_Qt_Options has filtered, since it rejects options it does not
 * know, while the display checks need the unfiltered list, because they look for -platform and
 * -display in it. Both checks answer with an empty string when they find no obstacle and with a
 * phrase for the user otherwise.
 */
#include "command_line.h"

#include "host/copyright.h"

#include <QDir>

#include <iterator>
#include <utility>

// Goes from left to right and stops at the first argument that settles the matter, so order
// counts: "--help --bogus" gives Help, "--bogus --help" a usage error. If the loop runs out, kind
// keeps its default, Run.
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
        // A lone "-" is let through here and becomes the picture's name.
        if (argument.startsWith(u'-') && argument != QStringLiteral("-")) {
            command.kind = Window_Command::Kind::Usage_Error;
            command.problem = QStringLiteral("unknown option \"%1\"").arg(argument);
            return command;
        }
        // The first picture stays in the result even when a second one turns the command into a
        // usage error.
        if (!command.picture.isEmpty()) {
            command.kind = Window_Command::Kind::Usage_Error;
            command.problem = QStringLiteral("only one picture can be opened");
            return command;
        }
        command.picture = argument;
    }
    return command;
}

namespace {

// Qt's own command-line options (QGuiApplication, QApplication and the X11 platform's), by
// whether a value follows them.
const char* const Qt_Options_With_Value[] = {"platform",
                                             "platformpluginpath",
                                             "platformtheme",
                                             "plugin",
                                             "qmljsdebugger",
                                             "qwindowgeometry",
                                             "qwindowicon",
                                             "qwindowtitle",
                                             "session",
                                             "style",
                                             "stylesheet",
                                             "display",
                                             "geometry",
                                             "title",
                                             "name",
                                             "visual",
                                             "ncols",
                                             "cmap",
                                             "font",
                                             "fn",
                                             "bg",
                                             "background",
                                             "fg",
                                             "foreground",
                                             "btn",
                                             "button"};
const char* const Qt_Flags[] = {"reverse", "widgetcount", "nograb",
                                "dograb",  "sync",        "testability"};

// The name of a Qt option as typed, "-style" or "--style", without its dashes.
QString Option_Name(const QString& argument) {
    if (argument.startsWith(QStringLiteral("--")))
        return argument.mid(2);
    if (argument.startsWith(u'-'))
        return argument.mid(1);
    // An argument without a dash yields an empty name, which matches no table entry; so a picture
    // called "style" is not mistaken for the option.
    return {};
}

// The range is half-open, as std::begin and std::end give it, and the comparison is exact, case
// included.
bool Listed(const QString& name, const char* const* begin, const char* const* end) {
    for (const char* const* at = begin; at != end; ++at)
        if (name == QLatin1String(*at))
            return true;
    return false;
}

} // namespace

// What is left keeps its order. The loop counts by index, not by element, because an option's
// value has to be skipped together with the option.
QStringList Without_Qt_Options(const QStringList& arguments) {
    QStringList left;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // From "--" on nothing is filtered, and the "--" itself is kept too.
        if (argument == QStringLiteral("--")) {
            left += arguments.mid(i);
            break;
        }
        const QString name = Option_Name(argument);
        const bool takes_value =
            Listed(name, std::begin(Qt_Options_With_Value), std::end(Qt_Options_With_Value));
        // Both are dropped: "-style fusion a.png" leaves "a.png". When the option comes last and
        // has no value, it falls through to the end of the loop and is kept, so the parser then
        // reports it as an unknown option.
        if (takes_value && i + 1 < arguments.size()) {
            ++i;
            continue;
        }
        // "-style=fusion" carries its value.
        if (Listed(name.section(u'=', 0, 0), std::begin(Qt_Options_With_Value),
                   std::end(Qt_Options_With_Value)) &&
            name.contains(u'='))
            continue;
        if (Listed(name, std::begin(Qt_Flags), std::end(Qt_Flags)))
            continue;
        left << argument;
    }
    return left;
}

namespace {

// The platforms Qt will try and the X display, as -platform and -display override the
// environment's QT_QPA_PLATFORM and DISPLAY.
std::pair<QString, QString> Platforms_And_Display(const QStringList& arguments,
                                                  const QProcessEnvironment& environment) {
    QString platforms = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    QString display = environment.value(QStringLiteral("DISPLAY"));
    // Stopping one short of the end keeps arguments[i + 1] valid; a last "-platform" without a
    // value therefore changes nothing. When an option is repeated, the later value wins.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        const QString name = Option_Name(arguments[i]);
        if (name == QStringLiteral("platform"))
            platforms = arguments[i + 1];
        if (name == QStringLiteral("display"))
            display = arguments[i + 1];
    }
    return {platforms, display};
}

} // namespace

// Returns empty as soon as one listed platform can start; a phrase comes out only after the whole
// list has failed.
QString Missing_Display(const QStringList& arguments, const QProcessEnvironment& environment) {
    const auto [platforms, display] = Platforms_And_Display(arguments, environment);
    const bool x11 = !display.isEmpty();
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    // No platform was named, or only blanks: any display server that has its variable set will do.
    if (platforms.trimmed().isEmpty()) {
#ifdef Q_OS_WIN
        // Windows' own platform draws on the session's desktop; no display server is asked for.
        return {};
#else
        if (x11 || wayland)
            return {};
        return QStringLiteral("neither DISPLAY (X11) nor WAYLAND_DISPLAY (Wayland) is set");
#endif
    }
    // A list such as "wayland;xcb" is tried in turn; "name:options" carries settings.
    QStringList looked_for;
    for (const QString& platform : platforms.split(u';', Qt::SkipEmptyParts)) {
        // Cuts the settings off and trims blanks, so that "xcb:setting" is compared as "xcb".
        const QString name = platform.section(u':', 0, 0).trimmed();
        if (name == QStringLiteral("xcb")) {
            if (x11)
                return {};
            looked_for << QStringLiteral("DISPLAY");
        } else if (name.startsWith(QStringLiteral("wayland"))) {
            // The prefix test also covers variants such as "wayland-egl".
            if (wayland)
                return {};
            looked_for << QStringLiteral("WAYLAND_DISPLAY");
        } else {
            // offscreen, vnc, eglfs and the like need no display server.
            return {};
        }
    }
    // "wayland;wayland-egl" notes WAYLAND_DISPLAY twice; it should be named once, and the count
    // below decides between "is" and "are".
    looked_for.removeDuplicates();
    // With neither variable set, "wayland;xcb" gives: WAYLAND_DISPLAY and DISPLAY are not set (the
    // platform is "wayland;xcb"). Both texts go into one arg() call, so a percent sign in the
    // user's platform string is not taken for a place marker.
    return QStringLiteral("%1 not set (the platform is \"%2\")")
        .arg(looked_for.join(QStringLiteral(" and ")) +
                 (looked_for.size() > 1 ? QStringLiteral(" are") : QStringLiteral(" is")),
             platforms);
}

QString Missing_Platform_Plugin(const QStringList& arguments,
                                const QProcessEnvironment& environment,
                                const QStringList& plugin_folders) {
    // Not const, unlike in Missing_Display, because an unset platform is replaced by a default
    // list further down.
    auto [platforms, display] = Platforms_And_Display(arguments, environment);
    const bool x11 = !display.isEmpty();
    // Without a Wayland session a missing Wayland plugin is no obstacle, and the folders need not
    // be read.
    if (environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return {};
    // QT_QPA_PLATFORM_PLUGIN_PATH names a folder of platform plugins themselves.
    bool wayland_plugin =
        !QDir(environment.value(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"), QStringLiteral("-")))
             .entryList({QStringLiteral("libqwayland*")}, QDir::Files)
             .isEmpty();
    // One folder with a matching file is enough; once found, the short-circuit spares the
    // remaining folders a look.
    for (const QString& folder : plugin_folders)
        wayland_plugin =
            wayland_plugin || !QDir(folder + QStringLiteral("/platforms"))
                                   .entryList({QStringLiteral("libqwayland*")}, QDir::Files)
                                   .isEmpty();
    if (wayland_plugin)
        return {};
    // Unset, Qt takes Wayland under a Wayland session and falls back on X11 when it can.
    if (platforms.trimmed().isEmpty())
        platforms = QStringLiteral("wayland;xcb");
    // Platforms are tried in turn: one that can start before Wayland's is reached is taken.
    for (const QString& platform : platforms.split(u';', Qt::SkipEmptyParts)) {
        const QString name = platform.section(u':', 0, 0).trimmed();
        // No Wayland plugin was found by now, so this entry cannot start and the next one is
        // tried.
        if (name.startsWith(QStringLiteral("wayland")))
            continue;
        // For "wayland;xcb" with DISPLAY set, xcb is reached and the answer is empty; without
        // DISPLAY the loop ends and the message below is returned. Another platform, such as
        // offscreen, also counts as able to start.
        if (name != QStringLiteral("xcb") || x11)
            return {};
    }
    return QStringLiteral("WAYLAND_DISPLAY is set, but Qt's Wayland platform plugin is not "
                          "installed (the package qt6-wayland)");
}

// The text is not passed through arg(), so the "%" in it needs no care.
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

QString Window_Version_Text() {
    // TAVIMO_VERSION has to be a string literal, since it is joined to its neighbours at compile
    // time.
    return QStringLiteral("tavimo " TAVIMO_VERSION "\n") + QString::fromUtf8(Copyright_Lines);
}

QString Window_Usage_Error_Text(const QString& problem) {
    return QStringLiteral("tavimo: %1\nTry 'tavimo --help' for more information.\n").arg(problem);
}
