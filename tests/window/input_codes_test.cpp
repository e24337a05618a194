// The translation of Qt's keys and buttons into the codes the workspace works with, and the
// font that keeps the status row inside its places.

#include "window/input_codes.h"
#include "window/window_font.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

// Checks two translation helpers and one font fitter through Qt Test's data-driven slots. A slot
// whose name ends in _data fills a table, and the slot of the same name without the ending then
// runs once for each row, fetching the columns by name. A fetched name and type therefore have to
// match its addColumn call. The key and button tests compare a translated code with the one in the
// row, while the font test measures real text with the fitted font. The rows share no state, so
// each can run alone or in any order.
class Input_Codes_Test : public QObject {
    Q_OBJECT

private slots:
    void nudgeDirections_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        // -1 for a key that does not nudge.
        QTest::addColumn<int>("direction");

        // Typed as the flags type rather than left as the bare enumerator, because Qt Test checks
        // each streamed value against its column's declared type.
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
        const int up = int(Nudge_Direction::Up);
        const int down = int(Nudge_Direction::Down);
        const int left = int(Nudge_Direction::Left);
        const int right = int(Nudge_Direction::Right);
        QTest::newRow("left") << int(Qt::Key_Left) << none << left;
        QTest::newRow("up") << int(Qt::Key_Up) << none << up;
        QTest::newRow("right") << int(Qt::Key_Right) << none << right;
        QTest::newRow("down") << int(Qt::Key_Down) << none << down;
        // The keypad's arrows (Num Lock off) are arrows.
        QTest::newRow("keypad left") << int(Qt::Key_Left) << keypad << left;
        QTest::newRow("keypad up") << int(Qt::Key_Up) << keypad << up;
        QTest::newRow("keypad right") << int(Qt::Key_Right) << keypad << right;
        QTest::newRow("keypad down") << int(Qt::Key_Down) << keypad << down;
        // A single modifier is an enumerator, so it is wrapped to match the column. Two modifiers
        // joined with | already give the flags type and need no wrapping.
        QTest::newRow("shifted up")
            << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier) << up;
        // The keypad modifier alone decides for the digits: Key_8 with it gives up, and the same
        // key without it gives -1.
        QTest::newRow("keypad 2") << int(Qt::Key_2) << keypad << down;
        QTest::newRow("keypad 4") << int(Qt::Key_4) << keypad << left;
        QTest::newRow("keypad 6") << int(Qt::Key_6) << keypad << right;
        QTest::newRow("keypad 8") << int(Qt::Key_8) << keypad << up;
        QTest::newRow("shifted keypad 6")
            << int(Qt::Key_6) << (Qt::KeypadModifier | Qt::ShiftModifier) << right;
        // The digits above the letters do not nudge, nor do the keypad's other keys, nor the
        // keys beside the arrows.
        QTest::newRow("digit 8") << int(Qt::Key_8) << none << -1;
        QTest::newRow("digit 2") << int(Qt::Key_2) << none << -1;
        QTest::newRow("digit 4") << int(Qt::Key_4) << none << -1;
        QTest::newRow("digit 6") << int(Qt::Key_6) << none << -1;
        // Qt's digit key codes equal their character codes, so char(digit) puts the digit itself
        // into the row name, as in "keypad 5".
        for (const Qt::Key digit :
             {Qt::Key_0, Qt::Key_1, Qt::Key_3, Qt::Key_5, Qt::Key_7, Qt::Key_9})
            QTest::addRow("keypad %c", char(digit)) << int(digit) << keypad << -1;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << keypad << -1;
        QTest::newRow("return") << int(Qt::Key_Return) << none << -1;
        QTest::newRow("letter") << int(Qt::Key_A) << none << -1;
        QTest::newRow("home") << int(Qt::Key_Home) << none << -1;
        QTest::newRow("end") << int(Qt::Key_End) << none << -1;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << none << -1;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << none << -1;
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << -1;
    }

    void nudgeDirections() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, direction);
        const std::optional<Nudge_Direction> got = Nudge_Direction_Of(key, modifiers);
        // An empty result becomes -1, so one int column covers both outcomes and the optional is
        // read only when it holds a value.
        QCOMPARE(got ? int(*got) : -1, direction);
    }

    void pointerButtons_data() {
        QTest::addColumn<Qt::MouseButtons>("buttons");
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<bool>("primary_alone");

        const unsigned primary = unsigned(Pointer_Button::Primary);
        const unsigned secondary = unsigned(Pointer_Button::Secondary);
        const unsigned middle = unsigned(Pointer_Button::Middle);
        const unsigned other = unsigned(Pointer_Button::Other);
        // The u suffix keeps the value unsigned, as the flags column requires.
        QTest::newRow("none") << Qt::MouseButtons() << 0u << false;
        QTest::newRow("left alone") << Qt::MouseButtons(Qt::LeftButton) << primary << true;
        QTest::newRow("right") << Qt::MouseButtons(Qt::RightButton) << secondary << false;
        QTest::newRow("middle") << Qt::MouseButtons(Qt::MiddleButton) << middle << false;
        QTest::newRow("left and right")
            << (Qt::LeftButton | Qt::RightButton) << (primary | secondary) << false;
        QTest::newRow("left and middle")
            << (Qt::LeftButton | Qt::MiddleButton) << (primary | middle) << false;
        QTest::newRow("all three") << (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)
                                   << (primary | secondary | middle) << false;
        // A side button with the left one is not the left button alone.
        QTest::newRow("left and back")
            << (Qt::LeftButton | Qt::BackButton) << (primary | other) << false;
        // Forward and back share one flag, so the result does not tell the side buttons apart.
        QTest::newRow("forward") << Qt::MouseButtons(Qt::ForwardButton) << other << false;
    }

    void pointerButtons() {
        QFETCH(Qt::MouseButtons, buttons);
        QFETCH(unsigned, flags);
        QFETCH(bool, primary_alone);
        const Pointer_Buttons held = Pointer_Buttons_Of(buttons);
        QCOMPARE(held.Flags(), flags);
        // Flags are compared whole, so an extra bit fails the row. Left with right must give both
        // bits and false here, though the primary bit is set.
        QCOMPARE(held.Primary_Alone(), primary_alone);
    }

    void fittedFontKeepsStatusTextsInTheirPlaces_data() {
        QTest::addColumn<int>("base_pixels");
        for (const int pixels : {9, 10, 12, 16, 24})
            QTest::addRow("%d px", pixels) << pixels;
    }

    void fittedFontKeepsStatusTextsInTheirPlaces() {
        QFETCH(int, base_pixels);
        QFont base = QApplication::font();
        // Set in pixels, so the request does not depend on the screen's resolution and compares
        // directly with the size read back below.
        base.setPixelSize(base_pixels);

        const QFont fitted = Fitted_Window_Font(base);
        // QFontInfo tells the size of the font really matched, which can differ from the one
        // requested.
        const int size = QFontInfo(fitted).pixelSize();
        // Fitting may shrink the base font but must not enlarge it: a base of 9 may not come back
        // as 10.
        QVERIFY(size <= base_pixels);
        const QFontMetrics metrics(fitted);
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
            // Copied from the fitted font so that only the size differs. With a base of 24 fitted
            // to 12, for example, 13 is tried.
            QFont larger = fitted;
            larger.setPixelSize(size + 1);
            const QFontMetrics wider(larger);
            // One overflow is enough, in the row's height or in a single text's width, so the
            // results are joined with "or" across the texts.
            bool overflows = wider.height() > Status_Row_Height();
            for (const Status_Text_Room& t : Status_Text_Rooms())
                overflows = overflows || wider.horizontalAdvance(t.text) > t.room;
            QVERIFY(overflows);
        }
    }
};

// Creates the QApplication before any slot runs, which the font calls need.
QTEST_MAIN(Input_Codes_Test)
#include "input_codes_test.moc"
