// The sprite panel as a user sees it: its pixels against the file Create writes, following the
// frame without a click, the options against tavimo-sprite, sprite files opened, dropped and
// refused, and the options kept in the settings.

#include "window_test_support.h"

#include "window/main_window.h"
#include "window/settings.h"
#include "window/sprite_panel.h"
#include "window/translation.h"

#include "core/sprite_file.h"
#include "core/sprite_settings.h"
#include "host/clock.h"
#include "host/colour.h"
#include "reference_conversion.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <random>
#include <set>
#include <utility>

namespace {

// Colour, with a band of transparent pixels for the transparent-level options.
QImage Test_Picture() {
    return Painted_Image(
        300, 220,
        [](int x, int y) {
            // The picture is cut into blocks of 9 x 7 pixels, and every fifth diagonal of blocks
            // gets alpha 40. At 0, 0 the sum is 0, so the pixel is faint; at 9, 0 it is 1, so the
            // pixel is opaque; at 18, 21 it is 2 + 3 = 5, faint again.
            const int alpha = (x / 9 + y / 7) % 5 == 0 ? 40 : 255;
            return QColor::fromRgba(
                qRgba((x * 7 + y * 3) % 256, (x * 2 + y * 5) % 256, (x * y / 5) % 256, alpha));
        },
        QImage::Format_ARGB32);
}

// Every line but line 3, the time of writing.
QList<QByteArray> Without_Time(const QByteArray& bytes) {
    // Bytes of fewer than three lines come back uncut, so two empty files compare equal; a caller
    // has to know that its files hold something.
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() > 2)
        lines.removeAt(2);
    return lines;
}

} // namespace

// Compares one sprite reached by several routes: the levels read off the panel, the file Create
// writes, the file tavimo-sprite writes and, for some options, levels worked out by
// Reference_Levels. A usual test opens a picture, sets options through Set_Options or the
// controls, reads Shown_Levels before it clicks Create, then parses the file. Window and converter
// both write picture.Sprite in the same folder, so a test that needs both has to read or rename
// the window's file before it calls Run_Converter.
class Sprite_Panel_Test : public Window_Test_Fixture {
    Q_OBJECT

private:
    using Window_Test_Fixture::Open_With_Picture;
    // An overload declared here hides the base's functions of the same name, so the using line
    // above is what keeps the one that takes an image reachable.
    void Open_With_Picture() { Open_With_Picture(Test_Picture()); }

    Sprite_Levels Create_And_Read() {
        const QString sprite = In_Folder("picture.Sprite");
        // The old file goes first, so that a Create that writes nothing cannot pass with the
        // sprite of an earlier call.
        QFile::remove(sprite);
        Click("Preview_Sprite");
        Click("Create_Sprite");
        // Read as soon as the click returns, so Create has to have finished writing by then.
        return Parse_Sprite(Read_Bytes(sprite)).levels;
    }

    /// tavimo-sprite in the folder on the window's picture at the window's area's corner, with
    /// `arguments` after that; its file lies beside the picture.
    void Run_Converter(const QStringList& arguments) {
        // Passes on the corner alone. Width, height and scale stay at the converter's defaults
        // unless the caller adds them, so a test that changed one of them in the window has to
        // name it in `arguments`.
        const Editor_State& state = form_->State();
        QProcess converter;
        converter.setWorkingDirectory(folder_->path());
        converter.start(QStringLiteral(TAVIMO_CONVERTER),
                        QStringList{In_Folder("picture.png"), "--left",
                                    QString::number(state.Sprite.left), "--top",
                                    QString::number(state.Sprite.top)}
                            << arguments);
        // Also false when the program could not be started, so a wrong path fails here and not at
        // the exit code.
        QVERIFY(converter.waitForFinished(30000));
        QCOMPARE(converter.exitCode(), 0);
    }

private slots:
    void init() { Set_Up(); }
    void cleanup() { Tear_Down(); }

    void magnificationIsTheLargestWholeFactorAndAtLeastTwo() {
        // The factor is the smaller of the two whole quotients: 280 / 32 = 8 and 300 / 24 = 12
        // give 8, and 280 / 48 = 5 and 300 / 48 = 6 give 5. In the last case 100 / 128 = 0, which
        // is raised to 2, so the drawing is larger than its room.
        QCOMPARE(Sprite_Magnification(32, 24, 280, 300), 8);
        QCOMPARE(Sprite_Magnification(48, 48, 280, 300), 5);
        QCOMPARE(Sprite_Magnification(128, 96, 280, 300), 2);
        QCOMPARE(Sprite_Magnification(128, 96, 100, 100), 2);
    }

    void spriteDrawingFollowsItsRuleAtEveryPixel_data() {
        QTest::addColumn<int>("magnification");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("marked");
        // The factors lie on both sides of each change in the rule: the grid starts at 3, and the
        // hatch goes from every second to every fourth diagonal between 3 and 4. With grid and
        // marks on and off that makes 24 rows.
        for (const int m : {1, 2, 3, 4, 5, 7})
            for (const bool grid : {false, true})
                for (const bool marked : {false, true})
                    QTest::addRow("x%d%s%s", m, grid ? ", grid" : "", marked ? ", hatch" : "")
                        << m << grid << marked;
    }

    // Every pixel of the panel's drawing, where the other tests read each block's middle: a
    // block is its level's grey, with the grid on its first row and column from a
    // magnification of 3 and the hatch on every second (up to 3) or fourth diagonal where it
    // is marked. Rows of blocks with marks and without them lie one above the other.
    void spriteDrawingFollowsItsRuleAtEveryPixel() {
        QFETCH(int, magnification);
        QFETCH(bool, grid);
        QFETCH(bool, marked);
        const int m = magnification;
        Sprite_Levels levels;
        levels.width = 6;
        levels.height = 5;
        // Gives a fixed pattern that uses all four levels without a short period; the first row is
        // 0, 2, 0, 3, 1, 3.
        for (int i = 0; i < levels.width * levels.height; ++i)
            levels.levels.push_back(static_cast<std::uint8_t>((i * 7 / 3) % 4));
        Sprite_Drawing drawing;
        drawing.magnification = m;
        drawing.grid = grid;
        // Without marks the list stays empty, which means no hatch anywhere; with them it holds
        // one entry for each sprite pixel.
        if (marked) {
            // Marks in rows 1 and 3 only.
            drawing.marks.assign(levels.levels.size(), 0);
            // The sprite is 6 wide, so 6, 8 and 11 are columns 0, 2 and 5 of row 1, and 22 is
            // column 4 of row 3.
            for (const int at : {6, 8, 11, 22})
                drawing.marks[static_cast<std::size_t>(at)] = 1;
        }
        // The two colours are written out here, so a change of either in the drawing fails the
        // test until it is changed here too.
        const Colour grid_colour = Make_Colour(48, 72, 120);
        const Colour hatch_colour = Make_Colour(255, 140, 0);
        Pixel_Image out;
        Draw_Sprite_Pixels(levels, Level_Greys, drawing, out);
        QCOMPARE(out.width, levels.width * m);
        QCOMPARE(out.height, levels.height * m);
        const int hatch = m <= 3 ? 2 : 4;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                // Whole division finds the sprite pixel a drawn pixel belongs to, and the
                // remainders give its place in the block. At a factor of 4, pixel 9, 5 lies in
                // column 2 of row 1, at i = 1 and j = 1.
                const auto at = static_cast<std::size_t>((y / m) * levels.width + x / m);
                const int i = y % m;
                const int j = x % m;
                Colour expected = Level_Greys[levels.levels[at]];
                // The order settles what wins: the grid covers the hatch, and the hatch covers the
                // grey. At a factor of 4 with both on, i = 0, j = 0 is a grid pixel, while i = 1,
                // j = 3 sums to 4 and is a hatch pixel.
                if (grid && m >= 3 && (i == 0 || j == 0))
                    expected = grid_colour;
                else if (marked && drawing.marks[at] && (i + j) % hatch == 0)
                    expected = hatch_colour;
                if (out.At(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
            }
    }

    // The near-a-cut count changes its text with the dithering and both counts with every
    // move: at a font where the two texts of the near-a-cut count wrap to different heights,
    // each count stays exactly as tall as its text needs at its width, the panel's width.
    void countsStayAsTallAsTheirWrappedText() {
        Open_With_Picture();
        auto* near = Child<QLabel>("Near_Cut_Count");
        auto* counts = Child<QLabel>("Level_Counts");
        auto* title = Child<QLabel>("Sprite_Title");
        // The two sets of options differ in the dithering alone, so any change in the label's text
        // comes from that.
        Conversion_Options undithered;
        undithered.Dithering = Dither::None;
        Conversion_Options dithered;
        dithered.Dithering = Dither::Floyd_Steinberg;
        Set_Options(undithered);
        const QString near_text = near->text();
        Set_Options(dithered);
        const QString dithered_text = near->text();
        QVERIFY(near_text != dithered_text);
        // The smallest font at which the two texts take different heights at the width.
        QLabel probe;
        // A label outside the window measures the texts, so trying out fonts does not disturb the
        // panel's layout.
        probe.setWordWrap(true);
        QFont font = near->font();
        const auto height_of = [&](const QString& text) {
            probe.setFont(font);
            probe.setText(text);
            // The title has the panel's full width, which is the width the counts are expected to
            // wrap at.
            return probe.heightForWidth(title->width());
        };
        int size = 6;
        for (; size < 60; ++size) {
            font.setPixelSize(size);
            if (height_of(near_text) != height_of(dithered_text))
                break;
        }
        // The loop leaves at a size below 60 when it found a fitting font; run to its end, it
        // leaves 60 and the rest of the test would show nothing.
        QVERIFY(size < 60);
        near->setFont(font);
        counts->setFont(font);
        const auto check = [&](const char* when) {
            // A new text or font only asks for a new layout, which is done when events are
            // handled, so the labels cannot be measured before this.
            QCoreApplication::processEvents();
            for (QLabel* label : {near, counts}) {
                // A label can count as visible and still be covered or clipped away, so its
                // visible region is checked as well.
                QVERIFY2(label->isVisible() && !label->visibleRegion().isEmpty(), when);
                QVERIFY2(label->width() == title->width(), when);
                // Equality fails both ways: a smaller height cuts off the last line, a larger one
                // leaves a gap.
                QVERIFY2(label->height() == label->heightForWidth(label->width()),
                         qPrintable(QStringLiteral("%1: %2").arg(when, label->objectName())));
            }
        };
        check("font");
        std::set<int> heights;
        // Several rounds, so that the label is seen to shrink back as well as to grow.
        for (int round = 0; round < 3; ++round) {
            Set_Options(undithered);
            check("undithered");
            heights.insert(near->height());
            Set_Options(dithered);
            check("dithered");
            heights.insert(near->height());
            // Each move to the left changes what lies under the frame and so the numbers in the
            // counts.
            for (int i = 0; i < 5; ++i) {
                Key(Qt::Key_Left);
                check("moved");
            }
        }
        // Two heights over all rounds, one for each text; a third would mean that a height was
        // left over from an earlier state.
        QCOMPARE(heights.size(), std::size_t(2));
    }

    void panelShowsWhatCreateWritesOverRandomFramesAndOptions() {
        Open_With_Picture();
        // The fixed seed gives the same rounds on every run with the same standard library. The
        // generator's sequence is laid down by the standard but the distribution's is not, so
        // another library may draw other rounds.
        std::mt19937 random(20070131);
        const auto pick = [&](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };
        for (int round = 0; round < 12; ++round) {
            // The options start afresh each round, while the size, scale and place of the frame
            // carry on from the round before.
            Conversion_Options options;
            options.Dithering = static_cast<Dither>(pick(0, 4));
            // The upper bounds keep the cuts strictly rising with room for the next: a is at most
            // 200, so b has 201 to 240 left, and b is at most 240, so the third has 241 to 255
            // left.
            const int a = pick(1, 200);
            const int b = pick(a + 1, 240);
            options.Cuts = {a, b, pick(b + 1, 255)};
            options.Invert = pick(0, 1) == 1;
            options.Auto_Levels = pick(0, 1) == 1;
            // In about half of the rounds the level stays unset, so the conversion without a
            // transparent level is covered too.
            if (pick(0, 1) == 1)
                options.Transparent_Level = pick(0, 3);
            options.Serpentine = pick(0, 1) == 1;
            options.Grey = static_cast<Grey_Rule>(pick(0, 1));
            options.Linear = pick(0, 1) == 1;
            Set_Options(options);
            // The number of clicks is drawn once, when the loop starts. The loops below draw again
            // inside the body, so one round mixes steps up and down.
            for (int i = pick(0, 3); i > 0; --i)
                Click("Up1");
            for (int i = pick(0, 20); i > 0; --i)
                Click(pick(0, 1) ? "Up2" : "Down2");
            for (int i = pick(0, 2); i > 0; --i)
                Click(pick(0, 1) ? "Up3" : "Down3");
            for (int i = pick(0, 30); i > 0; --i)
                Key(pick(0, 1) ? Qt::Key_Left : Qt::Key_Down);
            // Read before Create is clicked: the panel follows without it.
            const Sprite_Levels shown = Shown_Levels();
            const Sprite_Levels written = Create_And_Read();
            // The sizes are compared before the levels, because the levels are one flat list: 6 x
            // 8 and 8 x 6 both hold 48.
            QCOMPARE(shown.width, written.width);
            QCOMPARE(shown.height, written.height);
            QVERIFY2(shown.levels == written.levels,
                     qPrintable(QStringLiteral("round %1").arg(round)));
        }
    }

    void switchingTransparencyConvertsAgainWithoutReadingThePictureAgain() {
        Open_With_Picture();
        auto* transparent = Child<QComboBox>("Transparent_Choice");
        // What the panel and Create give either way while the file is there.
        transparent->setCurrentIndex(transparent->findData(QStringLiteral("2")));
        // Each result is kept while the file can still be read; these are what the second half is
        // held to.
        const Sprite_Levels clear = Create_And_Read();
        QCOMPARE(Shown_Levels().levels, clear.levels);
        transparent->setCurrentIndex(transparent->findData(QString()));
        const Sprite_Levels opaque = Create_And_Read();
        QCOMPARE(Shown_Levels().levels, opaque.levels);
        // The picture's band of transparent pixels lies under the frame.
        QVERIFY(clear.levels != opaque.levels);

        // With the file gone, only the picture decoded at the load can give each result.
        QVERIFY(QFile::remove(In_Folder("picture.png")));
        transparent->setCurrentIndex(transparent->findData(QStringLiteral("2")));
        QCOMPARE(Shown_Levels().levels, clear.levels);
        QCOMPARE(Create_And_Read().levels, clear.levels);
        transparent->setCurrentIndex(transparent->findData(QString()));
        QCOMPARE(Shown_Levels().levels, opaque.levels);
        QCOMPARE(Create_And_Read().levels, opaque.levels);
        // Nothing was said about the missing file either, so neither the switch nor Create needed
        // it.
        QVERIFY(form_->findChildren<QMessageBox*>().isEmpty());
    }

    void panelFollowsADragAndASizeChangeWithoutAClick() {
        Open_With_Picture();
        const Sprite_Levels before = Shown_Levels();
        QCOMPARE(before.width, 48);
        auto* room = Child("Picture_View");
        // A reference, so it shows the frame as it moves; the left edge is copied into a number
        // below to compare with later.
        const Editor_State& state = form_->State();
        const int left = state.Sprite.left;
        const View_Transform view = form_->Surface().Clean_Scene().Current_View();
        // The transform gives window coordinates, and taking off the view's own position makes
        // them the view's, which mouse events use. A point 20 pixels in from the corner lies well
        // inside the 48 pixel wide frame, so the press takes hold of the frame.
        const QPoint inside(view.Window_X(state.Sprite.left + 20) - room->x(),
                            view.Window_Y(state.Sprite.top + 20) - room->y());
        QTest::mouseMove(room, inside);
        QTest::mousePress(room, Qt::LeftButton, {}, inside);
        // In small steps, as a hand moves: the pointer stays inside the frame it drags.
        for (int step = 1; step <= 6; ++step)
            QTest::mouseMove(room, inside + QPoint(6 * step, 2 * step));
        QTest::mouseRelease(room, Qt::LeftButton, {}, inside + QPoint(36, 12));
        // Six steps of 6 pixels end 36 to the right, and the frame has to follow by the same 36
        // picture pixels.
        QCOMPARE(state.Sprite.left, left + 36);
        const Sprite_Levels dragged = Shown_Levels();
        QVERIFY(dragged.levels != before.levels);
        Click("Up2");
        const Sprite_Levels taller = Shown_Levels();
        // One click of the stepper on the starting height of 48.
        QCOMPARE(taller.height, 49);
        // `taller` was read before Create was clicked, so the panel had followed both the drag and
        // the step by itself.
        QCOMPARE(Create_And_Read().levels, taller.levels);
    }

    void foldedPanelCatchesUpWhenOpened() {
        // Folded, the panel converts nothing while the frame moves; opened, it shows the
        // frame's area as it is then.
        Open_With_Picture();
        const Sprite_Levels before = Shown_Levels();
        Click("Panel_Toggle");
        QVERIFY(!form_->Panel().Panel_Shown());
        const int left = form_->State().Sprite.left;
        // Nine presses of one pixel each, made while the panel is folded; the state has to follow
        // although nothing is converted.
        for (int i = 0; i < 9; ++i)
            Key(Qt::Key_Right);
        Click("Up2");
        QCOMPARE(form_->State().Sprite.left, left + 9);
        Click("Panel_Toggle");
        QVERIFY(form_->Panel().Panel_Shown());
        const Sprite_Levels shown = Shown_Levels();
        // The new height shows that the panel did not simply bring back the sprite it had when it
        // was folded.
        QCOMPARE(shown.height, before.height + 1);
        QCOMPARE(shown.levels, Create_And_Read().levels);
    }

    void arrowKeysStillNudgeAfterCreate() {
        Open_With_Picture();
        // The sprite is not needed here; the call is made for its clicks, after which the arrow
        // keys still have to reach the frame and not a button.
        Create_And_Read();
        const int left = form_->State().Sprite.left;
        Key(Qt::Key_Left);
        QCOMPARE(form_->State().Sprite.left, left - 1);
    }

    // A row states the same options twice, as the converter's arguments and as values for the
    // window, so the two have to be changed together. The dither is the number of its Dither
    // value, and -1 stands for no transparent level.
    void createEqualsTheConverter_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("dither");
        QTest::addColumn<QList<int>>("cuts");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<bool>("auto_levels");
        QTest::addColumn<int>("transparent");
        QTest::addColumn<QString>("label");
        const QList<int> plain{64, 128, 192};
        QTest::newRow("no options")
            << QStringList{} << 0 << plain << false << false << -1 << "Sprite_pixdef";
        QTest::newRow("ordered") << QStringList{"--dither", "ordered"} << 1 << plain << false
                                 << false << -1 << "Sprite_pixdef";
        QTest::newRow("floyd-steinberg, invert")
            << QStringList{"--dither", "floyd-steinberg", "--invert"} << 2 << plain << true << false
            << -1 << "Sprite_pixdef";
        QTest::newRow("atkinson, auto-levels")
            << QStringList{"--dither", "atkinson", "--auto-levels"} << 3 << plain << false << true
            << -1 << "Sprite_pixdef";
        QTest::newRow("cuts") << QStringList{"--cuts", "30,100,220"} << 0
                              << QList<int>{30, 100, 220} << false << false << -1
                              << "Sprite_pixdef";
        QTest::newRow("transparent 0") << QStringList{"--transparent", "0"} << 0 << plain << false
                                       << false << 0 << "Sprite_pixdef";
        QTest::newRow("transparent 3, dithered, label")
            << QStringList{"--transparent", "3", "--dither", "floyd-steinberg", "--label", "Ships"}
            << 2 << plain << false << false << 3 << "Ships";
    }

    void createEqualsTheConverter() {
        QFETCH(QStringList, arguments);
        QFETCH(int, dither);
        QFETCH(QList<int>, cuts);
        QFETCH(bool, invert);
        QFETCH(bool, auto_levels);
        QFETCH(int, transparent);
        QFETCH(QString, label);
        Open_With_Picture();
        Conversion_Options options;
        options.Dithering = static_cast<Dither>(dither);
        options.Cuts = {cuts[0], cuts[1], cuts[2]};
        options.Invert = invert;
        options.Auto_Levels = auto_levels;
        // A negative number leaves the level unset, which is not the same as level 0.
        if (transparent >= 0)
            options.Transparent_Level = transparent;
        options.Label = label.toStdString();
        Set_Options(options);
        // Scale and corner are moved off their starting values, so that a converter run that
        // ignored its arguments could not match.
        Click("Up3");
        Key(Qt::Key_Right);
        Create_And_Read();
        const QByteArray window_file = Read_Bytes(In_Folder("picture.Sprite"));
        // The converter is about to write a file of the same name, so the window's is moved out of
        // its way.
        QVERIFY(QFile::rename(In_Folder("picture.Sprite"), In_Folder("window.Sprite")));

        const Editor_State& state = form_->State();
        Run_Converter(QStringList{"--width", QString::number(state.Sprite.width), "--height",
                                  QString::number(state.Sprite.height), "--scale",
                                  QString::number(state.Sprite.scale)}
                      << arguments);
        const QByteArray converter_file = Read_Bytes(In_Folder("picture.Sprite"));
        // Without this, two files that could not be read would compare equal.
        QVERIFY(!converter_file.isEmpty());
        // The rest has to match line for line, header and label included, not just the levels.
        QCOMPARE(Without_Time(window_file), Without_Time(converter_file));
    }

    void spriteFileOpensInThePanel() {
        Open_With_Picture();
        // Inverting gives a file that cannot be mistaken for the sprite the plain options make of
        // the same area.
        Child<QCheckBox>("Invert_Choice")->setChecked(true);
        const Sprite_Levels written = Create_And_Read();
        // Under another name the file is out of the way of the sprite the window would write next.
        QVERIFY(QFile::rename(In_Folder("picture.Sprite"), In_Folder("kept.Sprite")));
        // Back to the plain rule: the panel's live sprite differs from the file's.
        Child<QCheckBox>("Invert_Choice")->setChecked(false);
        QVERIFY(Shown_Levels().levels != written.levels);
        QVERIFY(form_->Open_Sprite_File(In_Folder("kept.Sprite")));
        QCOMPARE(Shown_Levels().levels, written.levels);
        QVERIFY(form_->Last_Failure().isEmpty());
        // A move of the frame shows the live sprite again.
        Key(Qt::Key_Right);
        // The options and the picture never changed, so the panel only has to leave the file and
        // convert the area again.
        QVERIFY(Shown_Levels().levels != written.levels);
    }

    void droppedSpriteFileIsShown() {
        Open_With_Picture();
        const Sprite_Levels written = Create_And_Read();
        QVERIFY(QFile::rename(In_Folder("picture.Sprite"), In_Folder("dropped.Sprite")));
        // The frame is moved first, so that the levels after the drop can match only if they come
        // from the file.
        Key(Qt::Key_Down);
        QVERIFY(Shown_Levels().levels != written.levels);
        QVERIFY(Drop(In_Folder("dropped.Sprite")));
        QVERIFY(form_->Last_Failure().isEmpty());
        QCOMPARE(Shown_Levels().levels, written.levels);
    }

    void malformedSpriteFileIsReportedAndChangesNothing() {
        Open_With_Picture();
        Create_And_Read();
        QByteArray bytes = Read_Bytes(In_Folder("picture.Sprite"));
        // A digit 4 in the first row of literals, line 16.
        const qsizetype row = bytes.indexOf("%%", bytes.indexOf("word     %%"));
        // Two places past the start of the %% is the first digit of the row. The levels run from 0
        // to 3, so 4 is the smallest digit that breaks the rule, and the length of the line stays
        // the same.
        bytes[row + 2] = '4';
        QFile broken(In_Folder("broken.Sprite"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(bytes);
        // Closed before the window reads it, so that the bytes are on disk and not still in the
        // buffer.
        broken.close();
        const QImage before = Child("Sprite_View")->grab().toImage();
        // A copy and not a reference as in other tests, since it has to keep the state from before
        // the failed opening.
        const Editor_State state = form_->State();
        QVERIFY(!form_->Open_Sprite_File(In_Folder("broken.Sprite")));
        const QString message = form_->Last_Failure();
        // The message has to help the user find the mistake: which file, which line and what was
        // expected there.
        QVERIFY2(message.contains(QStringLiteral("broken.Sprite")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("line 16")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("level from 0 to 3")), qPrintable(message));
        QCOMPARE(Child("Sprite_View")->grab().toImage(), before);
        QCOMPARE(form_->State().Sprite.left, state.Sprite.left);
        QCOMPARE(form_->State().Image_Path, state.Image_Path);
        Close_Messages();
    }

    void spriteFileChosenInTheBrowser() {
        Open_With_Picture();
        const Sprite_Levels written = Create_And_Read();
        QVERIFY(QFile::rename(In_Folder("picture.Sprite"), In_Folder("listed.Sprite")));
        // Moves the live sprite away from the one in the file, so that the two can be told apart.
        Key(Qt::Key_Down);
        Click("Load_Image");
        // The folder is listed again on opening it; the sprite file is among the pictures.
        form_->Open_Picture(In_Folder("picture.png"));
        auto* list = Child<QListWidget>("File1");
        const QList<QListWidgetItem*> found =
            list->findItems(QStringLiteral("listed.Sprite"), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // Opening the picture again may have put the frame back, so it is moved once more before
        // the file is chosen.
        Key(Qt::Key_Down);
        // Items are drawn in the list's viewport, and visualItemRect gives their place in it, so
        // the click goes to the viewport.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.front()).center());
        QCOMPARE(Shown_Levels().levels, written.levels);
    }

    void optionsAndPanelStateLastToTheNextStart() {
        const QString store_path = In_Folder("settings/Tavimo.conf");
        // Every option is given a value other than its default, so one that was not stored would
        // come back different and fail the comparison of the whole set.
        Conversion_Options options;
        options.Dithering = Dither::Atkinson;
        options.Cuts = {10, 20, 30};
        options.Invert = true;
        options.Transparent_Level = 2;
        options.Serpentine = true;
        options.Grey = Grey_Rule::Luma;
        options.Linear = true;
        options.Label = "Kept";
        options.Sharpen = 220;
        options.Brightness = -17;
        options.Contrast = 35;
        options.Gamma = 185;
        bool first_shown = true;
        {
            // The inner block stands for the first run of the program: the settings object is
            // destroyed at its end, which writes its values to the file, and the second run reads
            // them from there.
            QSettings store(store_path, QSettings::IniFormat);
            Open_Form();
            form_->Use_Settings(store);
            Set_Options(options);
            // Turned from what the first start chose for this screen, so only a remembered
            // state can bring it back.
            first_shown = form_->Panel().Panel_Shown();
            Click("Panel_Toggle");
            QCOMPARE(form_->Panel().Panel_Shown(), !first_shown);
            // The window goes before the store it was given, which is destroyed at the closing
            // brace.
            form_.reset();
        }
        QSettings store(store_path, QSettings::IniFormat);
        Open_Form();
        form_->Use_Settings(store);
        // Compares the options as one value, so an option added later is covered here as soon as
        // its comparison includes it.
        QCOMPARE(form_->State().Sprite.options, options);
        QCOMPARE(form_->Panel().Panel_Shown(), !first_shown);
        QCOMPARE(Child<QCheckBox>("Invert_Choice")->isVisible(), !first_shown);
        QCOMPARE(Child<QCheckBox>("Invert_Choice")->isChecked(), true);
        // From here on the controls are read, since options that came back right in the state
        // could still be missing from the panel.
        QCOMPARE(Child<QSpinBox>("Cut_2")->value(), 20);
        QCOMPARE(Child<QSpinBox>("Sharpen_Box")->value(), 220);
        QCOMPARE(Child<QSlider>("Brightness_Slider")->value(), -17);
        QCOMPARE(Child<QSpinBox>("Contrast_Box")->value(), 35);
        // Gamma is kept in hundredths: 185 is shown as 1.85.
        QCOMPARE(Child<QSpinBox>("Gamma_Box")->text(), QStringLiteral("1.85"));
    }

    void panelBoxesAreReachedByTheirAltKeysAndKeepTheirArrows() {
        Open_With_Picture();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QTest::keyClick(form_.get(), Qt::Key_C, Qt::AltModifier);
        // Alt+C has to lead to the first cut's box itself, since the Up below goes to whichever
        // widget has the focus.
        QCOMPARE(QApplication::focusWidget(), Child("Cut_1"));
        // Up in a cut box raises the cut, not the frame.
        const int top = form_->State().Sprite.top;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        // The cut starts at 64, so one step up gives 65.
        QCOMPARE(form_->State().Sprite.options.Cuts[0], 65);
        QCOMPARE(form_->State().Sprite.top, top);
        // A check box's Alt key clicks it a moment later, as a click shows.
        QTest::keyClick(form_.get(), Qt::Key_I, Qt::AltModifier);
        QTRY_VERIFY(form_->State().Sprite.options.Invert);
    }

    // As in the other table of conversions, the values on the left and the converter's arguments
    // on the right say the same thing twice and have to be kept in step.
    void createWritesTheRuleOfTheGreyAndScanningOptions_data() {
        QTest::addColumn<int>("dither");
        QTest::addColumn<bool>("serpentine");
        QTest::addColumn<int>("grey");
        QTest::addColumn<bool>("linear");
        QTest::addColumn<QStringList>("arguments");
        const int floyd = static_cast<int>(Dither::Floyd_Steinberg);
        const int atkinson = static_cast<int>(Dither::Atkinson);
        const int none = static_cast<int>(Dither::None);
        const int luma = static_cast<int>(Grey_Rule::Luma);
        const int mean = static_cast<int>(Grey_Rule::Mean);
        QTest::newRow("serpentine floyd-steinberg")
            << floyd << true << mean << false
            << QStringList{"--dither", "floyd-steinberg", "--serpentine"};
        QTest::newRow("serpentine atkinson, luma")
            << atkinson << true << luma << false
            << QStringList{"--dither", "atkinson", "--serpentine", "--grey", "luma"};
        QTest::newRow("luma") << none << false << luma << false << QStringList{"--grey", "luma"};
        QTest::newRow("blue noise, luma")
            << static_cast<int>(Dither::Blue_Noise) << false << luma << false
            << QStringList{"--dither", "blue-noise", "--grey", "luma"};
        QTest::newRow("linear") << none << false << mean << true << QStringList{"--linear"};
        QTest::newRow("linear luma, floyd-steinberg")
            << floyd << false << luma << true
            << QStringList{"--linear", "--grey", "luma", "--dither", "floyd-steinberg"};
    }

    // The panel's new controls: Create writes the levels of the rule worked out here from the
    // picture's pixels, and the same file as tavimo-sprite with the same options.
    void createWritesTheRuleOfTheGreyAndScanningOptions() {
        QFETCH(int, dither);
        QFETCH(bool, serpentine);
        QFETCH(int, grey);
        QFETCH(bool, linear);
        QFETCH(QStringList, arguments);
        // Opaque colours, so that the picture's pixels are the ones converted.
        const QImage image = Painted_Image(260, 190, [](int x, int y) {
            return QColor((x * 5 + y * 3) % 256, (x * 2 + y * 7) % 256, (x * y / 3 + x) % 256);
        });
        Open_With_Picture(image);
        Conversion_Options options;
        options.Dithering = static_cast<Dither>(dither);
        options.Serpentine = serpentine;
        options.Grey = static_cast<Grey_Rule>(grey);
        options.Linear = linear;
        Set_Options(options);
        // Each sprite pixel now covers several picture pixels, so the order in which grey values
        // are weighed, averaged and made linear can affect the result.
        Click("Up3");
        Click("Up3");
        const Sprite_Levels written = Create_And_Read();
        const QByteArray window_file = Read_Bytes(In_Folder("picture.Sprite"));

        // Copies the image into the form the reference takes: the mask drops Qt's alpha and Opaque
        // sets the program's own.
        Pixel_Image picture(image.width(), image.height());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                picture.At(x, y) = Opaque | (image.pixel(x, y) & 0xffffff);
        const Editor_State& state = form_->State();
        // Size, scale and corner come from the window after its clicks, so the reference works on
        // the area that Create wrote.
        const Conversion_Settings settings{state.Sprite.width, state.Sprite.height,
                                           state.Sprite.scale, options};
        const std::vector<int> expected =
            Reference_Levels(picture, state.Sprite.left, state.Sprite.top, settings);
        // The file holds its levels as bytes and the reference as ints, so they are widened before
        // they are compared.
        QCOMPARE(std::vector<int>(written.levels.begin(), written.levels.end()), expected);
        QCOMPARE(Shown_Levels().levels, written.levels);
        // Keeps the dither and puts every other option back to its default. If that gave the same
        // levels, the row would pass even with its options ignored.
        Conversion_Settings plain = settings;
        plain.options = {};
        plain.options.Dithering = options.Dithering;
        QVERIFY(Reference_Levels(picture, state.Sprite.left, state.Sprite.top, plain) != expected);

        QVERIFY(QFile::rename(In_Folder("picture.Sprite"), In_Folder("window.Sprite")));
        // Only the scale was changed in the window, so the size can stay at the converter's
        // default.
        Run_Converter(QStringList{"--scale", QString::number(state.Sprite.scale)} << arguments);
        QCOMPARE(Without_Time(window_file), Without_Time(Read_Bytes(In_Folder("picture.Sprite"))));
    }

    // Every check box and list the table of settings declares, found by the caption a user
    // reads: each sets its option as the converter reads the option's value, alone, and each
    // check box is enabled exactly where its option applies to the options chosen.
    void tableChecksAndListsSetTheirOptionsAsTheConverterReadsThem() {
        Open_With_Picture();
        const auto translated = [](Message_Template text) {
            return QCoreApplication::translate(text.context, text.text);
        };
        const auto applies = [](const Setting_Entry& setting, const Conversion_Options& options) {
            // A setting without a condition applies to any options, so its missing function is not
            // called.
            Sprite_Settings settings;
            settings.options = options;
            return !setting.applies || setting.applies(settings);
        };
        Conversion_Options start;
        // Starts from an error diffusion because the loop below asks for every check box to be
        // enabled, and the serpentine one is so only with such a dither. The cuts are not the
        // defaults, so a control that reset other options would be noticed.
        start.Dithering = Dither::Floyd_Steinberg;
        start.Cuts = {30, 90, 200};
        Set_Options(start);
        int checks = 0;
        int lists = 0;
        for (const Setting_Entry& setting : Sprite_Setting_Table()) {
            const Setting_Control& control = setting.control;
            const QString caption = translated(control.caption);
            if (control.kind == Panel_Control::Check) {
                QCheckBox* box = nullptr;
                for (QCheckBox* b : form_->findChildren<QCheckBox*>())
                    if (b->text() == caption)
                        box = b;
                // A caption in the table without a box in the window fails by name here, before
                // the pointer is used.
                QVERIFY2(box, qPrintable(caption));
                QVERIFY2(box->isEnabled(), qPrintable(caption));
                box->click();
                const Result<Conversion_Options> on = With_Option_Value(start, setting, "");
                QVERIFY(on);
                // Compares all options and not just the one clicked, so a box that changes a
                // second option fails too.
                QCOMPARE(form_->State().Sprite.options, on.value());
                box->click();
                // The second click has to give back exactly the options of the start, which the
                // next entry of the table builds on.
                QCOMPARE(form_->State().Sprite.options, start);
                ++checks;
            }
            if (control.kind != Panel_Control::Choice)
                continue;
            QComboBox* list = nullptr;
            // A list carries no caption itself; the label in front of it does, and its buddy is
            // the list.
            for (QLabel* label : form_->findChildren<QLabel*>())
                if (label->text() == caption)
                    list = qobject_cast<QComboBox*>(label->buddy());
            QVERIFY2(list, qPrintable(caption));
            const std::vector<Setting_Choice> choices = control.choices();
            QCOMPARE(list->count(), int(choices.size()));
            for (int k = 0; k < list->count(); ++k) {
                list->setCurrentIndex(k);
                QCOMPARE(list->currentText(), Translated(choices[std::size_t(k)].caption));
                // Each choice is worked out from `start` and not from the choice before, which
                // holds because a list sets its own option and leaves the rest alone.
                const Result<Conversion_Options> chosen =
                    With_Option_Value(start, setting, choices[std::size_t(k)].value);
                QVERIFY(chosen);
                QCOMPARE(form_->State().Sprite.options, chosen.value());
                // After each choice, every check box is compared with its setting's own condition,
                // so a box left enabled or disabled by an earlier choice is caught.
                for (const Setting_Entry& other : Sprite_Setting_Table())
                    if (other.control.kind == Panel_Control::Check)
                        for (QCheckBox* b : form_->findChildren<QCheckBox*>())
                            if (b->text() == translated(other.control.caption))
                                QVERIFY2(b->isEnabled() == applies(other, chosen.value()),
                                         qPrintable(b->text() + list->currentText()));
            }
            // The list is left on its last choice, so the options are put back before the next
            // entry.
            Set_Options(start);
            ++lists;
        }
        // The scan found the controls a user sees today, so it cannot pass by finding none.
        QCOMPARE(checks, 4);
        // Adding a check box or a list to the table changes these counts, and they have to be
        // raised with it.
        QCOMPARE(lists, 3);
    }

    void serpentineIsOfferedWithErrorDiffusionOnly() {
        Open_Form();
        auto* serpentine = Child<QCheckBox>("Serpentine_Choice");
        auto* dither = Child<QComboBox>("Dither_Choice");
        // Every dither the converter names is offered, once, in the order of its usage.
        QCOMPARE(dither->count(), 11);
        // The eight dithers that pass an error on to their neighbours; the other three of the
        // eleven have no scanning direction to turn.
        const std::set<Dither> diffusing{
            Dither::Floyd_Steinberg, Dither::Atkinson,   Dither::Jarvis_Judice_Ninke,
            Dither::Stucki,          Dither::Burkes,     Dither::Sierra,
            Dither::Sierra_Two_Row,  Dither::Sierra_Lite};
        for (int i = 0; i < dither->count(); ++i) {
            // The data of an item is the converter's name for the dither. A name Dither_Named did
            // not know would leave nothing to dereference, so each item has to carry a known one.
            const auto d = *Dither_Named(dither->itemData(i).toString().toStdString());
            // The place in the list equals the number of the value, so the order of the list and
            // of the enum have to change together.
            QCOMPARE(static_cast<int>(d), i);
            dither->setCurrentIndex(i);
            QVERIFY2(serpentine->isEnabled() == diffusing.contains(d),
                     qPrintable(dither->itemText(i)));
        }
        // The box goes grey again with a dither it does nothing for.
        dither->setCurrentIndex(dither->findData(QStringLiteral("ordered")));
        QVERIFY(!serpentine->isEnabled());
    }

    // The caption is what the user reads in the list and the name what the converter takes. They
    // differ in more than capitals, as in the en dashes of the first row, so each is given in
    // full.
    void newDithersWriteTheConvertersSprite_data() {
        QTest::addColumn<int>("dither");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("serpentine");
        QTest::newRow("jarvis-judice-ninke")
            << static_cast<int>(Dither::Jarvis_Judice_Ninke)
            << QStringLiteral("Jarvis\u2013Judice\u2013Ninke") << "jarvis-judice-ninke" << false;
        QTest::newRow("stucki") << static_cast<int>(Dither::Stucki) << "Stucki"
                                << "stucki" << false;
        QTest::newRow("burkes") << static_cast<int>(Dither::Burkes) << "Burkes"
                                << "burkes" << false;
        QTest::newRow("sierra") << static_cast<int>(Dither::Sierra) << "Sierra"
                                << "sierra" << false;
        QTest::newRow("sierra-two-row")
            << static_cast<int>(Dither::Sierra_Two_Row) << "Sierra two-row"
            << "sierra-two-row" << false;
        QTest::newRow("sierra-lite") << static_cast<int>(Dither::Sierra_Lite) << "Sierra Lite"
                                     << "sierra-lite" << false;
        QTest::newRow("stucki, serpentine") << static_cast<int>(Dither::Stucki) << "Stucki"
                                            << "stucki" << true;
        QTest::newRow("sierra-lite, serpentine")
            << static_cast<int>(Dither::Sierra_Lite) << "Sierra Lite"
            << "sierra-lite" << true;
    }

    // Chosen by its caption in the list, each new kernel gives the panel the sprite Create
    // writes, and Create the converter's file for the same dither.
    void newDithersWriteTheConvertersSprite() {
        QFETCH(int, dither);
        QFETCH(QString, caption);
        QFETCH(QString, name);
        QFETCH(bool, serpentine);
        Open_With_Picture();
        Click("Up3");
        auto* list = Child<QComboBox>("Dither_Choice");
        // Taken with the scale already set, so that the dither is the only thing between this
        // sprite and the next.
        const Sprite_Levels plain = Shown_Levels();
        const int at = list->findText(caption);
        // findText gives -1 for a caption that is not in the list, and setting that index would
        // clear the choice.
        QVERIFY(at >= 0);
        list->setCurrentIndex(at);
        QCOMPARE(static_cast<int>(form_->State().Sprite.options.Dithering), dither);
        // The dither is chosen before this, because the box is offered only once an error
        // diffusion is set.
        if (serpentine)
            Child<QCheckBox>("Serpentine_Choice")->setChecked(true);
        QCOMPARE(form_->State().Sprite.options.Serpentine, serpentine);
        const Sprite_Levels shown = Shown_Levels();
        // Rules out a choice that reached the state but not the conversion, in which case panel
        // and file would still agree.
        QVERIFY(shown.levels != plain.levels);
        const Sprite_Levels written = Create_And_Read();
        QCOMPARE(shown.levels, written.levels);
        const QByteArray window_file = Read_Bytes(In_Folder("picture.Sprite"));
        QVERIFY(QFile::rename(In_Folder("picture.Sprite"), In_Folder("window.Sprite")));
        QStringList arguments{"--scale", QString::number(form_->State().Sprite.scale), "--dither",
                              name};
        if (serpentine)
            arguments << "--serpentine";
        Run_Converter(arguments);
        QCOMPARE(Without_Time(window_file), Without_Time(Read_Bytes(In_Folder("picture.Sprite"))));
    }

    // Both lists are read in pairs and in the same order: name and text typed, option and value.
    // The test compares the box's text with the value at the same place, so gamma typed as 1.8
    // stands as 1.80 among the arguments, as the box shows it.
    void adjustmentsWriteTheConvertersSprite_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("sharpen") << QStringList{"Sharpen_Box", "150"}
                                 << QStringList{"--sharpen", "150"};
        QTest::newRow("brightness")
            << QStringList{"Brightness_Box", "-40"} << QStringList{"--brightness", "-40"};
        QTest::newRow("contrast") << QStringList{"Contrast_Box", "60"}
                                  << QStringList{"--contrast", "60"};
        QTest::newRow("gamma") << QStringList{"Gamma_Box", "1.8"} << QStringList{"--gamma", "1.80"};
        QTest::newRow("gamma below 1")
            << QStringList{"Gamma_Box", "0.45"} << QStringList{"--gamma", "0.45"};
        QTest::newRow("all four, with floyd-steinberg")
            << QStringList{"Sharpen_Box",    "300",
                           "Brightness_Box", "25",
                           "Contrast_Box",   "-30",
                           "Gamma_Box",      "2.5",
                           "Dither_Choice",  "floyd-steinberg"}
            << QStringList{"--sharpen", "300",     "--brightness", "25",       "--contrast",
                           "-30",       "--gamma", "2.50",         "--dither", "floyd-steinberg"};
    }

    // Typed into their boxes as a user types, the adjustments give the panel, Create and the
    // converter the same sprite, and one undo step each takes them back in turn.
    void adjustmentsWriteTheConvertersSprite() {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, arguments);
        Open_With_Picture();
        Click("Up3");
        const Sprite_Levels plain = Shown_Levels();
        int steps = 0;
        // Goes from pair to pair; i + 1 has to exist, so an odd entry at the end would be left
        // out.
        for (qsizetype i = 0; i + 1 < typed.size(); i += 2) {
            if (typed[i] == QStringLiteral("Dither_Choice")) {
                Sprite_Settings read;
                // Checks that the converter's own reading accepts the name, so the row cannot pass
                // with a dither only the list knows. What was read is not used further.
                QVERIFY(Find_Sprite_Setting("--dither")->read(read, typed[i + 1].toStdString()));
                auto* list = Child<QComboBox>("Dither_Choice");
                list->setCurrentIndex(list->findData(typed[i + 1]));
            } else {
                auto* box = Child<QSpinBox>(typed[i].toLatin1().constData());
                box->setFocus();
                box->selectAll();
                QTest::keyClicks(box, typed[i + 1]);
                QTest::keyClick(box, Qt::Key_Return);
                // Return makes the box write its value in its own form, so 2.5 becomes 2.50.
                QCOMPARE(box->text(), arguments[i + 1]);
            }
            // Counts the changes made, since each is to be taken back by one undo at the end.
            ++steps;
        }
        const Sprite_Levels shown = Shown_Levels();
        QVERIFY(shown.levels != plain.levels);
        const Sprite_Levels written = Create_And_Read();
        QCOMPARE(shown.levels, written.levels);
        const QByteArray window_file = Read_Bytes(In_Folder("picture.Sprite"));
        QVERIFY(QFile::rename(In_Folder("picture.Sprite"), In_Folder("window.Sprite")));
        Run_Converter(QStringList{"--scale", QString::number(form_->State().Sprite.scale)}
                      << arguments);
        QCOMPARE(Without_Time(window_file), Without_Time(Read_Bytes(In_Folder("picture.Sprite"))));

        // While a box has the focus, Ctrl+Z undoes the typing in it; from the toolbar it reaches
        // the window's own undo.
        Focus_Toolbar();
        for (int i = 0; i < steps; ++i)
            Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form_->State().Sprite.options, Conversion_Options{});
        // `plain` was taken after the scale was raised, so this holds only if the undo stops short
        // of that click: a step too many would change the scale.
        QCOMPARE(Shown_Levels().levels, plain.levels);
        QCOMPARE(Child<QSpinBox>("Sharpen_Box")->value(), 0);
        QCOMPARE(Child<QSpinBox>("Gamma_Box")->text(), QStringLiteral("1.00"));
    }

    void slidersAndResetsSetTheAdjustments() {
        Open_With_Picture();
        const Sprite_Levels plain = Shown_Levels();
        const Conversion_Options first;
        // Joins the beginning of the widgets' names with the option behind them. The pointer to a
        // member lets one loop read the right field of any options object.
        struct Row {
            const char* name;
            int Conversion_Options::*field;
            int minimum;
            int maximum;
        };
        // The limits are those of slider and box alike. Gamma counts in hundredths, so 10 to 1000
        // stands for 0.10 to 10.00.
        for (const Row& row : {Row{"Sharpen", &Conversion_Options::Sharpen, 0, 500},
                               Row{"Brightness", &Conversion_Options::Brightness, -255, 255},
                               Row{"Contrast", &Conversion_Options::Contrast, -100, 100},
                               Row{"Gamma", &Conversion_Options::Gamma, 10, 1000}}) {
            const QString name = QString::fromLatin1(row.name);
            auto* slider = Child<QSlider>((name + "_Slider").toLatin1().constData());
            auto* box = Child<QSpinBox>((name + "_Box").toLatin1().constData());
            QCOMPARE(slider->minimum(), row.minimum);
            QCOMPARE(slider->maximum(), row.maximum);
            QCOMPARE(box->minimum(), row.minimum);
            QCOMPARE(box->maximum(), row.maximum);
            QVERIFY(!box->toolTip().isEmpty());
            // A key on the slider takes its step at once, and the box follows.
            slider->setFocus();
            // End takes a slider to its maximum, the value furthest from the default that one key
            // can reach on every row.
            QTest::keyClick(slider, Qt::Key_End);
            QCOMPARE(form_->State().Sprite.options.*row.field, row.maximum);
            QCOMPARE(box->value(), row.maximum);
            QVERIFY(Shown_Levels().levels != plain.levels);
            Child<QPushButton>((name + "_Reset").toLatin1().constData())->click();
            QCOMPARE(form_->State().Sprite.options.*row.field, first.*row.field);
            QCOMPARE(slider->value(), first.*row.field);
            // The panel has to go back as well, to the same levels as before the slider was
            // touched.
            QCOMPARE(Shown_Levels().levels, plain.levels);
            // A drag shows each value in the box and takes the one where it is let go.
            const int middle = (row.minimum + row.maximum * 3) / 4;
            // Held down, the slider is in the middle of a drag. It goes to the maximum first and
            // then back to three quarters of the range, such as (0 + 500 * 3) / 4 = 375 for
            // sharpen, so that the value passed on the way differs from the one it is left at.
            slider->setSliderDown(true);
            slider->setSliderPosition(row.maximum);
            slider->setSliderPosition(middle);
            QCOMPARE(box->value(), middle);
            // The box follows the drag while the option waits; it is taken when the slider is let
            // go below.
            QCOMPARE(form_->State().Sprite.options.*row.field, first.*row.field);
            slider->setSliderDown(false);
            QCOMPARE(form_->State().Sprite.options.*row.field, middle);
            QVERIFY(Shown_Levels().levels != plain.levels);
            // The drag is one undo step, however far it went on its way.
            Focus_Toolbar();
            Key(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(form_->State().Sprite.options.*row.field, first.*row.field);
            // One undo goes back to the default, past the maximum the drag went through, and takes
            // the slider along.
            QCOMPARE(slider->value(), first.*row.field);
        }
        QCOMPARE(form_->State().Sprite.options, first);
    }

    // The held value is in the option's own unit and the note in the user's: a gamma of 12.5 is
    // held at 1000, which the note calls 10.00. The typed number is quoted as it was typed, while
    // the limits have two decimals.
    void typedAdjustmentOutOfRangeIsHeldAndSaysSo_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("held");
        QTest::addColumn<QString>("note");
        QTest::newRow("sharpen above")
            << "Sharpen_Box"
            << "900" << 500 << "Sharpen set to 500: 900 lies outside 0 to 500.";
        QTest::newRow("brightness below")
            << "Brightness_Box"
            << "-300" << -255 << "Brightness set to -255: -300 lies outside -255 to 255.";
        // Too large for a 32-bit int, so the text has to be held to the limit without wrapping
        // round to some value in range.
        QTest::newRow("contrast far out")
            << "Contrast_Box"
            << "99999999999999" << 100
            << "Contrast set to 100: 99999999999999 lies outside -100 to 100.";
        QTest::newRow("gamma above")
            << "Gamma_Box"
            << "12.5" << 1000 << "Gamma curve set to 10.00: 12.5 lies outside 0.10 to 10.00.";
        QTest::newRow("gamma below")
            << "Gamma_Box"
            << "0.05" << 10 << "Gamma curve set to 0.10: 0.05 lies outside 0.10 to 10.00.";
    }

    void typedAdjustmentOutOfRangeIsHeldAndSaysSo() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(int, held);
        QFETCH(QString, note);
        Open_With_Picture();
        auto* spin = Child<QSpinBox>(box.toLatin1().constData());
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(spin->value(), held);
        QCOMPARE(form_->Status_Text(), note);
        Sprite_Settings settings;
        settings.options = form_->State().Sprite.options;
        // Makes the option's name from the box's by dropping the four characters of "_Box":
        // Gamma_Box becomes --gamma. A box whose option is named otherwise cannot be a row here.
        const QString option = QStringLiteral("--") + box.chopped(4).toLower();
        // The converter's way of writing the held value has to equal the text in the box, such as
        // 10.00 for 1000.
        QCOMPARE(QString::fromStdString(
                     Find_Sprite_Setting(option.toStdString())->write(settings).value()),
                 spin->text());
    }

    void adjustmentsAreReachedByTheirAltKeys() {
        Open_With_Picture();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        const std::pair<Qt::Key, const char*> keys[] = {{Qt::Key_H, "Sharpen_Box"},
                                                        {Qt::Key_B, "Brightness_Box"},
                                                        {Qt::Key_O, "Contrast_Box"},
                                                        {Qt::Key_U, "Gamma_Box"}};
        // Each key is pressed while the box before it still has the focus, so the keys also have
        // to work from inside a box.
        for (const auto& [key, name] : keys) {
            QTest::keyClick(form_.get(), key, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), Child(name));
        }
        // Up in the gamma box raises it a hundredth, and does not move the frame.
        const int top = form_->State().Sprite.top;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        // The default is 100 hundredths, so one step up gives 101, shown as 1.01.
        QCOMPARE(form_->State().Sprite.options.Gamma, 101);
        QCOMPARE(form_->State().Sprite.top, top);
    }

    void storedGreyAndScanningOptionsAreReadBackOrRefused() {
        const QString path = In_Folder("stored.conf");
        {
            // Each step has a QSettings of its own in a block: its end writes the file, and the
            // next step reads what is really stored there.
            QSettings store(path, QSettings::IniFormat);
            store.setValue(QStringLiteral("options/grey"), QStringLiteral("luma"));
            store.setValue(QStringLiteral("options/serpentine"), true);
            store.setValue(QStringLiteral("options/linear"), true);
            store.setValue(QStringLiteral("options/dither"), QStringLiteral("blue-noise"));
        }
        {
            const QSettings store(path, QSettings::IniFormat);
            // Reads the stored values without a window, so this is about the settings code alone.
            const Conversion_Options read = Read_Window_Settings(store).options;
            QCOMPARE(read.Grey, Grey_Rule::Luma);
            QVERIFY(read.Serpentine);
            QVERIFY(read.Linear);
            QCOMPARE(read.Dithering, Dither::Blue_Noise);
        }
        {
            // A grey rule the converter does not know gives the plain rule's options.
            QSettings store(path, QSettings::IniFormat);
            // Only this one value is replaced; serpentine, linear and the dither are still stored
            // and still valid.
            store.setValue(QStringLiteral("options/grey"), QStringLiteral("bright"));
        }
        const QSettings store(path, QSettings::IniFormat);
        // One value that cannot be read drops the whole set: serpentine, linear and blue noise are
        // not kept beside a default grey rule, and all options are the defaults.
        QCOMPARE(Read_Window_Settings(store).options, Conversion_Options{});
    }

    void newControlsAreReachedByTheirAltKeys() {
        Open_With_Picture();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        auto* dither = Child<QComboBox>("Dither_Choice");
        // With the plain rule the serpentine box is disabled and its Alt key would do nothing, so
        // an error diffusion is chosen first.
        dither->setCurrentIndex(dither->findData(QStringLiteral("floyd-steinberg")));
        QTest::keyClick(form_.get(), Qt::Key_S, Qt::AltModifier);
        // The Alt key clicks a check box with a short delay, so the state is waited for; the list
        // below only takes the focus and is checked at once.
        QTRY_VERIFY(form_->State().Sprite.options.Serpentine);
        QTest::keyClick(form_.get(), Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(form_->State().Sprite.options.Linear);
        QTest::keyClick(form_.get(), Qt::Key_R, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), Child("Grey_Choice"));
        // Down in the grey box picks luma, and does not move the frame.
        const int top = form_->State().Sprite.top;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // The list stands on the mean by default, and luma is the entry after it.
        QCOMPARE(form_->State().Sprite.options.Grey, Grey_Rule::Luma);
        QCOMPARE(form_->State().Sprite.top, top);
    }

    void badLabelIsRefusedWithAReason() {
        Open_Form();
        auto* label = Child<QLineEdit>("Label_Box");
        label->setText(QStringLiteral("9lives"));
        // setText does not send editingFinished, which comes from the user's Return or from
        // leaving the box, so the signal is sent by hand.
        emit label->editingFinished();
        // Checked in the state before the box: the refused label must not have been taken, even
        // for a moment that the box then hides.
        QCOMPARE(form_->State().Sprite.options.Label, std::string(Default_Sprite_Label));
        QCOMPARE(label->text(), QStringLiteral("Sprite_pixdef"));
        // The note quotes what was typed, because the box itself has already gone back to the old
        // label.
        QVERIFY2(form_->Panel().Note().contains(QStringLiteral("9lives")),
                 qPrintable(form_->Panel().Note()));
    }
};

// Makes a main with a QApplication, which widgets need, and runs the private slots; a slot whose
// name ends in _data fills the table for the test of the same name and is not run as a test.
QTEST_MAIN(Sprite_Panel_Test)
#include "sprite_panel_test.moc"
