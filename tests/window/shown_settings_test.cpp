// What a sprite file is made of is what the window shows when Create is asked for, and still
// shows afterwards: a stepper held down stops at Create, and values typed and not yet taken
// are taken first.

#include "window_test_support.h"

#include "window/main_window.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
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
