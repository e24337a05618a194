// The window's first start on the screen it is given: the offscreen platform is configured
// with a screen's size, and the test is told whether that screen counts as narrow.

#include "window_test_support.h"

#include "window/main_window.h"
#include "window/sprite_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class First_Start_Test final : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

    // Whether this run's screen leaves the panel open at a first start.
    static bool Wide_Screen() { return qEnvironmentVariable("TAVIMO_SCREEN_KIND") == u"wide"; }

    QString Store_Path() const { return folder_.filePath(QStringLiteral("Tavimo.conf")); }

    bool Panel_Open_At_Start() {
        QSettings store(Store_Path(), QSettings::IniFormat);
        Main_Window window;
        window.Use_Settings(store);
        if (!Show_Maximized(window))
            qFatal("The window was not shown");
        const bool open = Child_Of<QCheckBox>(window, "Invert_Choice")->isVisible();
        if (open != window.Panel().Panel_Shown())
            qFatal("The panel's controls and its state disagree");
        return open;
    }

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // The screen the platform was configured with, so that a typo in its file is no pass.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(screen.width(), Wide_Screen() ? 1920 : 1024);
    }

    void init() { QFile::remove(Store_Path()); }

    void firstStartFitsTheScreen() { QCOMPARE(Panel_Open_At_Start(), Wide_Screen()); }

    void aRememberedStateWins() {
        {
            QSettings store(Store_Path(), QSettings::IniFormat);
            Main_Window window;
            window.Use_Settings(store);
            QVERIFY(Show_Maximized(window));
            Child_Of<QPushButton>(window, "Panel_Toggle")->click();
            QCOMPARE(window.Panel().Panel_Shown(), !Wide_Screen());
        }
        QCOMPARE(Panel_Open_At_Start(), !Wide_Screen());
    }
};

QTEST_MAIN(First_Start_Test)
#include "first_start_test.moc"
