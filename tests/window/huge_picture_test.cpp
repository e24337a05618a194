// A picture too large to hold whole in the window: shown through a reduced decode, which the
// view and the title say, while the files and the panel are made from the picture's own
// pixels.

#include "window_test_support.h"

#include "huge_pictures.h"

#include <QLabel>
#include <QtTest>

#include <cstdlib>

class Huge_Picture_Test : public Window_Test_Fixture {
    Q_OBJECT

private slots:
    void init() { Set_Up(); }
    void cleanup() { Tear_Down(); }

    void aJpegTooLargeToHoldIsShownReducedAndWrittenExactly() {
        const QString path = In_Folder(QStringLiteral("huge.jpg"));
        QVERIFY(Write_Jpeg(path.toStdString(), Huge_Width, Huge_Height));
        Open_Form({.activate = true});
        QVERIFY(form_->Open_Picture(path));

        // The title gives the picture's own size and says the view is reduced; so does the
        // note over the view.
        const QString title = form_->windowTitle();
        QVERIFY2(title.startsWith(QStringLiteral("huge.jpg (16000 \u00d7 12000, view reduced to 1/")),
                 qPrintable(title));
        const auto* note = Child<QLabel>("Reduced_View_Note");
        QVERIFY(note->isVisible());
        QVERIFY(note->text().startsWith(QStringLiteral("View reduced to 1/")));

        // The view shows the picture where its pixels lie: the middle of a cell under the
        // frame holds that cell's colour, as near as the JPEG's and the reduction's rounding
        // allow.
        const Editor_State& state = form_->State();
        const int px = (state.Sprite.left & ~15) + 8;
        const int py = (state.Sprite.top & ~15) + 8;
        const Colour shown = At(Transform().Window_X(px), Transform().Window_Y(py));
        const Colour drawn = Pattern(px, py);
        for (const int shift : {16, 8, 0})
            QVERIFY2(std::abs(int((shown >> shift) & 0xFF) - int((drawn >> shift) & 0xFF)) <= 24,
                     qPrintable(QStringLiteral("%1 against %2").arg(shown, 0, 16).arg(drawn, 0, 16)));

        // Ctrl+S writes what the converter writes for the area, which it reads at full size.
        Focus_Toolbar();
        Key(Qt::Key_S, Qt::ControlModifier);
        const QString sprite = In_Folder(QStringLiteral("huge.Sprite"));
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
        QVERIFY(form_->Open_Picture(path));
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
};

QTEST_MAIN(Huge_Picture_Test)
#include "huge_picture_test.moc"
