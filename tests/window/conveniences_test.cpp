// The window's conveniences as a user meets them: values typed into the boxes, steppers held
// down, the shortcuts, files dropped on the window, the status message and the settings kept
// from one start to the next (always in a temporary folder, never the user's own).

#include "window_test_support.h"

#include "window/main_window.h"
#include "window/settings.h"
#include "workspace/track_frame.h"

#include "host/clock.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdio>

// Drives the main window the way a user does, by typed keys, mouse presses, shortcuts and drops,
// then reads the result back from the widgets, from form_'s editor state and from pixels of its
// drawing surface. Qt Test runs init() and cleanup() around every test function and around every
// row of a _data() table, and each test opens its own window before it touches a control. Files go
// into the fixture's folder, and what a test keeps between starts goes through the QSettings
// handed to Open_Form(). main() must redirect the configuration folders before the application
// object exists, because one test opens the program's real settings store.
class Conveniences_Test : public Window_Test_Fixture {
    Q_OBJECT

private:
    // Hides the fixture's function of the same name so that the window is activated every time.
    // The tests wait on QApplication::focusWidget(), which names a widget only while one of the
    // application's windows is active.
    void Open_Form(QSettings* store = nullptr) {
        Window_Test_Fixture::Open_Form({.settings = store, .activate = true});
    }

    // Needs form_ to be open already. The picture is one even grey, so a pixel read anywhere
    // inside the area has one expected value, and its 320 by 240 size is what later checks of the
    // picture area compare with.
    void Open_Ship() {
        QVERIFY(Write_Picture(In_Folder("ship.bmp"), 320, 240, QColor(200, 200, 200)));
        QVERIFY(form_->Open_Picture(In_Folder("ship.bmp")));
    }

    QString Text_Of(const char* box) const { return Child<QLineEdit>(box)->text(); }
    // Asks isHidden() and not isVisible(): the answer is about the widget's own show or hide
    // state, whatever its parents are doing.
    bool Shown(const char* name) const { return !Child(name)->isHidden(); }

    /// The middle ring's pixel just right of the area, half way down, where the status
    /// message never lies, on the area's top row; the ring's colour where that lies past the
    /// window's edge.
    Colour Right_Ring_Pixel() const {
        const Editor_State& s = form_->State();
        const View_Transform& view = form_->Surface().Clean_Scene().view;
        // The area spans width * scale picture pixels, so left plus that product is the first
        // column past it, and one more window pixel lands on the middle ring. At width 48 and
        // scale 20 that is 960 picture pixels to the right of left.
        const int x = view.Window_X(s.Sprite.left + s.Sprite.width * s.Sprite.scale) + 1;
        const int y = view.Window_Y(s.Sprite.top);
        // Large scales can push the right edge out of the window, where there is no pixel to read.
        // The expected ring colour is then computed from the state, so callers can compare in both
        // cases.
        if (x >= form_->Surface().Width())
            return Frame_Ring_Colour(s, 2);
        return form_->Surface().Read_Pixel(x, y);
    }

private slots:
    void init() { Set_Up(); }
    void cleanup() { Tear_Down(); }

    // Each row types one text into one box and gives the three settings and the complete status
    // message expected afterwards. All rows start from 48, 48 and 1, so the two columns that do
    // not belong to the box also show that nothing else moved. An empty status means the value was
    // taken exactly as typed.
    void typedValues_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("by_tab");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("status");

        QTest::newRow("width valid") << "Text1"
                                     << "64" << false << 64 << 48 << 1 << "";
        QTest::newRow("width with blanks") << "Text1"
                                           << " 32 " << false << 32 << 48 << 1 << "";
        // 51 / 8 is 6.375, so the nearest multiple is 6 * 8 = 48, the width the box had before;
        // the message is what shows the entry was handled.
        QTest::newRow("width rounded down")
            << "Text1"
            << "51" << false << 48 << 48 << 1 << "Width set to 48: 51 is not a multiple of 8.";
        // 52 lies exactly between 48 and 56, so this row fixes that a half goes up.
        QTest::newRow("width rounded up")
            << "Text1"
            << "52" << false << 56 << 48 << 1 << "Width set to 56: 52 is not a multiple of 8.";
        // An entry outside the range goes to the nearer end and gets the range message, not the
        // one about multiples of 8, although 500 is no multiple of 8 either.
        QTest::newRow("width above the range")
            << "Text1"
            << "500" << false << 128 << 48 << 1 << "Width set to 128: 500 lies outside 8 to 128.";
        QTest::newRow("width below the range")
            << "Text1"
            << "0" << false << 8 << 48 << 1 << "Width set to 8: 0 lies outside 8 to 128.";
        // Too big for a 32-bit int. It must still count as a number above the range, with its
        // digits repeated unchanged in the message, and not as text that cannot be read.
        QTest::newRow("width far too large")
            << "Text1"
            << "99999999999999999" << false << 128 << 48 << 1
            << "Width set to 128: 99999999999999999 lies outside 8 to 128.";
        // Text that is no number keeps the old setting, unlike a number out of range, which is
        // moved to the nearest allowed one.
        QTest::newRow("width letters")
            << "Text1"
            << "abc" << false << 48 << 48 << 1
            << "Width stays as it was: \"abc\" is not a whole number from 8 to 128 in steps of 8.";
        QTest::newRow("height valid") << "Text2"
                                      << "96" << false << 48 << 96 << 1 << "";
        // The only accepted value in the table that is committed with Tab. 30 is also no multiple
        // of 8, so it shows that heights move in steps of 1.
        QTest::newRow("height taken on leaving") << "Text2"
                                                 << "30" << true << 48 << 30 << 1 << "";
        QTest::newRow("height negative")
            << "Text2"
            << "-3" << false << 48 << 1 << 1 << "Height set to 1: -3 lies outside 1 to 96.";
        // With no text to quote, the message says "nothing" where the other rows show the entry in
        // quotes.
        QTest::newRow("height empty")
            << "Text2"
            << "" << false << 48 << 48 << 1
            << "Height stays as it was: nothing is not a whole number from 1 to 96.";
        QTest::newRow("scale valid") << "Text3"
                                     << "20" << false << 48 << 48 << 20 << "";
        QTest::newRow("scale above the range")
            << "Text3"
            << "21" << false << 48 << 48 << 20 << "Scale set to 20: 21 lies outside 1 to 20.";
        // A fraction is refused as a whole: it is neither cut to 1 nor rounded to 2.
        QTest::newRow("scale with a fraction")
            << "Text3"
            << "1.5" << true << 48 << 48 << 1
            << "Scale stays as it was: \"1.5\" is not a whole number from 1 to 20.";
    }

    void typedValues() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, by_tab);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, scale);
        QFETCH(QString, status);
        Open_Form();
        Open_Ship();
        // A reference, so the checks after the key press see the changed settings. left and top
        // are copied as plain numbers just below, because they must keep the position from before
        // the typing.
        const Editor_State& state = form_->State();
        const int left = state.Sprite.left;
        const int top = state.Sprite.top;
        auto* edit = Child<QLineEdit>(qPrintable(box));
        edit->setFocus();
        // Focus may arrive only after the event loop has run, so this polls for it. Keys sent
        // earlier could reach the box before it has the focus, and leaving it with Tab would then
        // mean nothing.
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        edit->selectAll();
        // Clears the box explicitly. In the "height empty" row keyClicks() sends no key at all,
        // and without this the old 48 would still stand there.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
        // Typing alone sets nothing.
        QCOMPARE(state.Sprite.width, 48);
        QCOMPARE(state.Sprite.scale, 1);

        // The two ways to commit an entry: Return inside the box, or Tab, which moves the focus
        // away from it.
        Key(by_tab ? Qt::Key_Tab : Qt::Key_Return);

        QCOMPARE(state.Sprite.width, width);
        QCOMPARE(state.Sprite.height, height);
        QCOMPARE(state.Sprite.scale, scale);
        // Every box shows its setting, and the frame was not nudged by the typing.
        QCOMPARE(Text_Of("Text1"), QString::number(width));
        QCOMPARE(Text_Of("Text2"), QString::number(height));
        QCOMPARE(Text_Of("Text3"), QString::number(scale));
        QCOMPARE(state.Sprite.left, left);
        QCOMPARE(state.Sprite.top, top);
        QCOMPARE(form_->Status_Text(), status);
        // The label is visible exactly when there is something to say; an empty message must hide
        // it, not leave a blank strip.
        QCOMPARE(Child<QLabel>("Status_Message")->isVisible(), !status.isEmpty());
        // The frame surrounds the new size at once.
        QCOMPARE(Right_Ring_Pixel(), Make_Colour(255, 0, 0));
        // The left side is measured like the right one: left - 1 is the innermost ring's column
        // and left - 2 the middle ring's, which is red.
        const View_Transform& view = form_->Surface().Clean_Scene().view;
        QCOMPARE(form_->Surface().Read_Pixel(view.Window_X(left) - 2, view.Window_Y(top)),
                 Make_Colour(255, 0, 0));
    }

    // 51 becomes 48 and leaves a note; 64 is then taken as typed and must remove it, both from the
    // text and from view.
    void valueTakenAsTypedClearsAnEarlierNote() {
        Open_Form();
        auto* edit = Child<QLineEdit>("Text1");
        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        for (const char* typed : {"51", "64"}) {
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            QTest::keyClick(edit, Qt::Key_Return);
        }
        QCOMPARE(form_->State().Sprite.width, 64);
        QCOMPARE(form_->Status_Text(), QString());
        QVERIFY(!Child<QLabel>("Status_Message")->isVisible());
    }

    // Follows a rounded entry through to the written file: the size in ship.Sprite must be the
    // corrected 24 and not the typed 20. 20 / 8 is 2.5, and the half goes up to 3 * 8.
    void typedValueSetsTheFileSize() {
        Open_Form();
        Open_Ship();
        auto* edit = Child<QLineEdit>("Text1");
        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        edit->selectAll();
        QTest::keyClicks(edit, "20");
        QTest::keyClick(edit, Qt::Key_Return);
        Key(Qt::Key_P, Qt::ControlModifier);
        Key(Qt::Key_S, Qt::ControlModifier);
        const QList<QByteArray> lines = Read_Bytes(In_Folder("ship.Sprite")).split('\n');
        // Guards the index below: lines[6] is the file's seventh line, and a shorter file should
        // fail here and not read past the list. Splitting at '\n' leaves any '\r' at the line's
        // end, which contains() does not mind.
        QVERIFY(lines.size() > 7);
        // 20 rounds to 24.
        QVERIFY2(lines[6].contains("X= 24 Y= 48"), lines[6].constData());
    }

    // The digits must end up as text in the box that has the focus and leave the frame's position
    // alone.
    void typedDigitsDoNotNudge() {
        Open_Form();
        Open_Ship();
        const int left = form_->State().Sprite.left;
        const int top = form_->State().Sprite.top;
        auto* edit = Child<QLineEdit>("Text2");
        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        edit->selectAll();
        for (const Qt::Key key : {Qt::Key_8, Qt::Key_2, Qt::Key_4, Qt::Key_6})
            QTest::keyClick(edit, key);
        // All four digits stay although 8246 is far above the largest height of 96, because an
        // entry is checked only when it is committed and no Return or Tab was sent.
        QCOMPARE(edit->text(), QStringLiteral("8246"));
        QCOMPARE(form_->State().Sprite.left, left);
        QCOMPARE(form_->State().Sprite.top, top);
    }

    // Covers a rising and a falling stepper, and both step sizes, 1 and 8. The start values are
    // the ones a new window shows.
    void heldStepperRepeats_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("step");
        QTest::newRow("height up") << "Up2"
                                   << "Text2" << 48 << 1;
        QTest::newRow("width down") << "Down1"
                                    << "Text1" << 48 << -8;
        QTest::newRow("scale up") << "Up3"
                                  << "Text3" << 1 << 1;
    }

    void heldStepperRepeats() {
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(int, start);
        QFETCH(int, step);
        Open_Form();
        auto* stepper = Child<QPushButton>(qPrintable(button));
        auto* edit = Child<QLineEdit>(qPrintable(box));
        // Only pressed here, with the release further down. The polling that follows keeps the
        // event loop running, which the button's repeat timer needs in order to fire.
        QTest::mousePress(stepper, Qt::LeftButton);
        // More than one step while the button is held.
        QTRY_VERIFY((edit->text().toInt() - start) * step >= 3 * step * step);
        QTest::mouseRelease(stepper, Qt::LeftButton);
        // Read straight after the release and before any waiting, so that a repeat still running
        // would show up as a difference.
        const QString released = edit->text();
        // Released, it stops: a few repeat intervals later the value is where it was.
        QTest::qWait(3 * stepper->autoRepeatInterval());
        QCOMPARE(edit->text(), released);
    }

    void shortcuts() {
        Open_Form();
        // Before a picture, Ctrl+P and Ctrl+S do nothing.
        Key(Qt::Key_P, Qt::ControlModifier);
        Key(Qt::Key_S, Qt::ControlModifier);
        // A hidden Create_Sprite stands for "no preview yet" throughout this test; a preview
        // brings it into view.
        QVERIFY(!Shown("Create_Sprite"));

        // The same shortcut opens and closes the browser, so both the widgets and the
        // Browser_Shown flag are checked after each press.
        Key(Qt::Key_O, Qt::ControlModifier);
        QVERIFY(Shown("Dir1"));
        QVERIFY(Shown("File1"));
        QVERIFY(form_->State().Browser_Shown);
        Key(Qt::Key_O, Qt::ControlModifier);
        QVERIFY(!Shown("File1"));
        QVERIFY(!form_->State().Browser_Shown);

        Open_Ship();
        // Ctrl+S before a preview previews and writes in one step, and says so.
        QVERIFY(!Shown("Create_Sprite"));
        Key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFile::exists(In_Folder("ship.Sprite")));
        QCOMPARE(form_->Status_Text(), QStringLiteral("Wrote ") + In_Folder("ship.Sprite"));
        {
            const View_Transform& view = form_->Surface().Clean_Scene().view;
            // Three pixels in from the corner lies inside the area, clear of the frame around it.
            // Reading 192 where the picture holds 200 proves that the preview was really painted.
            QCOMPARE(form_->Surface().Read_Pixel(view.Window_X(form_->State().Sprite.left + 3),
                                                 view.Window_Y(form_->State().Sprite.top + 3)),
                     Grey(192));
        }
        // Without removing the first file, the existence check at the end would pass even if the
        // second Ctrl+S wrote nothing.
        QVERIFY(QFile::remove(In_Folder("ship.Sprite")));
        Key(Qt::Key_P, Qt::ControlModifier);
        QVERIFY(Shown("Create_Sprite"));
        // The area is painted in the sprite's greys: light grey 200 is level 3, grey 192.
        const View_Transform& view = form_->Surface().Clean_Scene().view;
        QCOMPARE(form_->Surface().Read_Pixel(view.Window_X(form_->State().Sprite.left + 3),
                                             view.Window_Y(form_->State().Sprite.top + 3)),
                 Grey(192));
        Key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFile::exists(In_Folder("ship.Sprite")));
        QCOMPARE(form_->Status_Text(), QStringLiteral("Wrote ") + In_Folder("ship.Sprite"));
    }

    // Return is tried on one button and the keypad's Enter on another, and the effect is checked,
    // not just the click: the preview appears, and one step takes the height from 48 to 49.
    void enterPressesTheFocusedButton() {
        Open_Form();
        Open_Ship();
        auto* preview = Child<QPushButton>("Preview_Sprite");
        preview->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), preview);
        Key(Qt::Key_Return);
        QVERIFY(Shown("Create_Sprite"));
        auto* up = Child<QPushButton>("Up2");
        up->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), up);
        Key(Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(Text_Of("Text2"), QStringLiteral("49"));
        // Ends the window inside the test; cleanup() still runs afterwards and then meets an empty
        // form_.
        form_.reset();
    }

    // Every button of the window, the panel's among them, takes Enter as a click while it has
    // the focus; with Shift or Ctrl held Enter clicks none of them.
    void enterClicksEveryButton_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        // The exact number of clicked signals expected from one key press, so a button that reacts
        // twice fails as well as one that does not react.
        QTest::addColumn<int>("clicks");
        QTest::newRow("return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1;
        // The keypad's Enter arrives with KeypadModifier set, so a test for "no modifiers at all"
        // in the key handling would wrongly turn it away.
        QTest::newRow("keypad enter")
            << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1;
        QTest::newRow("shift return")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0;
        QTest::newRow("alt return")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier) << 0;
    }

    void enterClicksEveryButton() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, clicks);
        Open_Form();
        Open_Ship();
        // A sheet of two frames shows the playback's buttons.
        Child<QSpinBox>("Frame_Columns")->setValue(2);
        QTRY_VERIFY(Shown("Next_Frame"));
        int tried = 0;
        // The list is taken once, but visibility is looked at when each button's turn comes, since
        // an earlier click may have shown or hidden others. Buttons that are hidden, disabled or
        // unable to take the focus are passed over.
        for (QPushButton* button : form_->findChildren<QPushButton*>()) {
            // EXIT ends the program.
            if (button->objectName() == QStringLiteral("EX1T") || !button->isVisible() ||
                !button->isEnabled() || button->focusPolicy() == Qt::NoFocus)
                continue;
            button->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), button);
            // Created after the focus has settled and new for each button, so it counts only what
            // this key press causes.
            QSignalSpy clicked(button, &QPushButton::clicked);
            Key(Qt::Key(key), modifiers);
            QVERIFY2(clicked.count() == clicks, qPrintable(button->objectName()));
            // The browser and the panel's parts come back as they were, so that the buttons
            // they hide are tried too.
            const QString name = button->objectName();
            // These three switch parts of the window on and off, so a second click undoes the
            // first. In the rows that expect no click nothing was switched, and an extra click
            // would itself hide buttons. The count has been checked by now, so this click does not
            // disturb it.
            if (clicks > 0 &&
                (name == QStringLiteral("Load_Image") || name == QStringLiteral("Panel_Toggle") ||
                 name == QStringLiteral("Recipe_Toggle")))
                button->click();
            ++tried;
        }
        // The toolbar's, the panel's fold, its sliders' resets, the playback's and the
        // recipe row's.
        QVERIFY(tried >= 16);
    }

    void createSaysWhereTheFileWent() {
        Open_Form();
        Open_Ship();
        Click("Preview_Sprite");
        Click("Create_Sprite");
        QCOMPARE(form_->Status_Text(), QStringLiteral("Wrote ") + In_Folder("ship.Sprite"));
        QVERIFY(Child<QLabel>("Status_Message")->isVisible());
        QVERIFY(form_->Last_Failure().isEmpty());
        // The message stands in the status line, below the browser's lists and the view.
        Key(Qt::Key_O, Qt::ControlModifier);
        auto* message = Child<QLabel>("Status_Message");
        // Maps the label into the window's coordinates so that it can be compared with widgets
        // that have other parents. It is taken while the browser is open, because the lists must
        // be on show for the comparison with File1 to mean anything.
        const QRect on_window(message->mapTo(form_.get(), QPoint(0, 0)), message->size());
        QWidget* file1 = Child("File1");
        QVERIFY(on_window.top() > file1->mapTo(form_.get(), QPoint(0, file1->height() - 1)).y());
        QVERIFY(on_window.top() > Child("Picture_View")->geometry().bottom());
        // QRect::bottom() is top + height - 1, so the last row of a window is height() - 1.
        // Equality means the message touches the window's lower edge.
        QCOMPARE(on_window.bottom(), form_->height() - 1);
        Key(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(on_window.left(), 0);

        // A failed write gives the message box and no "Wrote".
        QVERIFY(QFile::remove(In_Folder("ship.Sprite")));
        // A folder with the output's name makes the write fail on every platform, without relying
        // on file permissions, which an administrator's account could override.
        QVERIFY(QDir(folder_->path()).mkdir(QStringLiteral("ship.Sprite")));
        Click("Preview_Sprite");
        Click("Create_Sprite");
        QVERIFY2(form_->Last_Failure().contains(QStringLiteral("ship.Sprite")),
                 qPrintable(form_->Last_Failure()));
        QVERIFY(!form_->findChildren<QMessageBox*>().isEmpty());
        // The success message from the first write must not still be standing after the failed
        // one.
        QVERIFY(!form_->Status_Text().startsWith(QStringLiteral("Wrote")));
        Close_Messages();
    }

#ifndef Q_OS_WIN
    // A link that names a file is POSIX's (QFile::link makes a shortcut on Windows).
    void createThroughALinkNamesTheFileItReplaced() {
        Open_Form();
        QVERIFY(QDir(folder_->path()).mkdir(QStringLiteral("art")));
        QVERIFY(Write_Picture(In_Folder("art/ship.bmp"), 320, 240, QColor(200, 200, 200)));
        {
            // The inner block closes the file, and so writes its bytes out, before the link is
            // made and followed.
            QFile victim(In_Folder("victim.txt"));
            QVERIFY(victim.open(QIODevice::WriteOnly));
            victim.write("notes\n");
        }
        // A relative target is resolved from the folder the link lies in, so "../victim.txt" seen
        // from art is the file just written.
        QVERIFY(QFile::link(QStringLiteral("../victim.txt"), In_Folder("art/ship.Sprite")));
        QVERIFY(form_->Open_Picture(In_Folder("art/ship.bmp")));
        Click("Preview_Sprite");
        Click("Create_Sprite");
        // The link is followed, as users rely on, and the message says which file that was.
        QVERIFY(Read_Bytes(In_Folder("victim.txt")).startsWith("' Tavimo v1.0\r\n"));
        // The link must survive: writing goes through it to its target and does not put a plain
        // file in its place.
        QVERIFY(QFileInfo(In_Folder("art/ship.Sprite")).isSymLink());
        // The canonical path also resolves links in the temporary folder's own path, so the
        // comparison holds where that folder is itself reached through one.
        const QString victim = QFileInfo(In_Folder("victim.txt")).canonicalFilePath();
        QCOMPARE(form_->Status_Text(), QStringLiteral("Wrote ") + In_Folder("art/ship.Sprite") +
                                           QStringLiteral(" (the file ") + victim +
                                           QStringLiteral(")"));
    }
#endif

    void everyControlHasATooltip() {
        Open_Form();
        for (const char* name :
             {"EX1T", "Load_Image", "Text1", "Up1", "Down1", "Text2", "Up2", "Down2", "Text3",
              "Up3", "Down3", "Preview_Sprite", "Create_Sprite", "Drive1", "Dir1", "File1"})
            QVERIFY2(!Child(name)->toolTip().isEmpty(), name);
    }

    // The picture lies in a subfolder so that the drop has to change the current folder as well as
    // load the file.
    void droppedPictureLoads() {
        Open_Form();
        QVERIFY(QDir(folder_->path()).mkdir(QStringLiteral("art")));
        QVERIFY(Write_Picture(In_Folder("art/boat.bmp"), 100, 80, Qt::white));
        QVERIFY(Drop(In_Folder("art/boat.bmp")));
        QVERIFY(form_->State().Picture_Loaded);
        // Image_Path holds the path as encoded bytes, so it is decoded with Qt's file name rules
        // before it is compared.
        QCOMPARE(QFile::decodeName(form_->State().Image_Path.c_str()), In_Folder("art/boat.bmp"));
        QCOMPARE(form_->Surface().Clean_Scene().picture_area.width, 100);
        QCOMPARE(form_->Current_Folder(), In_Folder("art"));
        QVERIFY(form_->Last_Failure().isEmpty());
    }

    void droppedFileThatIsNoPictureChangesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << "notes.txt" << QByteArray("just some words\n");
        QTest::newRow("text named as a picture") << "fake.png" << QByteArray("not a PNG at all");
    }

    // A failed load must leave everything as it was: path, frame position, current folder and the
    // displayed picture. The bad file lies in another folder than ship.bmp, or an unwanted change
    // of folder would go unnoticed.
    void droppedFileThatIsNoPictureChangesNothing() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        Open_Form();
        Open_Ship();
        QVERIFY(QDir(folder_->path()).mkdir(QStringLiteral("other")));
        QVERIFY(Write_Bytes(In_Folder("other/" + name), bytes));
        // Copies taken before the drop; a reference into the state would be compared with itself.
        const std::string image = form_->State().Image_Path;
        const int left = form_->State().Sprite.left;
        const QString folder = form_->Current_Folder();

        // The drop itself is accepted, since the contents turn out to be unusable only on loading;
        // the refusal is reported through Last_Failure().
        QVERIFY(Drop(In_Folder("other/" + name)));

        QVERIFY2(form_->Last_Failure().contains(name), qPrintable(form_->Last_Failure()));
        QCOMPARE(form_->State().Image_Path, image);
        QCOMPARE(form_->State().Sprite.left, left);
        QCOMPARE(form_->Current_Folder(), folder);
        QCOMPARE(form_->Surface().Clean_Scene().picture_area.width, 320);
        Close_Messages();
    }

    void droppedSpriteFileIsNoPicture() {
        Open_Form();
        Open_Ship();
        // Cut short after its first line: shown in the sprite panel it cannot be, and the
        // picture stays as it was.
        QVERIFY(Write_Bytes(In_Folder("old.Sprite"), "' Tavimo v1.0\r\n"));
        const std::string image = form_->State().Image_Path;
        QVERIFY(Drop(In_Folder("old.Sprite")));
        QCOMPARE(form_->State().Image_Path, image);
        QVERIFY2(form_->Last_Failure().contains(QStringLiteral("old.Sprite")),
                 qPrintable(form_->Last_Failure()));
        // For a sprite file the report must say at which line reading failed, in addition to
        // naming the file.
        QVERIFY2(form_->Last_Failure().contains(QStringLiteral("line ")),
                 qPrintable(form_->Last_Failure()));
        Close_Messages();
    }

    void dropOfSeveralFilesIsRefused() {
        Open_Form();
        QMimeData data;
        data.setUrls(
            {QUrl::fromLocalFile(In_Folder("a.bmp")), QUrl::fromLocalFile(In_Folder("b.bmp"))});
        // The event keeps only a pointer to data, which therefore has to outlive it. Refusal is
        // expected already as the drag enters the window, before anything is let go.
        QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(form_.get(), &enter);
        QVERIFY(!enter.isAccepted());
    }

    // Three starts share one settings file: the first changes the values, the second reads them
    // back, and the third finds the remembered folder deleted.
    void settingsLastToTheNextStart() {
        QTemporaryDir store_folder;
        QVERIFY(store_folder.isValid());
        const QString file = QDir(store_folder.path()).filePath(QStringLiteral("tavimo.conf"));
        QVERIFY(QDir(folder_->path()).mkdir(QStringLiteral("art")));
        {
            // Each start has its own QSettings in its own block. Its destructor writes pending
            // changes to the file, so the next block finds them there.
            QSettings store(file, QSettings::IniFormat);
            Open_Form(&store);
            // The first start: today's values and the working folder.
            QCOMPARE(Text_Of("Text1"), QStringLiteral("48"));
            QCOMPARE(Text_Of("Text2"), QStringLiteral("48"));
            QCOMPARE(Text_Of("Text3"), QStringLiteral("1"));
            QCOMPARE(form_->Current_Folder(), QDir::toNativeSeparators(folder_->path()));

            Click("Load_Image");
            auto* folders = Child<QListWidget>("Dir1");
            const QList<QListWidgetItem*> art = folders->findItems("art", Qt::MatchExactly);
            QCOMPARE(art.size(), 1);
            // visualItemRect() is given in the viewport's coordinates, so the click goes to the
            // viewport and not to the list widget around it. A single click is enough to enter the
            // folder.
            QTest::mouseClick(folders->viewport(), Qt::LeftButton, {},
                              folders->visualItemRect(art.front()).center());
            QCOMPARE(form_->Current_Folder(), In_Folder("art"));
            Click("Load_Image");
            // One press of each stepper moves its value by one step: the width goes from 48 to 56
            // here, and the two presses of Up3 below take the scale from 1 to 3. The height is
            // typed instead, so both ways of entry are stored.
            Click("Up1");
            auto* height = Child<QLineEdit>("Text2");
            height->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), height);
            height->selectAll();
            QTest::keyClicks(height, "30");
            QTest::keyClick(height, Qt::Key_Return);
            Click("Up3");
            Click("Up3");
            // form_ was given only the address of store, so the window is ended first, while store
            // still exists.
            form_.reset();
        }
        {
            QSettings store(file, QSettings::IniFormat);
            Open_Form(&store);
            QCOMPARE(Text_Of("Text1"), QStringLiteral("56"));
            QCOMPARE(Text_Of("Text2"), QStringLiteral("30"));
            QCOMPARE(Text_Of("Text3"), QStringLiteral("3"));
            QCOMPARE(form_->State().Sprite.scale, 3);
            QCOMPARE(form_->Current_Folder(), In_Folder("art"));
            form_.reset();
        }
        // A folder that is gone falls back to the working folder; the sizes stay.
        QVERIFY(QDir(In_Folder("art")).removeRecursively());
        {
            QSettings store(file, QSettings::IniFormat);
            Open_Form(&store);
            QCOMPARE(form_->Current_Folder(), QDir::toNativeSeparators(folder_->path()));
            QCOMPARE(Text_Of("Text1"), QStringLiteral("56"));
            form_.reset();
        }
    }

    void storedValuesAreHeldToTheirRanges() {
        QTemporaryDir store_folder;
        QVERIFY(store_folder.isValid());
        const QString file = QDir(store_folder.path()).filePath(QStringLiteral("tavimo.conf"));
        // One entry for each kind of bad value: 1000 is above the range and becomes 128, "abc" is
        // no number and gives the default 48, and 0 is below the range and becomes 1.
        QVERIFY(Write_Bytes(file, "[sprite]\nwidth=1000\nheight=abc\nscale=0\n"));
        QSettings store(file, QSettings::IniFormat);
        Open_Form(&store);
        QCOMPARE(Text_Of("Text1"), QStringLiteral("128"));
        QCOMPARE(Text_Of("Text2"), QStringLiteral("48"));
        QCOMPARE(Text_Of("Text3"), QStringLiteral("1"));
    }

    void programSettingsLieUnderTheConfigurationFolder() {
        // The program's own store, as tavimo opens it, under this run's configuration folder
        // (%APPDATA% on Windows): an INI file, not the registry.
        const QString config = qEnvironmentVariable(Settings_Folder_Variable());
        QVERIFY(!config.isEmpty());
        // QSettings::fileName() uses forward slashes on every platform, so the folder from the
        // environment is brought to that form before the two are compared.
        const QString file =
            QDir::fromNativeSeparators(config) + QStringLiteral("/Tavimo/") + Settings_File_Name();
        // Holds because main() makes a new home for each run and the other tests pass a store of
        // their own or none. A test that writes to the program's own store earlier in the run
        // would break this.
        QVERIFY(!QFileInfo::exists(file));
        {
            const Settings_Store store = Open_Settings_Store();
            QVERIFY(store.note.isEmpty());
            QCOMPARE(store.settings->fileName(), file);
            Open_Form(store.settings.get());
            Click("Up2");
            form_.reset();
            // Forces the changes out to disk and, by coming after the window's end, includes
            // whatever was set up to then. The file is read as raw bytes just below.
            store.settings->sync();
        }
        QVERIFY(Read_Bytes(file).contains("[sprite]"));
        // 48 plus the single step made by Up2.
        QVERIFY(Read_Bytes(file).contains("height=49"));
        // The next start reads it back.
        const Settings_Store again = Open_Settings_Store();
        Open_Form(again.settings.get());
        QCOMPARE(Text_Of("Text2"), QStringLiteral("49"));
    }
};

// The order matters: the temporary home, then the environment, then QApplication, then the test
// object. home is declared first and so destroyed last, which keeps the folder in place until the
// application and the test are gone.
int main(int argc, char* argv[]) {
    // Settings and anything else kept for the user go to a folder of this run, never the
    // user's own; set before Qt reads them.
    QTemporaryDir home;
    // Without a folder of its own the run stops before any test, because the settings would
    // otherwise go to the user's real ones.
    if (!home.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));
    // XDG_CONFIG_HOME and APPDATA name the same folder, so the configuration lands in one place
    // under home whichever of the two the platform reads.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir(home.path()).filePath("config")));
    qputenv("APPDATA", QFile::encodeName(QDir(home.path()).filePath("config")));
    QApplication app(argc, argv);
    Conveniences_Test test;
    // qExec() returns the number of failed tests, so the exit code is 0 only when all of them
    // passed.
    return QTest::qExec(&test, argc, argv);
}

#include "conveniences_test.moc"
