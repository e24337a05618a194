// The translation of Qt's keys and buttons into the codes the workspace works with, and the
// font that keeps the status row inside its places.

#include "window/input_codes.h"
#include "window/window_font.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

// Checks three translations: a Qt key with its modifiers to a virtual key number, a set of held
// buttons to a bit sum, and a base font to one that fits the status row. Qt Test runs a slot once
// for each row that its _data partner adds, and QFETCH reads the row's columns by name and type. A
// key without a code must yield 0, so the rows hold near misses as well as accepted keys. The font
// test measures real metrics and so needs the QApplication that QTEST_MAIN creates.
class Input_Codes_Test : public QObject {
    Q_OBJECT

private slots:
    void virtualKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("code");

        const Qt::KeyboardModifiers none = Qt::NoModifier;
        const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
        QTest::newRow("left") << int(Qt::Key_Left) << none << 37;
        QTest::newRow("up") << int(Qt::Key_Up) << none << 38;
        QTest::newRow("right") << int(Qt::Key_Right) << none << 39;
        QTest::newRow("down") << int(Qt::Key_Down) << none << 40;
        // The keypad's arrows (Num Lock off) are arrows.
        QTest::newRow("keypad left") << int(Qt::Key_Left) << keypad << 37;
        QTest::newRow("shifted up")
            << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 38;
        // Keypad digits map to 96 plus the digit, so 2 gives 98 and 8 gives 104. The keypad
        // modifier is what separates them from the same digits in the rows below.
        QTest::newRow("keypad 2") << int(Qt::Key_2) << keypad << 98;
        QTest::newRow("keypad 4") << int(Qt::Key_4) << keypad << 100;
        QTest::newRow("keypad 6") << int(Qt::Key_6) << keypad << 102;
        QTest::newRow("keypad 8") << int(Qt::Key_8) << keypad << 104;
        // The digits above the letters do not nudge, nor do the keypad's other keys.
        QTest::newRow("digit 8") << int(Qt::Key_8) << none << 0;
        QTest::newRow("digit 2") << int(Qt::Key_2) << none << 0;
        QTest::newRow("keypad 5") << int(Qt::Key_5) << keypad << 0;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << keypad << 0;
        QTest::newRow("letter") << int(Qt::Key_A) << none << 0;
        QTest::newRow("home") << int(Qt::Key_Home) << none << 0;
    }

    void virtualKeys() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, code);
        QCOMPARE(Virtual_Key_Of(key, modifiers), code);
    }

    void buttonStates_data() {
        QTest::addColumn<Qt::MouseButtons>("buttons");
        QTest::addColumn<int>("state");

        QTest::newRow("none") << Qt::MouseButtons() << 0;
        // The state is a sum of bits: left 1, right 2, middle 4 and 8 for a side button, so left
        // with right gives 3.
        QTest::newRow("left alone") << Qt::MouseButtons(Qt::LeftButton) << 1;
        QTest::newRow("right") << Qt::MouseButtons(Qt::RightButton) << 2;
        QTest::newRow("middle") << Qt::MouseButtons(Qt::MiddleButton) << 4;
        QTest::newRow("left and right") << (Qt::LeftButton | Qt::RightButton) << 3;
        QTest::newRow("left and middle") << (Qt::LeftButton | Qt::MiddleButton) << 5;
        QTest::newRow("all three") << (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton) << 7;
        // A side button with the left one is not the left button alone.
        QTest::newRow("left and back") << (Qt::LeftButton | Qt::BackButton) << 9;
        QTest::newRow("forward") << Qt::MouseButtons(Qt::ForwardButton) << 8;
    }

    void buttonStates() {
        QFETCH(Qt::MouseButtons, buttons);
        QFETCH(int, state);
        QCOMPARE(Button_State_Of(buttons), state);
    }

    void fittedFontKeepsStatusTextsInTheirPlaces_data() {
        QTest::addColumn<int>("base_pixels");
        for (const int pixels : {9, 10, 12, 16, 24})
            QTest::addRow("%d px", pixels) << pixels;
    }

    void fittedFontKeepsStatusTextsInTheirPlaces() {
        QFETCH(int, base_pixels);
        QFont base = QApplication::font();
        base.setPixelSize(base_pixels);

        const QFont fitted = Fitted_Window_Font(base);
        // QFontInfo tells the pixel size of the font really used; QFont::pixelSize() would give -1
        // if the size had been set in points.
        const int size = QFontInfo(fitted).pixelSize();
        QVERIFY(size <= base_pixels);
        const QFontMetrics metrics(fitted);
        // Both limits must hold: the line height here and, in the loop below, the width of each
        // text in its own room.
        QVERIFY2(metrics.height() <= Status_Row_Height(),
                 qPrintable(QStringLiteral("line height %1").arg(metrics.height())));
        for (const Status_Text_Room& t : Status_Text_Rooms())
            QVERIFY2(metrics.horizontalAdvance(t.text) <= t.room,
                     qPrintable(QStringLiteral("\"%1\" needs %2 of %3 pixels")
                                    .arg(t.text)
                                    .arg(metrics.horizontalAdvance(t.text))
                                    .arg(t.room)));
        // It is the largest size that fits: one pixel more would not (unless it is the base).
        if (size < base_pixels) {
            // A copy with one more pixel, so the family and weight stay those of the fitted font.
            QFont larger = fitted;
            larger.setPixelSize(size + 1);
            const QFontMetrics wider(larger);
            // One broken limit is enough, be it the height or a single text. With base 24 and a
            // fitted size of 12, for instance, 13 must overflow somewhere.
            bool overflows = wider.height() > Status_Row_Height();
            for (const Status_Text_Room& t : Status_Text_Rooms())
                overflows = overflows || wider.horizontalAdvance(t.text) > t.room;
            QVERIFY(overflows);
        }
    }
};

QTEST_MAIN(Input_Codes_Test)
#include "input_codes_test.moc"
