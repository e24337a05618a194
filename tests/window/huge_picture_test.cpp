// A picture too large to hold whole in the window: opened in the background, shown through a
// reduced decode, which the view and the title say, while the files and the panel are made
// from the picture's own pixels.

#include "window_test_support.h"

#include "../workspace/held_runner.h"
#include "host/picture_file_decoder.h"
#include "huge_pictures.h"
#include "workspace/scene.h"

#include <QLabel>
#include <QtTest>

#include <cstdlib>
#include <memory>

namespace {

QImage Small_Picture() {
    return Painted_Image(300, 200, [](int x, int y) { return QColor(x % 256, y % 256, 90); });
}

} // namespace

class Huge_Picture_Test : public Window_Test_Fixture {
    Q_OBJECT

    /// Opened on the window's own thread, and waited for.
    void Open_Huge(const QString& path) {
        QVERIFY(form_->Open_Picture(path));
        QTRY_VERIFY_WITH_TIMEOUT(!form_->Opening_Picture(), 120000);
        QCOMPARE(form_->State().Image_Path, path.toStdString());
    }

private slots:
    void init() { Set_Up(); }
    void cleanup() { Tear_Down(); }

    // While the view decodes, the picture shown before stays and answers the keys, under a
    // busy cursor, with the view and the status line saying what is being opened; then the
    // view shows exactly the reduced decode, and Ctrl+S writes the converter's file.
    void aPictureTooLargeToHoldIsShownReducedAndWrittenExactly_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("JPEG") << QStringLiteral("huge.jpg");
        QTest::newRow("BMP") << QStringLiteral("huge.bmp");
        QTest::newRow("interlaced PNG") << QStringLiteral("huge-interlaced.png");
    }
    void aPictureTooLargeToHoldIsShownReducedAndWrittenExactly() {
        QFETCH(QString, name);
        const QString path = In_Folder(name);
        QVERIFY(name.endsWith(QStringLiteral(".bmp"))
                    ? Write_Bmp(path.toStdString(), Huge_Width, Huge_Height)
                : name.endsWith(QStringLiteral(".png"))
                    ? Write_Interlaced_Png(path.toStdString(), Huge_Width, Huge_Height)
                    : Write_Jpeg(path.toStdString(), Huge_Width, Huge_Height));
        const QString small = In_Folder(QStringLiteral("small.png"));
        QVERIFY(Small_Picture().save(small));
        Held_Runner runner;
        Open_Form({.activate = true, .open_runner = &runner});
        QVERIFY(form_->Open_Picture(small));
        const QString small_title = form_->windowTitle();

        QVERIFY(form_->Open_Picture(path));
        QCOMPARE(runner.jobs.size(), std::size_t(1));
        QVERIFY(form_->Opening_Picture());
        QCOMPARE(form_->windowTitle(), small_title);
        const auto* note = Child<QLabel>("Reduced_View_Note");
        const QString opening =
            QStringLiteral(
                "Opening %1: it is too large to hold whole, so its view is being reduced")
                .arg(name);
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), opening);
        QCOMPARE(form_->Status_Text(), opening);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        Focus_Toolbar();
        const int left = form_->State().Sprite.left;
        Key(Qt::Key_Right);
        QCOMPARE(form_->State().Sprite.left, left + 1);
        QCOMPARE(form_->State().Image_Path, small.toStdString());

        runner.Run_All();
        QTRY_VERIFY(!form_->Opening_Picture());
        QCOMPARE(form_->State().Image_Path, path.toStdString());
        // The busy cursor stays only while the panel's first area is read from the file.
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::overrideCursor(), nullptr, 60000);

        // The title gives the picture's own size and says the view is reduced; so does the
        // note over the view.
        const QString title = form_->windowTitle();
        QCOMPARE(
            title,
            QStringLiteral("%1 (16000 \u00d7 12000, view reduced to 1/4) \u2013 Tavimo").arg(name));
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(),
                 QStringLiteral("View reduced to 1/4; the sprite is made from the full picture"));
        QCOMPARE(form_->Status_Text(), QString());

        // Every pixel of the room clear of the frame is the reduced decode's, through the view.
        Picture_File_Decoder decoder;
        decoder.Mark_Transparent_Pixels(true);
        Result<Picture_Part> view = decoder.Load_Picture_View(path.toStdString());
        QVERIFY(view.ok());
        Picture_Cache decoded;
        decoded.Put_Reduced(std::make_shared<const Pixel_Image>(std::move(view.value().pixels)),
                            Huge_Width, Huge_Height, view.value().reduction_log2, nullptr);
        const Scene expected = Scene::Showing(decoded, Transform());
        const Rect room = form_->Picture_Room();
        const Editor_State& now = form_->State();
        const Rect framed{
            Transform().Window_X(now.Sprite.left) - 8, Transform().Window_Y(now.Sprite.top) - 8,
            now.Sprite.width * now.Sprite.scale + 16, now.Sprite.height * now.Sprite.scale + 16};
        int compared = 0;
        for (int y = room.top; y < room.Bottom(); y += 3)
            for (int x = room.left; x < room.Right(); x += 5) {
                if (framed.Contains(x, y))
                    continue;
                ++compared;
                if (At(x, y) != expected.At(x, y))
                    QFAIL(qPrintable(QStringLiteral("(%1, %2): %3 against %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(At(x, y), 0, 16)
                                         .arg(expected.At(x, y), 0, 16)));
            }
        QVERIFY(compared > 1000);

        // The view shows the picture where its pixels lie: the middle of a cell under the
        // frame holds that cell's colour, as near as the JPEG's and the reduction's rounding
        // allow.
        const Editor_State& state = form_->State();
        const int px = (state.Sprite.left & ~15) + 8;
        const int py = (state.Sprite.top & ~15) + 8;
        const Colour shown = At(Transform().Window_X(px), Transform().Window_Y(py));
        const Colour drawn =
            name.endsWith(QStringLiteral(".bmp")) ? Bmp_Pattern(px, py) : Pattern(px, py);
        for (const int shift : {16, 8, 0})
            QVERIFY2(std::abs(int((shown >> shift) & 0xFF) - int((drawn >> shift) & 0xFF)) <= 24,
                     qPrintable(QStringLiteral("%1 against %2").arg(shown, 0, 16).arg(drawn, 0, 16)));

        // Ctrl+S writes what the converter writes for the area, which it reads at full size.
        Focus_Toolbar();
        Key(Qt::Key_S, Qt::ControlModifier);
        const QString sprite = In_Folder(QFileInfo(name).baseName() + QStringLiteral(".Sprite"));
        const QByteArray created = Read_Bytes(sprite);
        QCOMPARE(form_->Status_Text(), QStringLiteral("Wrote ") + QDir::toNativeSeparators(sprite));
        const QByteArray converted =
            Converter_Output(QStringList{path} << Area_Arguments(), sprite);
        QVERIFY(!converted.isEmpty());
        QCOMPARE(created, converted);
        // The panel shows the same sprite, also made from the picture's own pixels.
        QCOMPARE(Levels_Of(Shown_Levels()), Levels_Of(Parse_Sprite(converted).levels));
    }

    // A move far from the room read never waits for the file: the panel keeps its sprite,
    // says it is not yet of the area, under a busy cursor, until the area is read; Ctrl+S
    // right after a move writes the converter's file all the same.
    void aMoveAcrossTheRoomReadReadsTheAreaAwayFromTheWindow() {
        const QString path = In_Folder(QStringLiteral("huge.png"));
        QVERIFY(Write_Png(path.toStdString(), Huge_Width, Huge_Height));
        Open_Form({.activate = true});
        Open_Huge(path);
        const auto* title = Child<QLabel>("Sprite_Title");
        QTRY_VERIFY_WITH_TIMEOUT(title->text().startsWith(QStringLiteral("Sprite ")), 20000);
        QTRY_COMPARE(QGuiApplication::overrideCursor(), nullptr);
        const auto converted_here = [&] {
            return Levels_Of(
                Parse_Sprite(Converter_Output(QStringList{path} << Area_Arguments(),
                                              In_Folder(QStringLiteral("huge.Sprite"))))
                    .levels);
        };
        const auto first = Levels_Of(Shown_Levels());
        QCOMPARE(first, converted_here());

        for (const QPoint corner : {QPoint(9000, 7000), QPoint(2000, 1500)}) {
            Set_Corner(corner.x(), corner.y());
            QCOMPARE(title->text(), QStringLiteral("Reading the area from the file; the sprite "
                                                   "shown is not yet of it."));
            QVERIFY(QGuiApplication::overrideCursor());
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
            QTRY_VERIFY_WITH_TIMEOUT(title->text().startsWith(QStringLiteral("Sprite ")), 20000);
            QTRY_COMPARE(QGuiApplication::overrideCursor(), nullptr);
            QCOMPARE(Levels_Of(Shown_Levels()), converted_here());
        }

        // Ctrl+S while the area is still being read waits for it.
        Set_Corner(12000, 9000);
        Focus_Toolbar();
        Key(Qt::Key_S, Qt::ControlModifier);
        const QString sprite = In_Folder(QStringLiteral("huge.Sprite"));
        QCOMPARE(form_->Status_Text(), QStringLiteral("Wrote ") + QDir::toNativeSeparators(sprite));
        const QByteArray created = Read_Bytes(sprite);
        QCOMPARE(created, Converter_Output(QStringList{path} << Area_Arguments(), sprite));
        QTRY_COMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // A second open while the first decodes: the picture asked for last is shown, at once
    // when it is small, and the first one's view never; the first's decode is stopped.
    void aSecondOpenDuringAnOpenIsTheOneShown_data() {
        QTest::addColumn<bool>("second_huge");
        QTest::newRow("a small picture") << false;
        QTest::newRow("another huge picture") << true;
    }
    void aSecondOpenDuringAnOpenIsTheOneShown() {
        QFETCH(bool, second_huge);
        const QString first = In_Folder(QStringLiteral("huge.jpg"));
        QVERIFY(Write_Jpeg(first.toStdString(), Huge_Width, Huge_Height));
        const QString second =
            In_Folder(second_huge ? QStringLiteral("huge.png") : QStringLiteral("small.png"));
        QVERIFY(second_huge ? Write_Png(second.toStdString(), Huge_Width, Huge_Height)
                            : Small_Picture().save(second));
        Held_Runner runner;
        Open_Form({.activate = true, .open_runner = &runner});
        QVERIFY(form_->Open_Picture(first));
        // Nothing was shown before: the note says what comes, not how to load a picture.
        QVERIFY(!Child<QLabel>("Empty_View_Hint")->isVisible());
        QVERIFY(form_->Open_Picture(second));
        // The second is shown at once, or its open under way in place of the first's.
        QCOMPARE(form_->Opening_Picture(), second_huge);
        QCOMPARE(runner.jobs.size(), std::size_t(second_huge ? 2 : 1));
        if (!second_huge) {
            QCOMPARE(form_->State().Image_Path, second.toStdString());
            QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
            QVERIFY(!Child<QLabel>("Reduced_View_Note")->isVisible());
            QCOMPARE(form_->Status_Text(), QString());
        }
        const QString expected_title =
            second_huge ? QStringLiteral("huge.png (16000 \u00d7 12000, view reduced to 1/4) "
                                         "\u2013 Tavimo")
                        : QStringLiteral("small.png (300 \u00d7 200) \u2013 Tavimo");
        runner.Run_All();
        QTRY_VERIFY(!form_->Opening_Picture());
        // Whatever the first's decode told the window, it was never shown.
        QCoreApplication::processEvents();
        QCOMPARE(form_->windowTitle(), expected_title);
        QCOMPARE(form_->State().Image_Path, second.toStdString());
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::overrideCursor(), nullptr, 60000);
        // Ctrl+S writes the second picture's area.
        Focus_Toolbar();
        Key(Qt::Key_S, Qt::ControlModifier);
        const QString sprite =
            In_Folder(second_huge ? QStringLiteral("huge.Sprite") : QStringLiteral("small.Sprite"));
        QCOMPARE(Read_Bytes(sprite),
                 Converter_Output(QStringList{second} << Area_Arguments(), sprite));
    }

    // The window closed while its open decodes, on the window's own thread and on one held:
    // the decode ends with it, its result is dropped and no busy cursor stays behind.
    void closingTheWindowDuringAnOpenEndsIt_data() {
        QTest::addColumn<bool>("held");
        QTest::newRow("the window's thread") << false;
        QTest::newRow("held") << true;
    }
    void closingTheWindowDuringAnOpenEndsIt() {
        QFETCH(bool, held);
        const QString path = In_Folder(QStringLiteral("huge.jpg"));
        QVERIFY(Write_Jpeg(path.toStdString(), Huge_Width, Huge_Height));
        Held_Runner runner;
        Open_Form({.activate = true, .open_runner = held ? &runner : nullptr});
        QVERIFY(form_->Open_Picture(path));
        QVERIFY(form_->Opening_Picture());
        QVERIFY(QGuiApplication::overrideCursor());
        form_->close();
        form_.reset();
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // An open left to run after the window is gone touches nothing of it.
        runner.Run_All();
        QCoreApplication::processEvents();
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }
};

QTEST_MAIN(Huge_Picture_Test)
#include "huge_picture_test.moc"
