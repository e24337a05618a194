#pragma once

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

/// True when the raw arguments ask for --help or --version, which are answered before any
/// display is opened.
bool Asks_For_Help_Or_Version(int argc, const char* const* argv);

/// `tavimo --help`'s text.
QString Window_Usage_Text();

/// `tavimo --version`'s text: "tavimo " and the version.
QString Window_Version_Text();
