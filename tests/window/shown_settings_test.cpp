// What a sprite file is made of is what the window shows when Create is asked for, and still
// shows afterwards: a stepper held down stops at Create, and values typed and not yet taken
// are taken first.

#include "window_test_support.h"

#include "window/main_window.h"
#include "window/sprite_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

// Drives the real window through the fixture and checks that three accounts of a sprite agree: the
// text in the boxes, the values in form_->State() and the levels and label parsed from the file
// Create writes. Most tests start from Open or Open_Walk, act through clicks, typed keys or
// shortcuts, then read the status line and the state, and those that write a sprite parse it back.
// Changes that arrive later, such as repeating steps, frames decoded in the background or a file
// changed on disk, are waited for with the QTRY macros. The window is held in form_, so a test has
// to open it before it looks up a child or the state.
class Shown_Settings_Test : public Window_Test_Fixture {
    Q_OBJECT

    QString Sprite_Path() const { return In_Folder(QStringLiteral("picture.Sprite")); }

    // The red climbs by 5 a column and the green by 3 a row, both wrapping at 256, so neighbouring
    // pixels differ and a moved or resized area covers different colours. The window is activated
    // because the tests send it keys and move the focus.
    void Open() {
        Open_With_Picture(
            Painted_Image(200, 150,
                          [](int x, int y) { return QColor((x * 5) % 256, (y * 3) % 256, 90); }),
            {.activate = true});
    }

    /// walk.gif loaded, the area its whole 16 x 8 at (0, 0), its own frames chosen.
    void Open_Walk() {
        QVERIFY(Copy_Animated_Gif(In_Folder("walk.gif")));
        Open_Form({.activate = true});
        QVERIFY(form_->Open_Picture(In_Folder("walk.gif")));
        // Size before corner: with the area as large as the 16 x 8 picture, 0, 0 is the one corner
        // that keeps all of it on the picture.
        Set_Box("Text1", 16);
        Set_Box("Text2", 8);
        Focus_Toolbar();
        Key(Qt::Key_L, Qt::ControlModifier);
        // The key call has returned while the dialog is still open, so the dialog must not block
        // its caller; it is found here by its object name, filled in and accepted from outside.
        auto* dialog = form_->findChild<QDialog*>(QStringLiteral("Area_Dialog"));
        QVERIFY(dialog);
        dialog->findChild<QSpinBox*>(QStringLiteral("Area_Left"))->setValue(0);
        dialog->findChild<QSpinBox*>(QStringLiteral("Area_Top"))->setValue(0);
        dialog->accept();
        form_->activateWindow();
        // The dialog had the activation, so the window is made active again and waited for before
        // the test goes on with clicks and keys.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        Child<QCheckBox>("Gif_Frames")->click();
        // A click toggles the box, so the state is checked to be sure that it was turned on and
        // not off.
        QVERIFY(form_->State().Gif_Frames);
    }

    /// The levels the preview paints over the area, read off the window.
    Sprite_Levels Preview_Levels() const {
        // One window pixel is read for each sprite pixel, at the start of its block: the step in
        // the picture is Sprite_Scale, and the transform turns picture coordinates into window
        // ones. Rows are appended in order, so pixel x, y ends at y * width + x. The preview is
        // grey, so red alone is enough, and dividing it by 64 turns 0 to 255 into 0 to 3; a red of
        // 170 gives level 2.
        const Editor_State& s = form_->State();
        Sprite_Levels levels;
        levels.width = s.Sprite_Width;
        levels.height = s.Sprite_Height;
        for (int y = 0; y < s.Sprite_Height; ++y)
            for (int x = 0; x < s.Sprite_Width; ++x)
                levels.levels.push_back(static_cast<std::uint8_t>(
                    Red_Of(At(Transform().Window_X(s.Sprite_Left + x * s.Sprite_Scale),
                              Transform().Window_Y(s.Sprite_Top + y * s.Sprite_Scale))) /
                    64));
        return levels;
    }

private slots:
    // QTest calls init before and cleanup after every test function and every data row, so each
    // row opens a window of its own.
    void init() { Set_Up(); }
    void cleanup() { Tear_Down(); }

    void heldStepperStopsAtCreate() {
        Open();
        auto* stepper = Child<QPushButton>("Down2");
        auto* box = Child<QLineEdit>("Text2");
        // Kept as a number, because the state goes on changing while the stepper is held.
        const int start = form_->State().Sprite_Height;
        // Quick repeats, so that many fall between the press and Create and after it.
        stepper->setAutoRepeatDelay(1);
        stepper->setAutoRepeatInterval(1);
        QTest::mousePress(stepper, Qt::LeftButton);
        // A drop of at least 2 shows that the steps are repeating, so the hold is really running
        // when Create is asked for.
        QTRY_VERIFY(form_->State().Sprite_Height <= start - 2);
        // Ctrl+S while the stepper is still held down.
        Key(Qt::Key_S, Qt::ControlModifier);
        // How many steps fit in before Create depends on timing, so the height to expect is taken
        // from the file and not written out here.
        const Sprite_File written = Parse_Sprite(Read_Bytes(Sprite_Path()));
        // Many repeat intervals later the window still shows the height written.
        QTest::qWait(50);
        QCOMPARE(box->text(), QString::number(written.levels.height));
        // Box, state and file have to name the same height; a step taken after the write would
        // part the first two from the file.
        QCOMPARE(form_->State().Sprite_Height, written.levels.height);
        QCOMPARE(form_->Status_Text(), QStringLiteral("Wrote ") + Sprite_Path());
        // The mouse button has not been released yet, so the stepper is up because Create ended
        // the hold.
        QVERIFY(!stepper->isDown());
        // The hold's release steps no more.
        QTest::mouseRelease(stepper, Qt::LeftButton);
        QCOMPARE(box->text(), QString::number(written.levels.height));
    }

    // Each row changes one setting and expects the other at its default: a height row keeps the
    // label Sprite_pixdef, a label row keeps the height 48.
    void typedValuesAreTaken_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("by_key");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("label");
        // An input method or an assistive tool can put text into a box the focus is not in.
        QTest::newRow("height, Create clicked") << "Text2"
                                                << "40" << false << 40 << "Sprite_pixdef";
        QTest::newRow("height, Ctrl+S") << "Text2"
                                        << "40" << true << 40 << "Sprite_pixdef";
        QTest::newRow("label, Create clicked") << "Label_Box"
                                               << "ship" << false << 48 << "ship";
        QTest::newRow("label, Ctrl+S") << "Label_Box"
                                       << "ship" << true << 48 << "ship";
    }

    void typedValuesAreTaken() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, by_key);
        QFETCH(int, height);
        QFETCH(QString, label);
        Open();
        // Pins the defaults the rows rely on, so that 40 and "ship" are known to be changes.
        QCOMPARE(form_->State().Sprite_Height, 48);
        QCOMPARE(QString::fromStdString(form_->State().Options.Label),
                 QStringLiteral("Sprite_pixdef"));
        // Previewed before anything is typed, so what the window has worked out so far is of the
        // old values, which the file must not hold.
        Click("Preview_Sprite");
        auto* edit = Child<QLineEdit>(qPrintable(box));
        // With the old text selected, the typed keys replace it instead of adding to it. No Return
        // follows, so the text is still waiting when Create comes.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        if (by_key) {
            // From the box itself: the focus is where the text was typed.
            edit->setFocus();
            Key(Qt::Key_S, Qt::ControlModifier);
        } else {
            // click() does not move the focus to the button, so no loss of focus takes the text on
            // the way; Create has to take it.
            Child<QPushButton>("Create_Sprite")->click();
        }
        const Sprite_File written = Parse_Sprite(Read_Bytes(Sprite_Path()));
        QCOMPARE(written.levels.height, height);
        QCOMPARE(QString::fromStdString(written.label), label);
        QCOMPARE(edit->text(), typed);
        // Typing sets the modified flag, and a cleared flag shows that the text was taken and is
        // no longer waiting.
        QVERIFY(!edit->isModified());
        QCOMPARE(form_->State().Sprite_Height, height);
    }

    // Each cut has to stay strictly between its neighbours. From 64, 128 and 192 that gives cut A
    // 1 to 127, cut B 65 to 191 and cut C 129 to 255, the ranges the messages quote.
    void panelBoxesTakeTheWholeNumber_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("status");
        // The cuts start at 64, 128 and 192; 16 columns leave room for 16 rows.
        QTest::newRow("cut A within") << "Cut_1"
                                      << "100" << 100 << "";
        QTest::newRow("cut A above")
            << "Cut_1"
            << "200" << 127 << "Cut A set to 127: 200 lies outside 1 to 127.";
        QTest::newRow("cut B below") << "Cut_2"
                                     << "5" << 65 << "Cut B set to 65: 5 lies outside 65 to 191.";
        // Twenty nines are more than a 64-bit integer holds, so the box has to compare and quote
        // the number without overflowing.
        QTest::newRow("cut C far above")
            << "Cut_3"
            << "99999999999999999999" << 255
            << "Cut C set to 255: 99999999999999999999 lies outside 129 to 255.";
        // The minus sign has to be accepted while typing, although no value in this range has one,
        // or the box would read 4.
        QTest::newRow("cut C negative")
            << "Cut_3"
            << "-4" << 129 << "Cut C set to 129: -4 lies outside 129 to 255.";
        QTest::newRow("rows within") << "Frame_Rows"
                                     << "12" << 12 << "";
        QTest::newRow("rows above")
            << "Frame_Rows"
            << "20" << 16 << "Frame rows set to 16: 20 lies outside 1 to 16.";
        QTest::newRow("step above")
            << "Frame_Step_X"
            << "1000001" << 1000000
            << "Step across set to 1000000: 1000001 lies outside 0 to 1000000.";
    }

    void panelBoxesTakeTheWholeNumber() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(int, value);
        QFETCH(QString, status);
        Open();
        // The columns are set first because the limit on the rows depends on them.
        Type_Into("Frame_Columns", 16);
        auto* spin = Child<QSpinBox>(qPrintable(box));
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(spin->value(), value);
        QCOMPARE(spin->text(), QString::number(value));
        // A value within its range is taken in silence, so those rows expect an empty status line.
        QCOMPARE(form_->Status_Text(), status);
        // What the box shows is what the sprite is made with.
        const Conversion_Options& options = form_->State().Options;
        const Frame_Grid& grid = form_->State().Frames;
        // Finds the field behind the box by the box's name. A name not listed falls through to
        // step_x, so a row for another box needs a branch of its own.
        const int taken = box == "Cut_1"        ? options.Cuts[0]
                          : box == "Cut_2"      ? options.Cuts[1]
                          : box == "Cut_3"      ? options.Cuts[2]
                          : box == "Frame_Rows" ? grid.rows
                                                : grid.step_x;
        QCOMPARE(taken, value);
    }

    void refusedLabelIsToldInTheStatusLine() {
        Open();
        auto* label = Child<QLineEdit>("Label_Box");
        label->setFocus();
        label->selectAll();
        QTest::keyClicks(label, QStringLiteral("9lives"));
        QTest::keyClick(label, Qt::Key_Return);
        // The refused text does not stay in the box; it goes back to the label still in force, the
        // one the message names.
        QCOMPARE(label->text(), QStringLiteral("Sprite_pixdef"));
        QCOMPARE(form_->Status_Text(),
                 QStringLiteral("The label stays Sprite_pixdef: \"9lives\" is not a letter or _ "
                                "followed by letters, digits or _, at most 17 characters."));
    }

    void previewIsOfThePanelsFrame() {
        Open_Walk();
        const Sprite_Levels first = Shown_Levels();
        Click("Next_Frame");
        Click("Next_Frame");
        // The frames decode in the background; the caption says so until they are there.
        QTRY_COMPARE(Frame_Number(), QStringLiteral("Frame 3 of 4"));
        const Sprite_Levels third = Shown_Levels();
        // Guards the comparisons below: if the two frames looked alike, a preview stuck on frame 1
        // would pass them.
        QVERIFY(Levels_Of(third) != Levels_Of(first));
        // First the preview is asked for with Ctrl+P, then Create with Ctrl+S; after either one
        // the picture area has to show the panel's third frame.
        for (const bool create : {false, true}) {
            Focus_Toolbar();
            Key(create ? Qt::Key_S : Qt::Key_P, Qt::ControlModifier);
            QCOMPARE(Levels_Of(Preview_Levels()), Levels_Of(third));
        }
        // Create wrote every frame, the third as the panel shows it.
        const Sprite_File written = Parse_Sprite(Read_Bytes(In_Folder("walk.Sprite")));
        QCOMPARE(int(written.frames.size()), 4);
        // Frames count from 0 in the file and from 1 in the caption, so index 2 is frame 3.
        QCOMPARE(Levels_Of(written.frames[2]), Levels_Of(third));
        Focus_Toolbar();
        // The loop ended with Create, so the preview is asked for once more before its own message
        // is read.
        Key(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(form_->Status_Text(),
                 QStringLiteral("The preview shows frame 3 of 4; Create writes every frame."));
    }

    void newPictureStartsAtItsFirstFrame() {
        Open_Walk();
        Click("Next_Frame");
        Click("Next_Frame");
        // The frames decode in the background; the caption says so until they are there.
        QTRY_COMPARE(Frame_Number(), QStringLiteral("Frame 3 of 4"));
        const QString other = In_Folder("other.gif");
        QVERIFY(QFile::copy(QStringLiteral(TAVIMO_TEST_DATA
                                           "/testimages/good/gif/pygif/"
                                           "animation-multi-image-explicit-zero-delay.gif"),
                            other));
        QVERIFY(form_->Open_Picture(other));
        // The choice of the picture's own frames carries over to the new file without another
        // click; what starts again is the frame number.
        QVERIFY(form_->State().Gif_Frames);
        QVERIFY(Frame_Number().startsWith(QStringLiteral("Frame 1 of ")));
        // walk.gif has 4 frames, so another total shows that the caption counts the new file.
        QVERIFY(Frame_Number() != QStringLiteral("Frame 1 of 4"));
    }

    void laterActionsClearWhatWasDone_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("a stepper") << "Up2";
        QTest::newRow("a nudge") << "Right";
    }

    void laterActionsClearWhatWasDone() {
        QFETCH(QString, action);
        Open();
        Focus_Toolbar();
        Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(form_->Status_Text(), QStringLiteral("Wrote ") + Sprite_Path());
        // Looked at again, nothing changed: the message stands.
        Focus_Toolbar();
        Key(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(form_->Status_Text(), QStringLiteral("Wrote ") + Sprite_Path());
        // A nudge is an arrow key and a stepper a button found by its object name, so the two
        // kinds of row need different input.
        if (action == "Right")
            Key(Qt::Key_Right);
        else
            Click(qPrintable(action));
        QCOMPARE(form_->Status_Text(), QString());
    }

    void reloadFailureIsToldInTheStatusLine() {
        Open();
        // Overwrites the picture the window has open with bytes that are no image, so the reload
        // the window tries by itself fails.
        QVERIFY(Write_Bytes(In_Folder(QStringLiteral("picture.png")), "not a picture at all"));
        QTRY_VERIFY(form_->Status_Text().contains(QStringLiteral("changed on disk")));
        QVERIFY(form_->Status_Text().contains(QStringLiteral("picture.png")));
        // Message boxes may exist as hidden children; what matters is that none is on screen for a
        // failure the user did not ask for.
        for (const QMessageBox* box : form_->findChildren<QMessageBox*>())
            QVERIFY(!box->isVisible());
    }

    void startMessageIsCentredOnTheWindow() {
        // The window is built by hand because the failed load has to come before it is first
        // shown.
        form_ = std::make_unique<Main_Window>();
        form_->Use_Clock(clock_);
        // As a picture named at start that cannot be loaded, before the window has its size.
        QVERIFY(!form_->Open_Picture(In_Folder(QStringLiteral("missing.bmp"))));
        QVERIFY(Show_Maximized(*form_));
        const QList<QMessageBox*> boxes = form_->findChildren<QMessageBox*>();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.front()->isVisible());
        const QPoint window_middle = form_->mapToGlobal(form_->rect().center());
        const QPoint box_middle = boxes.front()->mapToGlobal(boxes.front()->rect().center());
        // Allows 4 pixels in all, across and down together, for rounding in the two centres: an
        // offset of 2 and 2 passes, 3 and 2 does not.
        QVERIFY2((window_middle - box_middle).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("window (%1, %2), message (%3, %4)")
                                .arg(window_middle.x())
                                .arg(window_middle.y())
                                .arg(box_middle.x())
                                .arg(box_middle.y())));
    }

    void wheelOverTheScrolledPanelLeavesItsBoxes() {
        Open();
        // Low enough that the panel scrolls.
        form_->showNormal();
        form_->resize(1024, 600);
        auto* scroll = Child<QScrollArea>("Panel_Scroll")->verticalScrollBar();
        // The layout settles some time after the resize; a maximum above 0 means that there is
        // something to scroll.
        QTRY_VERIFY(scroll->maximum() > 0);
        auto* cut = Child<QSpinBox>("Cut_1");
        auto* dither = Child<QComboBox>("Dither_Choice");
        Focus_Toolbar();
        // An angle delta of -120 is one notch of a usual wheel, turned down.
        const auto wheel_over = [](QWidget* target) {
            const QPointF at(target->rect().center());
            QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // As the pointer's wheel gives it, so that it goes on to the box's parents.
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            QApplication::instance()->notify(target, &wheel);
        };
        const int dither_index = dither->currentIndex();
        wheel_over(cut);
        wheel_over(dither);
        QCOMPARE(cut->value(), 64);
        QCOMPARE(dither->currentIndex(), dither_index);
        // Turning the wheel over a box must not hand it the focus either, or the next notch would
        // change its value.
        QVERIFY(!cut->hasFocus());
        // The boxes left the event alone, so it reached the scroll area and moved the panel.
        QVERIFY(scroll->value() > 0);
        // Focused, the box takes the wheel.
        cut->setFocus();
        QTRY_VERIFY(cut->hasFocus());
        wheel_over(cut);
        // One notch down takes one from the cut: 64 becomes 63.
        QCOMPARE(cut->value(), 63);
    }

    void emptyViewSaysHowToGetAPicture() {
        Open_Form({.activate = true});
        auto* hint = Child<QLabel>("Empty_View_Hint");
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("Load Image or drop a picture here"));
        // Geometry is relative to the parent, so being equal to the view's rectangle means that
        // the hint starts at 0, 0 and covers the view.
        QCOMPARE(hint->geometry(), Child("Picture_View")->rect());
        QVERIFY(form_->Open_Picture(In_Folder(QStringLiteral("missing.bmp"))) == false);
        // A load that fails leaves the view empty, so the hint has to stay until a picture is
        // really there.
        QVERIFY(hint->isVisible());
        QVERIFY(Write_Picture(In_Folder(QStringLiteral("ship.bmp")), 64, 48, Qt::gray));
        QVERIFY(form_->Open_Picture(In_Folder(QStringLiteral("ship.bmp"))));
        QVERIFY(!hint->isVisible());
    }

    void foldedPanelIsANarrowStrip() {
        Open_Form({.activate = true});
        Click("Panel_Toggle");
        QVERIFY(!form_->Panel().Panel_Shown());
        QWidget* toggle = Child("Panel_Toggle");
        // A button at the top of the strip, not a bar down the window's whole height.
        QVERIFY(toggle->height() * 4 < Child("Panel_Scroll")->height());
        // Both tops are mapped to the window before they are compared, since a widget's own y
        // counts from its parent; the button starts 2 pixels below the strip's top.
        QCOMPARE(toggle->mapTo(form_.get(), QPoint(0, 0)).y(),
                 Child("Panel_Scroll")->mapTo(form_.get(), QPoint(0, 0)).y() + 2);
    }

    void closedWhileALabelIsTyped() {
        Open();
        auto* label = Child<QLineEdit>("Label_Box");
        label->setFocus();
        QTest::keyClicks(label, QStringLiteral("ship"));
        // Makes sure that the label is still waiting to be taken when the window goes.
        QVERIFY(label->isModified());
        // Closing takes the focus from the box, which must not take the label into a window
        // half gone.
        form_.reset();
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the class.
QTEST_MAIN(Shown_Settings_Test)
#include "shown_settings_test.moc"
