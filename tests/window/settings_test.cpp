// What the window remembers, read back from stored text: every value held to its range
// however far out it lies, and a settings file that is no regular file never waited on.

#include "window_test_support.h"

#include "window/settings.h"

#include "core/sprite_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

class Settings_Test final : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;

    /// The settings file each test writes its stored text into, in a folder of its own.
    QString Store_Path() const { return folder_->filePath(QStringLiteral("tavimo.conf")); }

private slots:
    // A failed check here makes Qt Test skip the test body, so no row runs without a usable
    // folder.
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }

    // Destroying the QTemporaryDir deletes the folder along with the settings file in it.
    void cleanup() { folder_.reset(); }

    // The rows together pin both ends of each range: width 8 to 128, height 1 to 96, scale 1 to
    // 20.
    void stored_sizes_are_held_to_their_ranges_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("scale");
        QTest::newRow("in range") << QByteArray("width=64\nheight=30\nscale=3") << 64 << 30 << 3;
        // An int would wrap these to -2147483648 and 2147483647, the far other end.
        QTest::newRow("just past the int range")
            << QByteArray("width=2147483648\nheight=-2147483649\nscale=2147483648") << 128 << 1
            << 20;
        QTest::newRow("past what any number type holds")
            << QByteArray("width=-99999999999999999999999\nheight=99999999999999999999999\n"
                          "scale=-99999999999999999999999")
            << 8 << 96 << 1;
        // Height and scale would wrap to 1 and 2, which are also in range, so a cut to 32 bits
        // would go unnoticed without the expected upper ends.
        QTest::newRow("4294967304 wraps to 8 in 32 bits")
            << QByteArray("width=4294967304\nheight=4294967297\nscale=4294967298") << 128 << 96
            << 20;
        // Text that is no whole number gives the default, not an end of the range: 1e3 read as
        // 1000 would be held to 20, but 1 is expected.
        QTest::newRow("no numbers")
            << QByteArray("width=wide\nheight=\nscale=1e3") << 48 << 48 << 1;
    }

    void stored_sizes_are_held_to_their_ranges() {
        QFETCH(QByteArray, stored);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, scale);
        // The file must be complete before the QSettings below is built, since that is when it is
        // read.
        QVERIFY(Write_Bytes(Store_Path(), "[sprite]\n" + stored + "\n"));
        const QSettings store(Store_Path(), QSettings::IniFormat);
        const Window_Settings settings = Read_Window_Settings(store);
        QCOMPARE(settings.width, width);
        QCOMPARE(settings.height, height);
        QCOMPARE(settings.scale, scale);
    }

    void stored_options_past_the_int_range_give_the_plain_rule_data() {
        QTest::addColumn<QByteArray>("stored");
        // 4294967488 is 192 in 32 bits, 4294967296 is 0: both would pass for valid values.
        QTest::newRow("cut") << QByteArray("cuts=\"64,128,4294967488\"");
        QTest::newRow("transparent") << QByteArray("transparent=4294967296");
    }

    // One bad value discards the whole group. The stored invert=true is valid by itself, yet false
    // is expected. That check matters for the cuts row, where a wrapped 192 would give the same
    // three cuts as the plain rule.
    void stored_options_past_the_int_range_give_the_plain_rule() {
        QFETCH(QByteArray, stored);
        QVERIFY(Write_Bytes(Store_Path(), "[options]\ninvert=true\n" + stored + "\n"));
        const QSettings store(Store_Path(), QSettings::IniFormat);
        const Conversion_Options options = Read_Window_Settings(store).options;
        QCOMPARE(options.Cuts, (std::array<int, 3>{64, 128, 192}));
        QVERIFY(!options.Transparent_Level.has_value());
        QVERIFY(!options.Invert);
    }

    // Every conversion option is remembered under the table of settings' key and read back as
    // written, serpentine too while a dither it does nothing with is chosen; a stored value the
    // option refuses gives the plain rule, as any other.
    void every_remembered_option_reads_back_as_written() {
        Conversion_Options all;
        all.Transparent_Level = 2;
        all.Auto_Levels = true;
        all.Invert = true;
        all.Cuts = {10, 20, 30};
        all.Dithering = Dither::Ordered;
        all.Serpentine = true;
        all.Grey = Grey_Rule::Luma;
        all.Linear = true;
        all.Label = "Ship_2";
        // -1, which the store keeps for an unset number, is a brightness and a contrast too.
        all.Sharpen = 500;
        all.Brightness = -1;
        all.Contrast = -1;
        all.Gamma = 1000;
        for (const Conversion_Options& options : {all, Conversion_Options{}}) {
            {
                QSettings store(Store_Path(), QSettings::IniFormat);
                Window_Settings written;
                written.options = options;
                Write_Window_Settings(store, written);
            }
            const QSettings store(Store_Path(), QSettings::IniFormat);
            QVERIFY(Read_Window_Settings(store).options == options);
            for (const Setting_Entry& setting : Sprite_Setting_Table())
                if (setting.remembered_key.starts_with("options/"))
                    QVERIFY2(store.contains(
                                 QString::fromLatin1(setting.remembered_key.data(),
                                                     qsizetype(setting.remembered_key.size()))),
                             setting.remembered_key.data());
        }
        QVERIFY(Write_Bytes(Store_Path(), "[options]\ninvert=true\ndither=sideways\n"));
        const QSettings store(Store_Path(), QSettings::IniFormat);
        QVERIFY(Read_Window_Settings(store).options == Conversion_Options{});
    }

    // The switch lies between 1279 and 1280, and a stored value wins on either side of it.
    void the_panel_starts_folded_on_a_narrow_screen_unless_remembered_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("screen_width");
        QTest::addColumn<bool>("shown");
        QTest::newRow("first start, 1024") << QByteArray() << 1024 << false;
        QTest::newRow("first start, 1279") << QByteArray() << 1279 << false;
        QTest::newRow("first start, 1280") << QByteArray() << 1280 << true;
        QTest::newRow("first start, 1920") << QByteArray() << 1920 << true;
        QTest::newRow("remembered shown, 1024") << QByteArray("shown=true") << 1024 << true;
        QTest::newRow("remembered folded, 1920") << QByteArray("shown=false") << 1920 << false;
    }

    void the_panel_starts_folded_on_a_narrow_screen_unless_remembered() {
        QFETCH(QByteArray, stored);
        QFETCH(int, screen_width);
        QFETCH(bool, shown);
        // For the first-start rows this leaves a [panel] heading with no shown key, so the screen
        // width decides.
        QVERIFY(Write_Bytes(Store_Path(), "[panel]\n" + stored + "\n"));
        const QSettings store(Store_Path(), QSettings::IniFormat);
        QCOMPARE(Read_Window_Settings(store, screen_width).panel_shown, shown);
    }

    void a_settings_file_that_is_no_regular_file_is_not_used_data() {
        QTest::addColumn<QString>("kind");
#ifndef Q_OS_WIN
        QTest::newRow("pipe") << QStringLiteral("pipe");
#endif
        QTest::newRow("folder") << QStringLiteral("folder");
    }

    void a_settings_file_that_is_no_regular_file_is_not_used() {
        QFETCH(QString, kind);
        // One configuration folder for every row: Qt keeps the first it sees for the run.
        static const QTemporaryDir config;
        QVERIFY(config.isValid());
        const char* variable = Settings_Folder_Variable();
        const QByteArray before = qgetenv(variable);
        qputenv(variable, QFile::encodeName(config.path()));
        const QString file = config.filePath(QStringLiteral("Tavimo/") + Settings_File_Name());
        QCOMPARE(Settings_File_Path(), file);
        QDir(config.filePath(QStringLiteral("Tavimo"))).removeRecursively();
        QVERIFY(QDir(config.path()).mkdir(QStringLiteral("Tavimo")));
        if (kind == QStringLiteral("folder")) {
            QVERIFY(QDir().mkdir(file));
        } else {
#ifndef Q_OS_WIN
            QVERIFY(mkfifo(QFile::encodeName(file).constData(), 0644) == 0);
            // Opening the pipe to read would wait for a writer for ever; the alarm ends the
            // test.
            alarm(30);
#endif
        }
        {
            const Settings_Store store = Open_Settings_Store();
            QVERIFY(store.settings);
            QVERIFY2(store.note.contains(QStringLiteral("is not a regular file")),
                     qPrintable(store.note));
            QVERIFY(store.note.contains(QDir::toNativeSeparators(file)));
            // The run keeps its settings in the stand-in while it lasts.
            store.settings->setValue(QStringLiteral("sprite/width"), 64);
            store.settings->sync();
            QCOMPARE(store.settings->value(QStringLiteral("sprite/width")).toInt(), 64);
            QVERIFY(store.settings->fileName() != file);
        }
#ifndef Q_OS_WIN
        alarm(0);
        struct stat info {};
        QVERIFY(lstat(QFile::encodeName(file).constData(), &info) == 0);
        QVERIFY(kind == QStringLiteral("folder") ? S_ISDIR(info.st_mode) : S_ISFIFO(info.st_mode));
#endif
        // What was there is left as it was.
        QVERIFY(kind == QStringLiteral("folder") ? QFileInfo(file).isDir()
                                                 : !QFileInfo(file).isFile());

        // A regular file is the store itself.
        QVERIFY(kind == QStringLiteral("folder") ? QDir().rmdir(file) : QFile::remove(file));
        QVERIFY(Write_Bytes(file, "[sprite]\nwidth=72\n"));
        {
            const Settings_Store store = Open_Settings_Store();
            QVERIFY(store.note.isEmpty());
            QCOMPARE(store.settings->fileName(), file);
            QCOMPARE(Read_Window_Settings(*store.settings).width, 72);
        }
        qputenv(variable, before);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(Settings_Test)
#include "settings_test.moc"
