// The window program's command line: the parser's table, and the built program answering
// --help and --version with no display at all.

#include "window/command_line.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

class Command_Line_Test final : public QObject {
    Q_OBJECT

private slots:
    void parses_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("picture");
        using Kind = Window_Command::Kind;
        QTest::newRow("nothing") << QStringList() << int(Kind::Run) << QString();
        QTest::newRow("a picture")
            << QStringList{"art/ship.bmp"} << int(Kind::Run) << QStringLiteral("art/ship.bmp");
        QTest::newRow("help") << QStringList{"--help"} << int(Kind::Help) << QString();
        QTest::newRow("short help") << QStringList{"-h"} << int(Kind::Help) << QString();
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
        QTest::newRow("version") << "--version"
                                 << "tavimo " TAVIMO_VERSION "\n";
    }

    void program_answers_without_a_display() {
        QFETCH(QString, option);
        QFETCH(QString, starts);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TAVIMO_PROGRAM), {option});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        QVERIFY2(out.startsWith(starts), qPrintable(out));
        QCOMPARE(program.readAllStandardError(), QByteArray());
    }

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
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("unknown option \"--scale\"")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("Usage: tavimo")), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(Command_Line_Test)
#include "command_line_test.moc"
