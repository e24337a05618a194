#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

/// What the window program's command line asks for.
struct Window_Command {
    enum class Kind { Run, Help, Version, Usage_Error };
    Kind kind = Kind::Run;
    /// The picture to start with; empty for none.
    QString picture;
    /// For a usage error: what was wrong.
    QString problem;
};

/// Reads `tavimo [PICTURE]`, `--help` and `--version` from the arguments after the program's
/// name (Qt's own options already taken out). An unknown option or a second picture is a
/// usage error.
Window_Command Parse_Window_Command(const QStringList& arguments);

/// The arguments without the options Qt takes for itself (-platform NAME, -style NAME,
/// -reverse, ...; also spelled with two dashes), so that the command line can be read before
/// Qt starts, and so without a display.
QStringList Without_Qt_Options(const QStringList& arguments);

/// Why there is no display to open the window on, as a phrase naming the variables looked
/// at ("DISPLAY is not set (the platform is "xcb")"), or empty when there is one or the platform
/// needs none (Qt's offscreen one, say). The platform comes from a -platform argument, else
/// QT_QPA_PLATFORM, else X11 or Wayland, whichever has a display (on Windows, its own platform,
/// which needs no display server).
QString Missing_Display(const QStringList& arguments, const QProcessEnvironment& environment);

/// Why Qt could not start the window although a display is there, or empty: the platform it
/// would take (as Missing_Display reads it) is Wayland, with no X11 display to fall back on,
/// and none of `plugin_folders` (Qt's plugin folders, each with its platforms/) holds the
/// Wayland platform plugin, which Debian ships apart from Qt (qt6-wayland).
QString Missing_Platform_Plugin(const QStringList& arguments,
                                const QProcessEnvironment& environment,
                                const QStringList& plugin_folders);

/// `tavimo --help`'s text.
QString Window_Usage_Text();

/// `tavimo --version`'s text: "tavimo " and the version, then the copyright and licence.
QString Window_Version_Text();

/// A command line's fault in one line and where to look, as GNU tools answer one.
QString Window_Usage_Error_Text(const QString& problem);
