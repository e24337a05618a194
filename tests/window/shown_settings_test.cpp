// What a sprite file is made of is what the window shows when Create is asked for, and still
// shows afterwards: a stepper held down stops at Create, and values typed and not yet taken
// are taken first.

#include "window_test_support.h"

#include "window/main_window.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

class Shown_Settings_Test : public Window_Test_Fixture {
    Q_OBJECT

    QString Sprite_Path() const { return In_Folder(QStringLiteral("picture.Sprite")); }

    void Open() {
        Open_With_Picture(
            Painted_Image(200, 150,
                          [](int x, int y) { return QColor((x * 5) % 256, (y * 3) % 256, 90); }),
            {.activate = true});
    }

private slots:
    void init() { Set_Up(); }
    void cleanup() { Tear_Down(); }

    void heldStepperStopsAtCreate() {
        Open();
        auto* stepper = Child<QPushButton>("Down2");
        auto* box = Child<QLineEdit>("Text2");
        const int start = form_->State().Sprite_Height;
        // Quick repeats, so that many fall between the press and Create and after it.
        stepper->setAutoRepeatDelay(1);
        stepper->setAutoRepeatInterval(1);
        QTest::mousePress(stepper, Qt::LeftButton);
        QTRY_VERIFY(form_->State().Sprite_Height <= start - 2);
        // Ctrl+S while the stepper is still held down.
        Key(Qt::Key_S, Qt::ControlModifier);
        const Sprite_File written = Parse_Sprite(Read_Bytes(Sprite_Path()));
        // Many repeat intervals later the window still shows the height written.
        QTest::qWait(50);
        QCOMPARE(box->text(), QString::number(written.levels.height));
        QCOMPARE(form_->State().Sprite_Height, written.levels.height);
        QCOMPARE(form_->Status_Text(), QStringLiteral("Wrote ") + Sprite_Path());
        QVERIFY(!stepper->isDown());
        // The hold's release steps no more.
        QTest::mouseRelease(stepper, Qt::LeftButton);
        QCOMPARE(box->text(), QString::number(written.levels.height));
    }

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
        QCOMPARE(form_->State().Sprite_Height, 48);
        QCOMPARE(QString::fromStdString(form_->State().Options.Label),
                 QStringLiteral("Sprite_pixdef"));
        Click("Preview_Sprite");
        auto* edit = Child<QLineEdit>(qPrintable(box));
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        if (by_key) {
            // From the box itself: the focus is where the text was typed.
            edit->setFocus();
            Key(Qt::Key_S, Qt::ControlModifier);
        } else {
            Child<QPushButton>("Create_Sprite")->click();
        }
        const Sprite_File written = Parse_Sprite(Read_Bytes(Sprite_Path()));
        QCOMPARE(written.levels.height, height);
        QCOMPARE(QString::fromStdString(written.label), label);
        QCOMPARE(edit->text(), typed);
        QVERIFY(!edit->isModified());
        QCOMPARE(form_->State().Sprite_Height, height);
    }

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
        QTest::newRow("cut C far above")
            << "Cut_3"
            << "99999999999999999999" << 255
            << "Cut C set to 255: 99999999999999999999 lies outside 129 to 255.";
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
        Type_Into("Frame_Columns", 16);
        auto* spin = Child<QSpinBox>(qPrintable(box));
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(spin->value(), value);
        QCOMPARE(spin->text(), QString::number(value));
        QCOMPARE(form_->Status_Text(), status);
        // What the box shows is what the sprite is made with.
        const Conversion_Options& options = form_->State().Options;
        const Frame_Grid& grid = form_->State().Frames;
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
        QCOMPARE(label->text(), QStringLiteral("Sprite_pixdef"));
        QCOMPARE(form_->Status_Text(),
                 QStringLiteral("The label stays Sprite_pixdef: \"9lives\" is not a letter or _ "
                                "followed by letters, digits or _, at most 17 characters."));
    }

    void closedWhileALabelIsTyped() {
        Open();
        auto* label = Child<QLineEdit>("Label_Box");
        label->setFocus();
        QTest::keyClicks(label, QStringLiteral("ship"));
        QVERIFY(label->isModified());
        // Closing takes the focus from the box, which must not take the label into a window
        // half gone.
        form_.reset();
    }
};

QTEST_MAIN(Shown_Settings_Test)
#include "shown_settings_test.moc"
