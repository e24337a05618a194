// The sprite panel as a user sees it: its pixels against the file Create writes, following the
// frame without a click, the options against tavimo-sprite, sprite files opened, dropped and
// refused, and the options kept in the settings.

#include "window_test_support.h"

#include "window/main_window.h"
#include "window/settings.h"
#include "window/sprite_panel.h"

#include "core/sprite_file.h"
#include "host/clock.h"
#include "reference_conversion.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include <random>

namespace {

// Colour, with a band of transparent pixels for the transparent-level options.
QImage Test_Picture() {
    // The size is larger than the 48 by 48 frame the window opens with, so the frame has room to
    // be nudged and dragged. ARGB32 keeps the colour of a pixel apart from its alpha, so the
    // see-through pixels hold their full colour too.
    return Painted_Image(
        300, 220,
        [](int x, int y) {
            // Blocks of 9 by 7 pixels whose column and row numbers add up to a multiple of five
            // get alpha 40. Pixel (0, 0) gives 0 + 0 and is see-through; pixel (9, 0) gives 1 and
            // is opaque; pixel (45, 0) gives 5 and is see-through again. The bands run diagonally,
            // so the frame meets some of them wherever it stands.
            const int alpha = (x / 9 + y / 7) % 5 == 0 ? 40 : 255;
            // The factors differ between the channels, so neighbouring pixels differ and a frame
            // that is off by one pixel gives other levels.
            return QColor::fromRgba(
                qRgba((x * 7 + y * 3) % 256, (x * 2 + y * 5) % 256, (x * y / 5) % 256, alpha));
        },
        QImage::Format_ARGB32);
}

// Every line but line 3, the time of writing.
QList<QByteArray> Without_Time(const QByteArray& bytes) {
    // Splitting at the line feed leaves a carriage return at the end of a line in place, so line
    // ends are compared along with the text.
    QList<QByteArray> lines = bytes.split('\n');
    // The index counts from 0, so removing 2 drops the third line. A shorter text, such as the
    // empty one of a file that could not be read, passes through unchanged.
    if (lines.size() > 2)
        lines.removeAt(2);
    return lines;
}

} // namespace

// Tests of the panel against two independent sources: the file that Create_Sprite writes and the
// output of tavimo-sprite. Qt Test runs the private slots as tests, with init and cleanup around
// each one and around each row that a slot ending in _data supplies, so no window or folder is
// carried from one to the next.
class Sprite_Panel_Test : public Window_Test_Fixture {
    Q_OBJECT

private:
    using Window_Test_Fixture::Open_With_Picture;
    // Declaring this overload hides the fixture's function of the same name, which is why the
    // using line above brings that one back in.
    void Open_With_Picture() { Open_With_Picture(Test_Picture()); }

    // Runs the user's path from preview to file and returns the levels read back from disk. It
    // needs an open picture named picture.png, since the sprite takes its name from the picture.
    Sprite_Levels Create_And_Read() {
        const QString sprite = In_Folder("picture.Sprite");
        // The earlier file goes first, so a Create that writes nothing cannot pass by having the
        // last sprite read again.
        QFile::remove(sprite);
        Click("Preview_Sprite");
        Click("Create_Sprite");
        return Parse_Sprite(Read_Bytes(sprite)).levels;
    }

    /// tavimo-sprite in the folder on the window's picture at the window's area's corner, with
    /// `arguments` after that; its file lies beside the picture.
    void Run_Converter(const QStringList& arguments) {
        // This function hides the fixture's Run_Converter. It passes the frame's corner itself and
        // leaves the time of writing alone, which is why callers compare through Without_Time. The
        // sprite lands on picture.Sprite, so the window's own file must be renamed before the
        // call.
        const Editor_State& state = form_->State();
        QProcess converter;
        converter.setWorkingDirectory(folder_->path());
        converter.start(QStringLiteral(TAVIMO_CONVERTER),
                        QStringList{In_Folder("picture.png"), "--left",
                                    QString::number(state.Sprite_Left), "--top",
                                    QString::number(state.Sprite_Top)}
                            << arguments);
        // The exit code means something only once the process has ended. A failed check returns
        // from this helper and not from the test that called it; that test then finds no
        // picture.Sprite to compare.
        QVERIFY(converter.waitForFinished(30000));
        QCOMPARE(converter.exitCode(), 0);
    }

private slots:
    // Set_Up makes only the folder. The tests open the window themselves, because some need a
    // picture, some need settings, and some need neither.
    void init() { Set_Up(); }
    void cleanup() { Tear_Down(); }

    void magnificationIsTheLargestWholeFactorAndAtLeastTwo() {
        // The factor is the smaller of the two whole quotients: 280 / 32 gives 8 and 300 / 24
        // gives 12, so 8.
        QCOMPARE(Sprite_Magnification(32, 24, 280, 300), 8);
        // Width decides here too, as 280 / 48 gives 5 and 300 / 48 gives 6.
        QCOMPARE(Sprite_Magnification(48, 48, 280, 300), 5);
        QCOMPARE(Sprite_Magnification(128, 96, 280, 300), 2);
        // 100 / 128 is 0 as a whole number, so the lower bound of 2 applies although the sprite
        // then no longer fits the room.
        QCOMPARE(Sprite_Magnification(128, 96, 100, 100), 2);
    }

    void panelShowsWhatCreateWritesOverRandomFramesAndOptions() {
        Open_With_Picture();
        // A fixed seed repeats the same rounds on each run with the same standard library, so a
        // failing round number can be looked at again.
        std::mt19937 random(20070131);
        const auto pick = [&](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };
        for (int round = 0; round < 12; ++round) {
            Conversion_Options options;
            options.Dithering = static_cast<Dither>(pick(0, 4));
            const int a = pick(1, 200);
            // Drawing each cut from above the one before keeps the three strictly rising. With a
            // at its highest, 200, b comes from 201 to 240, and with b at 240 the last cut still
            // has 241 to 255 to choose from.
            const int b = pick(a + 1, 240);
            options.Cuts = {a, b, pick(b + 1, 255)};
            options.Invert = pick(0, 1) == 1;
            options.Auto_Levels = pick(0, 1) == 1;
            // In about half of the rounds the level stays unset, which is the case where no level
            // is transparent.
            if (pick(0, 1) == 1)
                options.Transparent_Level = pick(0, 3);
            options.Serpentine = pick(0, 1) == 1;
            options.Grey = static_cast<Grey_Rule>(pick(0, 1));
            options.Linear = pick(0, 1) == 1;
            Set_Options(options);
            // The options are in place before the frame changes, so the panel has to convert again
            // for the new area with options it already holds.
            for (int i = pick(0, 3); i > 0; --i)
                Click("Up1");
            for (int i = pick(0, 20); i > 0; --i)
                Click(pick(0, 1) ? "Up2" : "Down2");
            // A small number of steps in either direction varies the scale, so the frame covers a
            // different stretch of the picture for the same sprite size.
            for (int i = pick(0, 2); i > 0; --i)
                Click(pick(0, 1) ? "Up3" : "Down3");
            // The keys go to whichever widget has the focus after the clicks above, as they would
            // for a user.
            for (int i = pick(0, 30); i > 0; --i)
                Key(pick(0, 1) ? Qt::Key_Left : Qt::Key_Down);
            // Read before Create is clicked: the panel follows without it.
            const Sprite_Levels shown = Shown_Levels();
            // The two results come by separate ways: the first is worked out from the panel's
            // pixels on the screen, the second is parsed from the file.
            const Sprite_Levels written = Create_And_Read();
            // The sizes are compared first, so a wrong side is reported with its two numbers and
            // not as a mere difference in levels.
            QCOMPARE(shown.width, written.width);
            QCOMPARE(shown.height, written.height);
            QVERIFY2(shown.levels == written.levels,
                     qPrintable(QStringLiteral("round %1").arg(round)));
        }
    }

    void switchingTransparencyConvertsAgainWithoutReadingThePictureAgain() {
        Open_With_Picture();
        // The entries are found by their data and not by their place in the list: 2 is a
        // transparent level, and -1 is the entry for none.
        auto* transparent = Child<QComboBox>("Transparent_Choice");
        // What the panel and Create give either way while the file is there.
        transparent->setCurrentIndex(transparent->findData(2));
        // The two results taken here, with the picture file still present, are what the second
        // half of the test is measured against.
        const Sprite_Levels clear = Create_And_Read();
        QCOMPARE(Shown_Levels().levels, clear.levels);
        transparent->setCurrentIndex(transparent->findData(-1));
        const Sprite_Levels opaque = Create_And_Read();
        QCOMPARE(Shown_Levels().levels, opaque.levels);
        // The picture's band of transparent pixels lies under the frame.
        QVERIFY(clear.levels != opaque.levels);

        // With the file gone, only the picture decoded at the load can give each result.
        QVERIFY(QFile::remove(In_Folder("picture.png")));
        // Both choices are made again after the removal. The panel last showed the opaque result,
        // so going to 2 and back means that neither check can pass on an image left standing.
        transparent->setCurrentIndex(transparent->findData(2));
        QCOMPARE(Shown_Levels().levels, clear.levels);
        QCOMPARE(Create_And_Read().levels, clear.levels);
        transparent->setCurrentIndex(transparent->findData(-1));
        QCOMPARE(Shown_Levels().levels, opaque.levels);
        QCOMPARE(Create_And_Read().levels, opaque.levels);
        // An attempt to read the missing picture would be reported in a message box, so the
        // absence of one is part of the proof.
        QVERIFY(form_->findChildren<QMessageBox*>().isEmpty());
    }

    void panelFollowsADragAndASizeChangeWithoutAClick() {
        Open_With_Picture();
        const Sprite_Levels before = Shown_Levels();
        // The starting width is pinned because the drag below begins 20 pixels inside the frame
        // and must start on it.
        QCOMPARE(before.width, 48);
        auto* room = Child("Picture_View");
        // This is a reference, so the state read after the drag is the new one. The left side is
        // copied in the next line because it is needed as it was before.
        const Editor_State& state = form_->State();
        const int left = state.Sprite_Left;
        const View_Transform view = form_->Surface().Clean_Scene().Current_View();
        // The transform gives window coordinates, while the mouse events below are sent to the
        // view. Taking off the view's own position turns one into the other.
        const QPoint inside(view.Window_X(state.Sprite_Left + 20) - room->x(),
                            view.Window_Y(state.Sprite_Top + 20) - room->y());
        // The pointer is brought over the frame before the button goes down, so the view has seen
        // it there when the press arrives.
        QTest::mouseMove(room, inside);
        QTest::mousePress(room, Qt::LeftButton, {}, inside);
        // In small steps, as a hand moves: the pointer stays inside the frame it drags.
        for (int step = 1; step <= 6; ++step)
            QTest::mouseMove(room, inside + QPoint(6 * step, 2 * step));
        QTest::mouseRelease(room, Qt::LeftButton, {}, inside + QPoint(36, 12));
        // The pointer went 6 steps of 6 pixels, which is 36. The frame moving by the same 36
        // picture pixels also shows that the view draws this picture at its own size.
        QCOMPARE(state.Sprite_Left, left + 36);
        const Sprite_Levels dragged = Shown_Levels();
        QVERIFY(dragged.levels != before.levels);
        // One click makes the frame one row higher, from 48 to 49. The drag and the size change
        // reach the panel by different controls, so both are tried.
        Click("Up2");
        const Sprite_Levels taller = Shown_Levels();
        QCOMPARE(taller.height, 49);
        QCOMPARE(Create_And_Read().levels, taller.levels);
    }

    void foldedPanelCatchesUpWhenOpened() {
        // Folded, the panel converts nothing while the frame moves; opened, it shows the
        // frame's area as it is then.
        Open_With_Picture();
        // Only the height of this sprite is used later; the move changes the levels in any case.
        const Sprite_Levels before = Shown_Levels();
        Click("Panel_Toggle");
        QVERIFY(!form_->Panel().Panel_Shown());
        const int left = form_->State().Sprite_Left;
        for (int i = 0; i < 9; ++i)
            Key(Qt::Key_Right);
        Click("Up2");
        // The frame itself must have followed the nine keys while the panel was folded; otherwise
        // the checks below would say nothing about catching up.
        QCOMPARE(form_->State().Sprite_Left, left + 9);
        Click("Panel_Toggle");
        QVERIFY(form_->Panel().Panel_Shown());
        const Sprite_Levels shown = Shown_Levels();
        QCOMPARE(shown.height, before.height + 1);
        // The sprite on show was taken before this Create, so the click on the preview cannot be
        // what brought the panel up to date.
        QCOMPARE(shown.levels, Create_And_Read().levels);
    }

    void arrowKeysStillNudgeAfterCreate() {
        Open_With_Picture();
        Create_And_Read();
        // Create_Sprite is hidden once the file is written, so the focus has to pass from the
        // clicked button to a place where an arrow key still moves the frame.
        const int left = form_->State().Sprite_Left;
        Key(Qt::Key_Left);
        QCOMPARE(form_->State().Sprite_Left, left - 1);
    }

    void createEqualsTheConverter_data() {
        // The window's options stand beside the command-line arguments that ask for the same
        // thing. An option that has no argument in a row checks that both sides start from the
        // same default.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("dither");
        QTest::addColumn<QList<int>>("cuts");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<bool>("auto_levels");
        // Here -1 stands for no transparent level, since a plain int column has no unset value.
        QTest::addColumn<int>("transparent");
        QTest::addColumn<QString>("label");
        // These are the cuts that tavimo-sprite has to use by itself, as the rows that carry this
        // list pass no --cuts.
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
        // The level stays unset for -1; writing the -1 into the option would make it a level.
        if (transparent >= 0)
            options.Transparent_Level = transparent;
        options.Label = label.toStdString();
        Set_Options(options);
        // The scale and the left side are moved away from where the window starts, so a converter
        // that ignored those arguments would give another sprite.
        Click("Up3");
        Key(Qt::Key_Right);
        Create_And_Read();
        const QByteArray window_file = Read_Bytes(In_Folder("picture.Sprite"));
        // The converter writes to the same name in the same folder, so the window's file is moved
        // aside first.
        QVERIFY(QFile::rename(In_Folder("picture.Sprite"), In_Folder("window.Sprite")));

        const Editor_State& state = form_->State();
        Run_Converter(QStringList{"--width", QString::number(state.Sprite_Width), "--height",
                                  QString::number(state.Sprite_Height), "--scale",
                                  QString::number(state.Sprite_Scale)}
                      << arguments);
        const QByteArray converter_file = Read_Bytes(In_Folder("picture.Sprite"));
        // An empty read means the converter left no file, which is reported here and not as a
        // difference between two texts.
        QVERIFY(!converter_file.isEmpty());
        // The whole file is compared, label and layout included, and not just its levels.
        QCOMPARE(Without_Time(window_file), Without_Time(converter_file));
    }

    void spriteFileOpensInThePanel() {
        Open_With_Picture();
        Child<QCheckBox>("Invert_Choice")->setChecked(true);
        const Sprite_Levels written = Create_And_Read();
        // Under its own name the file is out of the way of a later Create and is plainly not the
        // picture's current sprite.
        QVERIFY(QFile::rename(In_Folder("picture.Sprite"), In_Folder("kept.Sprite")));
        // Back to the plain rule: the panel's live sprite differs from the file's.
        Child<QCheckBox>("Invert_Choice")->setChecked(false);
        // Without this difference the comparison after opening the file would pass even if the
        // panel ignored it.
        QVERIFY(Shown_Levels().levels != written.levels);
        QVERIFY(form_->Open_Sprite_File(In_Folder("kept.Sprite")));
        QCOMPARE(Shown_Levels().levels, written.levels);
        QVERIFY(form_->Last_Failure().isEmpty());
        // A move of the frame shows the live sprite again.
        Key(Qt::Key_Right);
        // Invert is still off, so the live sprite cannot match the inverted one from the file.
        QVERIFY(Shown_Levels().levels != written.levels);
    }

    void droppedSpriteFileIsShown() {
        Open_With_Picture();
        const Sprite_Levels written = Create_And_Read();
        QVERIFY(QFile::rename(In_Folder("picture.Sprite"), In_Folder("dropped.Sprite")));
        // Moving the frame makes the live sprite differ from the file, so a match after the drop
        // can come only from the file.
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
        // A literal begins with %% and its first digit comes two bytes on. Changing one digit in
        // place keeps the length and the line numbers as they were, so the level is the one thing
        // wrong in the file.
        bytes[row + 2] = '4';
        QFile broken(In_Folder("broken.Sprite"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(bytes);
        broken.close();
        // The view is kept as pixels, so a partly drawn sprite would show up as a difference.
        const QImage before = Child("Sprite_View")->grab().toImage();
        // This is a copy, unlike the references in other tests: it has to keep the values from
        // before the refusal.
        const Editor_State state = form_->State();
        QVERIFY(!form_->Open_Sprite_File(In_Folder("broken.Sprite")));
        const QString message = form_->Last_Failure();
        // The message must let the user find the fault, so it is checked for the file, the line
        // and the reason, one by one.
        QVERIFY2(message.contains(QStringLiteral("broken.Sprite")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("line 16")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("level from 0 to 3")), qPrintable(message));
        QCOMPARE(Child("Sprite_View")->grab().toImage(), before);
        QCOMPARE(form_->State().Sprite_Left, state.Sprite_Left);
        QCOMPARE(form_->State().Image_Path, state.Image_Path);
        // Message boxes are closed here so that none is still open when cleanup destroys the
        // window.
        Close_Messages();
    }

    void spriteFileChosenInTheBrowser() {
        Open_With_Picture();
        const Sprite_Levels written = Create_And_Read();
        QVERIFY(QFile::rename(In_Folder("picture.Sprite"), In_Folder("listed.Sprite")));
        Key(Qt::Key_Down);
        Click("Load_Image");
        // The folder is listed again on opening it; the sprite file is among the pictures.
        form_->Open_Picture(In_Folder("picture.png"));
        auto* list = Child<QListWidget>("File1");
        const QList<QListWidgetItem*> found =
            list->findItems(QStringLiteral("listed.Sprite"), Qt::MatchExactly);
        // Exactly one entry also makes the use of the first one below valid.
        QCOMPARE(found.size(), 1);
        Key(Qt::Key_Down);
        // A list view takes its mouse events on its viewport, and the rectangle of an item is
        // given in the viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.front()).center());
        QCOMPARE(Shown_Levels().levels, written.levels);
    }

    void optionsAndPanelStateLastToTheNextStart() {
        const QString store_path = In_Folder("settings/Tavimo.conf");
        Conversion_Options options;
        // The options set here take in both lists, the cuts, the check boxes and the label, so a
        // setting that is not stored shows up in the comparison as a whole.
        options.Dithering = Dither::Atkinson;
        options.Cuts = {10, 20, 30};
        options.Invert = true;
        options.Transparent_Level = 2;
        options.Serpentine = true;
        options.Grey = Grey_Rule::Luma;
        options.Linear = true;
        options.Label = "Kept";
        bool first_shown = true;
        {
            // The first start has its own block: QSettings writes its pending changes when it is
            // destroyed, and this must happen before the second start reads.
            QSettings store(store_path, QSettings::IniFormat);
            Open_Form();
            form_->Use_Settings(store);
            Set_Options(options);
            // Turned from what the first start chose for this screen, so only a remembered
            // state can bring it back.
            first_shown = form_->Panel().Panel_Shown();
            Click("Panel_Toggle");
            QCOMPARE(form_->Panel().Panel_Shown(), !first_shown);
            // The window goes while the store it was given still exists.
            form_.reset();
        }
        QSettings store(store_path, QSettings::IniFormat);
        Open_Form();
        form_->Use_Settings(store);
        // The state is compared first and the controls after it, since a window could read the
        // options back without setting its boxes to them.
        QCOMPARE(form_->State().Options, options);
        QCOMPARE(form_->Panel().Panel_Shown(), !first_shown);
        // The boxes sit in the panel, so they can be seen only when it is unfolded.
        QCOMPARE(Child<QCheckBox>("Invert_Choice")->isVisible(), !first_shown);
        QCOMPARE(Child<QCheckBox>("Invert_Choice")->isChecked(), true);
        QCOMPARE(Child<QSpinBox>("Cut_2")->value(), 20);
    }

    void panelBoxesAreReachedByTheirAltKeysAndKeepTheirArrows() {
        Open_With_Picture();
        form_->activateWindow();
        // Alt keys are handled as shortcuts, which work in the active window, so the test waits
        // until the window is active.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QTest::keyClick(form_.get(), Qt::Key_C, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), Child("Cut_1"));
        // Up in a cut box raises the cut, not the frame.
        const int top = form_->State().Sprite_Top;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        // The cuts start at 64, 128 and 192, so one step up gives 65.
        QCOMPARE(form_->State().Options.Cuts[0], 65);
        QCOMPARE(form_->State().Sprite_Top, top);
        // A check box's Alt key clicks it a moment later, as a click shows.
        QTest::keyClick(form_.get(), Qt::Key_I, Qt::AltModifier);
        // The check is repeated until it holds or a time limit passes, because the option changes
        // after the key event has returned.
        QTRY_VERIFY(form_->State().Options.Invert);
    }

    void createWritesTheRuleOfTheGreyAndScanningOptions_data() {
        QTest::addColumn<int>("dither");
        QTest::addColumn<bool>("serpentine");
        QTest::addColumn<int>("grey");
        QTest::addColumn<bool>("linear");
        QTest::addColumn<QStringList>("arguments");
        // The columns hold plain ints, since an enumeration would have to be declared as a
        // metatype to be fetched.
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
        // Two steps change the scale. The reference takes it from the state and the converter gets
        // it as an argument, so all three have to agree on it.
        Click("Up3");
        Click("Up3");
        const Sprite_Levels written = Create_And_Read();
        const QByteArray window_file = Read_Bytes(In_Folder("picture.Sprite"));

        // The reference works on the picture as it was painted and not on the window's copy, so a
        // fault in loading would show as well.
        Pixel_Image picture(image.width(), image.height());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                picture.At(x, y) = Opaque | (image.pixel(x, y) & 0xffffff);
        const Editor_State& state = form_->State();
        const Conversion_Settings settings{state.Sprite_Width, state.Sprite_Height,
                                           state.Sprite_Scale, options};
        // The expected levels are worked out without the window's conversion, so an error shared
        // by the panel and Create is still caught.
        const std::vector<int> expected =
            Reference_Levels(picture, state.Sprite_Left, state.Sprite_Top, settings);
        // The file's levels are bytes and the reference gives ints, so they are widened to the
        // same type for the comparison.
        QCOMPARE(std::vector<int>(written.levels.begin(), written.levels.end()), expected);
        QCOMPARE(Shown_Levels().levels, written.levels);
        Conversion_Settings plain = settings;
        // The dithering stays and the rest returns to the defaults. If that gave the same levels,
        // the row would prove nothing about its grey, serpentine or linear option.
        plain.options = {};
        plain.options.Dithering = options.Dithering;
        QVERIFY(Reference_Levels(picture, state.Sprite_Left, state.Sprite_Top, plain) != expected);

        QVERIFY(QFile::rename(In_Folder("picture.Sprite"), In_Folder("window.Sprite")));
        // The width and height are not passed, so the converter's own default size must be the one
        // the window opens with.
        Run_Converter(QStringList{"--scale", QString::number(state.Sprite_Scale)} << arguments);
        QCOMPARE(Without_Time(window_file), Without_Time(Read_Bytes(In_Folder("picture.Sprite"))));
    }

    void serpentineIsOfferedWithErrorDiffusionOnly() {
        Open_Form();
        auto* serpentine = Child<QCheckBox>("Serpentine_Choice");
        auto* dither = Child<QComboBox>("Dither_Choice");
        // The scanning direction matters only where an error is carried on to neighbouring pixels,
        // which Floyd-Steinberg and Atkinson do and the others do not.
        for (const Dither d : {Dither::None, Dither::Ordered, Dither::Floyd_Steinberg,
                               Dither::Atkinson, Dither::Blue_Noise}) {
            dither->setCurrentIndex(dither->findData(static_cast<int>(d)));
            QCOMPARE(serpentine->isEnabled(),
                     d == Dither::Floyd_Steinberg || d == Dither::Atkinson);
        }
    }

    void storedGreyAndScanningOptionsAreReadBackOrRefused() {
        const QString path = In_Folder("stored.conf");
        {
            // The values are written by hand under their stored names, so this pins the names in
            // the settings file and not just that the window can read what it wrote.
            QSettings store(path, QSettings::IniFormat);
            store.setValue(QStringLiteral("options/grey"), QStringLiteral("luma"));
            store.setValue(QStringLiteral("options/serpentine"), true);
            store.setValue(QStringLiteral("options/linear"), true);
            store.setValue(QStringLiteral("options/dither"), QStringLiteral("blue-noise"));
        }
        {
            const QSettings store(path, QSettings::IniFormat);
            const Conversion_Options read = Read_Window_Settings(store).options;
            QCOMPARE(read.Grey, Grey_Rule::Luma);
            QVERIFY(read.Serpentine);
            QVERIFY(read.Linear);
            QCOMPARE(read.Dithering, Dither::Blue_Noise);
        }
        {
            // A grey rule the converter does not know gives the plain rule's options.
            QSettings store(path, QSettings::IniFormat);
            // Only the grey rule is replaced; the stored serpentine, linear and dither values are
            // still valid.
            store.setValue(QStringLiteral("options/grey"), QStringLiteral("bright"));
        }
        const QSettings store(path, QSettings::IniFormat);
        // One unknown value therefore sets aside the whole group: serpentine and linear are stored
        // as true and yet read as the defaults.
        QCOMPARE(Read_Window_Settings(store).options, Conversion_Options{});
    }

    void newControlsAreReachedByTheirAltKeys() {
        Open_With_Picture();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        auto* dither = Child<QComboBox>("Dither_Choice");
        // Serpentine is disabled without error diffusion, and an Alt key does nothing for a
        // disabled box, so the dithering is chosen first.
        dither->setCurrentIndex(dither->findData(static_cast<int>(Dither::Floyd_Steinberg)));
        QTest::keyClick(form_.get(), Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(form_->State().Options.Serpentine);
        QTest::keyClick(form_.get(), Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(form_->State().Options.Linear);
        QTest::keyClick(form_.get(), Qt::Key_R, Qt::AltModifier);
        // For a list the Alt key just moves the focus, which is why this is checked at once while
        // the check boxes above are waited for.
        QCOMPARE(QApplication::focusWidget(), Child("Grey_Choice"));
        // Down in the grey box picks luma, and does not move the frame.
        const int top = form_->State().Sprite_Top;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(form_->State().Options.Grey, Grey_Rule::Luma);
        QCOMPARE(form_->State().Sprite_Top, top);
    }

    void badLabelIsRefusedWithAReason() {
        Open_Form();
        auto* label = Child<QLineEdit>("Label_Box");
        label->setText(QStringLiteral("9lives"));
        // Setting the text from code does not send this signal, which a user gives by pressing
        // Return or leaving the box.
        emit label->editingFinished();
        QCOMPARE(form_->State().Options.Label, std::string(Default_Sprite_Label));
        // The refused text is replaced by the label in force, so the box and the state agree
        // again.
        QCOMPARE(label->text(), QStringLiteral("Sprite_pixdef"));
        QVERIFY2(form_->Panel().Note().contains(QStringLiteral("9lives")),
                 qPrintable(form_->Panel().Note()));
    }
};

// This makes a main function that creates the application and runs the class. The .moc file is
// included after it because a class with Q_OBJECT that is declared in a .cpp file needs its
// generated code in the same file.
QTEST_MAIN(Sprite_Panel_Test)
#include "sprite_panel_test.moc"
