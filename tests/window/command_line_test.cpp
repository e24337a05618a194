// The window program's command line: the parser's table, and the built program answering
// --help and --version with no display at all.

#include "window/command_line.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The system's environment with a home of the test's own and no display of any kind.
QProcessEnvironment Without_Display(const QString& home) {
    // Starts from the inherited environment, since the child may need its search paths, and takes
    // out the three variables that could give it a platform. Left in, they would let a run from a
    // desktop session open a real window, and the tests that expect an error would wait for the
    // program to end.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Both variables point at the test's folder, so the user's own settings are neither read nor
    // changed. The settings pipe test relies on this: it puts Tavimo/Tavimo.conf under the same
    // folder.
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    return environment;
}

// What a program printed, its lines ended as on POSIX systems: Windows' C library ends them
// in CR LF on its way out.
QString Printed(const QByteArray& bytes) {
    return QString::fromLocal8Bit(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Builds an environment from "NAME=value" strings alone, so a function under test sees nothing of
// the machine it runs on. The split is at the first '=':
// "QT_QPA_PLATFORM=offscreen:fontengine=freetype" keeps "offscreen:fontengine=freetype" as its
// value, and "DISPLAY=" gives a variable that is set but empty.
QProcessEnvironment Environment_Of(const QStringList& variables) {
    QProcessEnvironment environment;
    for (const QString& variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    return environment;
}

#ifndef Q_OS_WIN
// A line of /proc/PID/status ("SigIgn:", "SigCgt:") as the mask of signals it lists.
quint64 Signal_Mask(qint64 pid, const QByteArray& field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    // An unreadable status file gives 0, as does a field that is not found. That reads as "no
    // signal listed", so the checks built on it fail instead of passing by accident.
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The field is passed with its colon, so cutting its length off leaves a tab and the digits.
    // These are hexadecimal without a 0x prefix, hence the explicit base 16.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().toULongLong(nullptr, 16);
    return 0;
}

// Signals count from 1 and bits from 0, so signal n is bit n - 1. SIGPIPE is 13 on Linux: a mask
// of 0x1000 shifted right by 12 leaves 1, so it is listed.
bool Listed(quint64 mask, int signal_number) { return (mask >> (signal_number - 1)) & 1u; }

#endif

} // namespace

// Two kinds of test share this class: some call the command line functions directly with made-up
// arguments and environments, others start the built program and check its exit code and output. A
// slot ending in _data fills the table for the slot of the same name, which runs once per row; the
// names in QFETCH must match the columns there. No slot depends on another having run.
class Command_Line_Test final : public QObject {
    Q_OBJECT

private slots:
    void parses_data() {
        QTest::addColumn<QStringList>("arguments");
        // The kind travels through the table as an int, and parses() casts the parsed kind the
        // same way before comparing.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("picture");
        using Kind = Window_Command::Kind;
        QTest::newRow("nothing") << QStringList() << int(Kind::Run) << QString();
        QTest::newRow("a picture")
            << QStringList{"art/ship.bmp"} << int(Kind::Run) << QStringLiteral("art/ship.bmp");
        QTest::newRow("help") << QStringList{"--help"} << int(Kind::Help) << QString();
        QTest::newRow("short help") << QStringList{"-h"} << int(Kind::Help) << QString();
        // A request for help wins over a picture named before it.
        QTest::newRow("help after a picture")
            << QStringList{"ship.bmp", "--help"} << int(Kind::Help) << QString();
        QTest::newRow("version") << QStringList{"--version"} << int(Kind::Version) << QString();
        QTest::newRow("unknown option")
            << QStringList{"--width", "8"} << int(Kind::Usage_Error) << QString();
        QTest::newRow("two pictures")
            << QStringList{"a.bmp", "b.bmp"} << int(Kind::Usage_Error) << QString();
    }

    void parses() {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, picture);
        const Window_Command command = Parse_Window_Command(arguments);
        QCOMPARE(int(command.kind), kind);
        // The picture is compared for Run alone, so the empty strings in the help, version and
        // error rows say nothing about what the parser leaves there. For a usage error the wording
        // is free, but there must be some.
        if (command.kind == Window_Command::Kind::Run)
            QCOMPARE(command.picture, picture);
        if (command.kind == Window_Command::Kind::Usage_Error)
            QVERIFY(!command.problem.isEmpty());
    }

    void program_answers_without_a_display_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("starts");
        QTest::newRow("help") << "--help"
                              << "Usage: tavimo [PICTURE]";
        // The pieces are joined at compile time, so TAVIMO_VERSION has to be a string literal, and
        // the same one the program was built with.
        QTest::newRow("version") << "--version"
                                 << "tavimo " TAVIMO_VERSION "\nCopyright (c) 2026 the Tavimo "
                                    "developers.\nLicence: MIT <https://opensource.org/license/"
                                    "mit>.\n";
    }

    void program_answers_without_a_display() {
        QFETCH(QString, option);
        QFETCH(QString, starts);
        // Declared before the process, so it is destroyed after it. When a check fails and returns
        // early, QProcess first kills the child and waits for it, and then the folder is removed.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // The same changes as Without_Display makes; a variable added to one belongs in the other
        // too.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TAVIMO_PROGRAM), {option});
        // This is also false when the program could not be started, so a wrong path fails here and
        // not in the comparisons below.
        QVERIFY(program.waitForFinished(20000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString out = Printed(program.readAllStandardOutput());
        QVERIFY2(out.startsWith(starts), qPrintable(out));
        // Even a single warning from Qt about a platform or display would fail this.
        QCOMPARE(program.readAllStandardError(), QByteArray());
    }

    void qt_options_are_set_aside_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("none") << QStringList{"ship.bmp"} << QStringList{"ship.bmp"};
        // An option that takes a value takes the next argument with it, and one dash or two makes
        // no difference.
        QTest::newRow("platform and style")
            << QStringList{"-platform", "offscreen", "ship.bmp", "--style", "Fusion"}
            << QStringList{"ship.bmp"};
        // A flag has no value, so the argument after it must survive; here that is the request for
        // help.
        QTest::newRow("flags") << QStringList{"-reverse", "--help"} << QStringList{"--help"};
        // With the value inside the same argument, the next one is left alone: "ship.bmp" is a
        // picture, not a second value.
        QTest::newRow("value after =")
            << QStringList{"-style=Fusion", "ship.bmp"} << QStringList{"ship.bmp"};
        // An option that is not Qt's stays, so that the parser can still report it as unknown.
        QTest::newRow("ours stay")
            << QStringList{"--bogus", "-display", ":0"} << QStringList{"--bogus"};
        // After "--" nothing counts as an option, and the "--" itself is handed on so that the
        // parser can see where options ended.
        QTest::newRow("after --") << QStringList{"--", "-style"} << QStringList{"--", "-style"};
    }

    void qt_options_are_set_aside() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, left);
        QCOMPARE(Without_Qt_Options(arguments), left);
    }

    void missing_display_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        // An empty string stands for "nothing is missing".
        QTest::addColumn<QString>("missing");
#ifdef Q_OS_WIN
        // Windows' own platform needs no display server.
        const QString neither;
#else
        const QString neither =
            QStringLiteral("neither DISPLAY (X11) nor WAYLAND_DISPLAY (Wayland) is set");
#endif
        QTest::newRow("nothing") << QStringList() << QStringList() << neither;
        // A variable that is set but empty counts as not set.
        QTest::newRow("empty DISPLAY") << QStringList() << QStringList{"DISPLAY="} << neither;
        QTest::newRow("X11") << QStringList() << QStringList{"DISPLAY=:0"} << QString();
        QTest::newRow("Wayland") << QStringList() << QStringList{"WAYLAND_DISPLAY=wayland-0"}
                                 << QString();
        QTest::newRow("offscreen")
            << QStringList() << QStringList{"QT_QPA_PLATFORM=offscreen"} << QString();
        // What follows the colon is the plugin's own options; the name before it decides whether a
        // display is needed.
        QTest::newRow("offscreen with options")
            << QStringList() << QStringList{"QT_QPA_PLATFORM=offscreen:fontengine=freetype"}
            << QString();
        // The platform asked for decides which variable matters: a Wayland display is no help to
        // xcb.
        QTest::newRow("xcb asked for")
            << QStringList() << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"}
            << QStringLiteral("DISPLAY is not set (the platform is \"xcb\")");
        // Qt tries the platforms of a list in turn, so something is missing only when none of them
        // has its display. The variables are named in the list's order.
        QTest::newRow("a list, none there")
            << QStringList() << QStringList{"QT_QPA_PLATFORM=wayland;xcb"}
            << QStringLiteral("WAYLAND_DISPLAY and DISPLAY are not set (the platform is "
                              "\"wayland;xcb\")");
        QTest::newRow("a list, one there")
            << QStringList() << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:1"}
            << QString();
        // With the variable alone this would report a missing DISPLAY, so an empty answer shows
        // that the argument won.
        QTest::newRow("argument over variable") << QStringList{"-platform", "offscreen"}
                                                << QStringList{"QT_QPA_PLATFORM=xcb"} << QString();
        // The argument stands in for DISPLAY, which is not set here.
        QTest::newRow("-display argument")
            << QStringList{"-display", ":3"} << QStringList{"QT_QPA_PLATFORM=xcb"} << QString();
    }

    void missing_display() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(QString, missing);
        QCOMPARE(Missing_Display(arguments, Environment_Of(environment)), missing);
    }

    void missing_platform_plugin_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("plugin"); // "" none, "folders" in Qt's, "variable" named
        QTest::addColumn<bool>("missing");
        const QStringList wayland{"WAYLAND_DISPLAY=wayland-0"};
        // No platform is asked for and Wayland has the only display, so without its plugin nothing
        // is left to try.
        QTest::newRow("Wayland alone") << QStringList() << wayland << "" << true;
        QTest::newRow("Wayland alone, plugin") << QStringList() << wayland << "folders" << false;
        QTest::newRow("plugin named by QT_QPA_PLATFORM_PLUGIN_PATH")
            << QStringList() << wayland << "variable" << false;
        QTest::newRow("X11 to fall back on")
            << QStringList() << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"} << ""
            << false;
        // Naming one platform rules out the fallback, so the X11 display no longer helps. Compare
        // the row above, where no platform is named.
        QTest::newRow("wayland asked for beside X11")
            << QStringList()
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM=wayland"}
            << "" << true;
        QTest::newRow("wayland-egl asked for")
            << QStringList()
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=wayland-egl"} << ""
            << true;
        QTest::newRow("a list that reaches X11")
            << QStringList()
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM=wayland;xcb"}
            << "" << false;
        QTest::newRow("offscreen")
            << QStringList{"-platform", "offscreen"} << wayland << "" << false;
        // Without WAYLAND_DISPLAY there is nothing to say about the plugin; that case is
        // Missing_Display's to report.
        QTest::newRow("no Wayland display") << QStringList() << QStringList() << "" << false;
    }

    void missing_platform_plugin() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(QString, plugin);
        QFETCH(bool, missing);
        QTemporaryDir folders;
        QVERIFY(folders.isValid());
        // The two folders differ in depth on purpose: a Qt plugin folder keeps these plugins in
        // its "platforms" subfolder, while QT_QPA_PLATFORM_PLUGIN_PATH names the folder that holds
        // them directly.
        QVERIFY(QDir(folders.path()).mkpath(QStringLiteral("qt/platforms")));
        QVERIFY(QDir(folders.path()).mkpath(QStringLiteral("own")));
        // Other platforms' plugins are there either way.
        QFile(folders.filePath("qt/platforms/libqxcb.so")).open(QIODevice::WriteOnly);
        // Opening for writing creates an empty file, and the temporary QFile closes it at the end
        // of the statement. An empty file is enough to count as an installed plugin here.
        if (plugin == QStringLiteral("folders"))
            QFile(folders.filePath("qt/platforms/libqwayland-generic.so"))
                .open(QIODevice::WriteOnly);
        if (plugin == QStringLiteral("variable")) {
            QFile(folders.filePath("own/libqwayland-generic.so")).open(QIODevice::WriteOnly);
            environment << QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH=") + folders.filePath("own");
        }
        const QString said = Missing_Platform_Plugin(arguments, Environment_Of(environment),
                                                     {folders.filePath("qt")});
        QCOMPARE(said, missing ? QStringLiteral("WAYLAND_DISPLAY is set, but Qt's Wayland "
                                                "platform plugin is not installed (the package "
                                                "qt6-wayland)")
                               : QString());
    }

#ifndef Q_OS_WIN
    // Wayland, X11, /dev/full, /proc and signals are the POSIX systems'.
    void program_says_which_plugin_is_missing() {
        // The program looks in the real plugin folders, which a test cannot empty. Where the
        // plugin is installed the message would not come, so the test is skipped.
        if (!QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"))
                 .entryList({QStringLiteral("libqwayland*")})
                 .isEmpty())
            QSKIP("Qt's Wayland platform plugin is installed here");
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // Wayland is reached by Qt's own choice in the first run and by name in the second; both
        // must end in the same message.
        for (const QStringList& variables :
             {QStringList{"WAYLAND_DISPLAY=wayland-7"},
              QStringList{"WAYLAND_DISPLAY=wayland-7", "QT_QPA_PLATFORM=wayland"}}) {
            QProcessEnvironment environment = Without_Display(home.path());
            environment.insert(Environment_Of(variables));
            QProcess program;
            program.setProcessEnvironment(environment);
            program.start(QStringLiteral(TAVIMO_PROGRAM), {});
            QVERIFY(program.waitForFinished(20000));
            QCOMPARE(program.exitCode(), 1);
            QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()),
                     QStringLiteral("tavimo: Cannot open the window: WAYLAND_DISPLAY is set, but "
                                    "Qt's Wayland platform plugin is not installed (the package "
                                    "qt6-wayland).\n"));
        }
    }

    void program_without_a_display_says_so_in_one_line_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");
        QTest::newRow("no display")
            << QStringList() << QStringList() << 1
            << QStringLiteral("tavimo: No display to open the window on: neither DISPLAY (X11) "
                              "nor WAYLAND_DISPLAY (Wayland) is set.\n");
        QTest::newRow("with a picture")
            << QStringList{"ship.bmp"} << QStringList() << 1
            << QStringLiteral("tavimo: No display to open the window on: neither DISPLAY (X11) "
                              "nor WAYLAND_DISPLAY (Wayland) is set.\n");
        QTest::newRow("xcb asked for")
            << QStringList() << QStringList{"QT_QPA_PLATFORM=xcb"} << 1
            << QStringLiteral("tavimo: No display to open the window on: DISPLAY is not set (the "
                              "platform is \"xcb\").\n");
        // A display named that no server answers: Qt's own start fails, in one line of ours.
        QTest::newRow("display that is not there")
            << QStringList() << QStringList{"DISPLAY=:4711"} << 1
            << QStringLiteral("tavimo: No display to open the window on: none could be opened "
                              "(DISPLAY is \":4711\", WAYLAND_DISPLAY is \"\").\n");
    }

    // Standard error is compared whole, so a line of Qt's own beside the program's would fail the
    // test.
    void program_without_a_display_says_so_in_one_line() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, variables);
        QFETCH(int, code);
        QFETCH(QString, said);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = Without_Display(home.path());
        environment.insert(Environment_Of(variables));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TAVIMO_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), code);
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), said);
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
    }

#endif

    // Arguments are judged before the display: none is set, yet the exit code is 2 for wrong usage
    // and not 1 for a window that cannot open. In the second run "-platform offscreen" is set
    // aside first, so "--bogus" is the option named.
    void program_refuses_an_unknown_option_without_a_display() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        for (const QStringList& arguments :
             {QStringList{"--bogus"}, QStringList{"-platform", "offscreen", "--bogus"}}) {
            QProcess program;
            program.setProcessEnvironment(Without_Display(home.path()));
            program.start(QStringLiteral(TAVIMO_PROGRAM), arguments);
            QVERIFY(program.waitForFinished(20000));
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), 2);
            const QString err = Printed(program.readAllStandardError());
            // One line and a pointer to the help, not the whole help.
            QCOMPARE(err, QStringLiteral("tavimo: unknown option \"--bogus\"\nTry 'tavimo --help' "
                                         "for more information.\n"));
        }
    }

#ifndef Q_OS_WIN
    // Wayland, X11, /dev/full, /proc and signals are the POSIX systems'.
    void program_reports_standard_output_it_cannot_write() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        for (const QString& option : {QStringLiteral("--help"), QStringLiteral("--version")}) {
            QProcess program;
            program.setProcessEnvironment(Without_Display(home.path()));
            // Each write to /dev/full fails as on a full disk. Output this short may sit in a
            // buffer until it is flushed, so a failure at that point has to be noticed too.
            program.setStandardOutputFile(QStringLiteral("/dev/full"));
            program.start(QStringLiteral(TAVIMO_PROGRAM), {option});
            QVERIFY(program.waitForFinished(20000));
            QCOMPARE(program.exitCode(), 1);
            QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()),
                     QStringLiteral("tavimo: Cannot write to standard output: the disk is full "
                                    "(no space is left on the device).\n"));
        }
    }

    void program_sets_up_its_signals_and_never_waits_on_a_settings_pipe() {
        // A pipe where the settings file goes: opening it to read would wait for a writer
        // before the window shows.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Tavimo")));
        const QByteArray pipe = QFile::encodeName(home.filePath("Tavimo/Tavimo.conf"));
        QVERIFY(mkfifo(pipe.constData(), 0644) == 0);
        QProcessEnvironment environment = Without_Display(home.path());
        // The offscreen platform lets the window come up without a display, so the program keeps
        // running while it is examined.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TAVIMO_PROGRAM), {});
        QVERIFY(program.waitForStarted(20000));
        QByteArray said;
        // The message may arrive in pieces and each read empties the buffer, so the pieces are
        // gathered in "said". The macro runs the event loop between tries, which lets QProcess
        // take in more.
        QTRY_VERIFY_WITH_TIMEOUT((said += program.readAllStandardError())
                                     .contains("is not a "
                                               "regular file"),
                                 20000);
        // Give the window time to come up; a reader waiting on the pipe lets a writer in.
        QTest::qWait(1000);
        // A program that had ended would leave the pipe without a reader, and the check below
        // would pass for the wrong reason.
        if (program.state() != QProcess::Running) {
            said += program.readAllStandardError();
            QFAIL(qPrintable(QStringLiteral("the program ended (status %1, %2) and said: %3")
                                 .arg(program.exitCode())
                                 .arg(program.exitStatus() == QProcess::CrashExit
                                          ? QStringLiteral("a crash")
                                          : QStringLiteral("an exit"))
                                 .arg(QString::fromLocal8Bit(said))));
        }
        // Opened for writing without blocking, a pipe that nobody reads fails at once with ENXIO.
        // Without O_NONBLOCK the test itself would wait here for a reader.
        const int writer = open(pipe.constData(), O_WRONLY | O_NONBLOCK);
        // Kept at once, since later calls such as close() may change errno.
        const int error_number = errno;
        if (writer >= 0)
            close(writer);
        QVERIFY2(writer < 0 && error_number == ENXIO, "the program waits on the settings pipe");
        // A file-size limit fails a write instead of ending the program (SIGXFSZ, SIGPIPE
        // ignored); an ending signal first removes the temporary file of a write.
        const quint64 ignored = Signal_Mask(program.processId(), "SigIgn:");
        const quint64 caught = Signal_Mask(program.processId(), "SigCgt:");
        QVERIFY(Listed(ignored, SIGXFSZ));
        QVERIFY(Listed(ignored, SIGPIPE));
        QVERIFY(Listed(caught, SIGTERM));
        QVERIFY(Listed(caught, SIGHUP));
        program.terminate();
        QVERIFY(program.waitForFinished(20000));
        // QProcess reports death by a signal as a crash. A handler that cleaned up and then exited
        // normally would fail here.
        QCOMPARE(program.exitStatus(), QProcess::CrashExit); // ended by SIGTERM, as asked
        struct stat info {};
        // The pipe must still be a pipe: the program has not put a regular file in its place.
        // lstat looks at the entry itself and would not follow a link.
        QVERIFY(lstat(pipe.constData(), &info) == 0);
        QVERIFY(S_ISFIFO(info.st_mode));
    }

#endif

    // Here a platform is available, so the refusal does not hang on the display. The text is
    // checked by its parts, which leaves room for other lines before the pointer to the help.
    void program_refuses_an_unknown_option() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TAVIMO_PROGRAM), {QStringLiteral("--scale")});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 2);
        const QString err = Printed(program.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("unknown option \"--scale\"")), qPrintable(err));
        QVERIFY2(err.endsWith(QStringLiteral("\nTry 'tavimo --help' for more information.\n")),
                 qPrintable(err));
        // The help begins with "Usage:", so its absence shows that the whole help was not printed.
        QVERIFY2(!err.contains(QStringLiteral("Usage:")), qPrintable(err));
    }
};

// Sets up a QCoreApplication and no GUI, so the test needs no display of its own.
QTEST_GUILESS_MAIN(Command_Line_Test)
#include "command_line_test.moc"
