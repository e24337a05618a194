// The main window driven as a user drives it: clicks, keys and pointer moves on its controls,
// with pictures in a temporary folder that the window starts in.

#include "window_test_support.h"

#include "window/folder_listing.h"
#include "window/main_window.h"
#include "workspace/window_layout.h"

#include "core/sprite_file.h"
#include "host/clock.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cstdio>
#include <utility>
#include <vector>

// Drives the real main window with Qt Test events and compares what comes out in several places:
// the editor state, the widgets' texts and visibility, the pixels of the surface and the files on
// disk. A test writes its pictures first, then opens the window, acts on child widgets found by
// object name and reads the results back. The private helpers hide the steps that depend on state,
// such as opening the browser only when it is closed, and convert between window, view and picture
// pixels. Set_Up and Tear_Down run around each data row, so what one row does to the window is not
// meant to reach the next.
Q_DECLARE_METATYPE(QRect)

namespace {

// White on the left half, black on the right: level 3 and level 0 of a sprite.
QColor Halves(int x, int, int width) { return x < width / 2 ? Qt::white : Qt::black; }

/// Counts the window's repaints and the parts of it they covered.
class Paint_Recorder final : public QObject {
public:
    // The union of the painted regions, in the coordinates of the watched widget. For a child
    // widget it must be translated by the child's position before it is compared with window
    // pixels.
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The type is checked first because the static_cast below is valid for paint events alone;
        // other events pass through uncounted.
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        // False lets the event go on to the widget. Returning true would swallow it, and the
        // watched widget would not paint at all while it is recorded.
        return false;
    }
};

} // namespace

class Main_Window_Test : public Window_Test_Fixture {
    Q_OBJECT

private:
    // In native separators, because the tests compare it directly with the window's
    // Current_Folder().
    QString Folder() const { return QDir::toNativeSeparators(folder_->path()); }

    // Clicks the line that shows this text, and with twice set completes a double-click on the
    // same spot. The position is worked out once, before the first click: if that click changes
    // the list, the second still lands on the old pixel, as a user's would.
    void Click_Line(const char* list_name, const QString& text, bool twice = false) {
        auto* list = Child<QListWidget>(list_name);
        QListWidgetItem* line = Line_Of(list, text);
        QVERIFY2(line, qPrintable(text));
        const QPoint at = list->visualItemRect(line).center();
        // A list widget receives its mouse events in the viewport, and visualItemRect() gives
        // places in the viewport's coordinates, so both the target and the point belong to it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice) {
            // What the window system sends for the second click of a double-click.
            QWidget* target = list->viewport();
            const QPointF global = target->mapToGlobal(QPointF(at));
            QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(at), global, Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
            // sendEvent() delivers at once and does not take ownership, so an event on the stack
            // is fine and its effect is complete when the call returns.
            QApplication::sendEvent(target, &second);
            // After a release the button is no longer held, so the button is Left while the set of
            // held buttons is empty.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &release);
        }
    }

    void Load(const QString& name) {
        // Load_Image toggles the browser, so clicking it while the lists are shown would close
        // them and leave no line to click. The browser is still open when this returns; tests that
        // need the view uncovered click Load_Image once more.
        if (!form_->State().Browser_Shown)
            Click("Load_Image");
        Click_Line("File1", name);
    }

    // The texts in row order, so a comparison with a list of names checks the sorting and the
    // absence of extra lines too.
    QStringList Lines_Of(const char* list_name) const {
        QStringList lines;
        auto* list = Child<QListWidget>(list_name);
        for (int row = 0; row < list->count(); ++row)
            lines << list->item(row)->text();
        return lines;
    }

    // What the box displays, which can differ from the setting in the state while typed text has
    // not been taken yet.
    QString Text_Of(const char* box) const { return Child<QLineEdit>(box)->text(); }
    // isHidden() reads the widget's own flag and not its parents', so hiding just a parent would
    // leave this true.
    bool Shown(const char* name) const { return !Child(name)->isHidden(); }

    /// A pointer event over the picture area at a window pixel.
    void Pointer_Move(QPoint window_pixel) {
        // Mouse events carry positions local to the widget, so the view's own place is subtracted:
        // with the view at (0, 24), window pixel (100, 74) is sent as (100, 50).
        auto* area = Child("Picture_View");
        QTest::mouseMove(area, window_pixel - area->pos());
    }

    // In window pixels, and not clipped to the view: for a picture larger than the view it can
    // start at a negative place.
    Rect Picture_Area() const { return form_->Surface().Clean_Scene().picture_area; }

    /// The picture view's place in the window.
    QRect Room() const { return Child("Picture_View")->geometry(); }

    /// Everything under the menu bar, in the pixels of the window's surface.
    QWidget* Body() const { return Child("Window_Body"); }

    /// A control's place under the menu bar, also for one inside the browser.
    QRect Place_Of(const char* name) const {
        QWidget* control = Child(name);
        return {control->mapTo(Body(), QPoint(0, 0)), control->size()};
    }

    /// The view lies between the toolbar row and the status line, beside the open browser,
    /// and the panel's scroll area beside it, each where the other ends.
    void Check_Rooms() const {
        const QRect room = Room();
        const QRect panel = Child("Panel_Scroll")->geometry();
        const QRect line = Child("Status_Line")->geometry();
        QWidget* browser = Child("Picture_Browser");
        QCOMPARE(room.topLeft(),
                 QPoint(browser->isHidden() ? 0 : browser->geometry().right() + 1, 24));
        QCOMPARE(panel.top(), 24);
        QCOMPARE(panel.left(), room.right() + 1);
        QCOMPARE(panel.right(), form_->width() - 1);
        QCOMPARE(panel.height(), room.height());
        QCOMPARE(line,
                 QRect(0, room.bottom() + 1, form_->width(), Window_Layout::Status_Line_Height));
        QCOMPARE(line.bottom(), Body()->height() - 1);
        QVERIFY(Child("Sprite_Panel")->width() >= Sprite_Panel_Width());
    }

    // The least width that Check_Rooms accepts: 300 while both the toggle and the title are
    // visible, 28 otherwise. isVisible() also takes hidden parents into account, unlike Shown().
    int Sprite_Panel_Width() const {
        return Child<QWidget>("Panel_Toggle")->isVisible() && Child("Sprite_Title")->isVisible()
                   ? 300
                   : 28;
    }

    /// Middle-button drags until the picture lies at `area` again.
    void Pan_Back(const Rect& area) {
        auto* pointer = Child("Picture_View");
        const QPoint from(400, 400);
        // The drag covers the difference between the wanted and the present place. If the picture
        // should lie at left 305 and lies at 335, the pointer goes 30 pixels left, from 400 to
        // 370. The size is not changed, so the zoom must already be the one that `area` was taken
        // at.
        const QPoint by(area.left - Picture_Area().left, area.top - Picture_Area().top);
        QTest::mousePress(pointer, Qt::MiddleButton, {}, from);
        QTest::mouseMove(pointer, from + by);
        QTest::mouseRelease(pointer, Qt::MiddleButton, {}, from + by);
        QCOMPARE(Picture_Area(), area);
    }

    /// The window pixel where the area's corner is shown.
    QPoint Area_Corner() const {
        const View_Transform& view = form_->Surface().Clean_Scene().view;
        return {view.Window_X(form_->State().Sprite.left),
                view.Window_Y(form_->State().Sprite.top)};
    }

    /// How many status row pixels between x0 and x1 show text (smoothed, so any grey that is
    /// not the background counts).
    int Text_Pixels(int x0, int x1) const {
        int shown = 0;
        // The rows 5 to 17 and both end columns are included. A result of 0 therefore means that
        // the whole strip is plain background.
        for (int y = 5; y <= 17; ++y)
            for (int x = x0; x <= x1; ++x)
                shown += form_->Surface().Read_Pixel(x, y) != Background_Colour ? 1 : 0;
        return shown;
    }

private slots:
    // Qt Test calls init before and cleanup after each test function, once per data row, and
    // cleanup also runs when the row has failed.
    void init() { Set_Up(); }
    void cleanup() { Tear_Down(); }

    void startUpState() {
        Open_Form();
        QCOMPARE(form_->windowTitle(), QStringLiteral("Tavimo"));
        QVERIFY(!form_->windowIcon().isNull());
        QVERIFY(!form_->windowIcon().availableSizes().isEmpty());

        const Editor_State& state = form_->State();
        QCOMPARE(state.Sprite.left, 400);
        QCOMPARE(state.Sprite.top, 400);
        QCOMPARE(state.Sprite.width, 48);
        QCOMPARE(state.Sprite.height, 48);
        QCOMPARE(state.Sprite.scale, 1);
        QVERIFY(!state.Picture_Loaded);
        QVERIFY(!state.Browser_Shown);
        QCOMPARE(Text_Of("Text1"), QStringLiteral("48"));
        QCOMPARE(Text_Of("Text2"), QStringLiteral("48"));
        QCOMPARE(Text_Of("Text3"), QStringLiteral("1"));

        QVERIFY(!Shown("Preview_Sprite"));
        QVERIFY(!Shown("Create_Sprite"));
        for (const char* list : {"Drive1", "Dir1", "File1"})
            QVERIFY2(!Shown(list), list);
        QVERIFY(Shown("Load_Image"));
        QVERIFY(Shown("EX1T"));

        // No picture yet: the empty picture area and nothing cached, but the labels are there
        // from the start; no position is shown before the pointer has been over the window.
        QVERIFY(!form_->Cache().Get());
        QVERIFY(!form_->Surface().Clean_Scene().picture);
        QCOMPARE(Picture_Area(), Empty_Picture_Area);
        Check_Rooms();
        QVERIFY(Text_Pixels(150, 235) > 0); // Image Position:
        QCOMPARE(Text_Pixels(240, 355), 0); // X = ... Y = ...
        QVERIFY(Text_Pixels(360, 420) > 0); // Sprite Size:
        QVERIFY(Text_Pixels(555, 590) > 0); // Scale=
        QCOMPARE(form_->Current_Folder(), Folder());
        QVERIFY(form_->Last_Failure().isEmpty());
    }

    void windowAndColours() {
        Open_Form();
        QVERIFY(form_->isMaximized());
        // Its normal place where the screen has room for it, else inside the screen.
        const QRect free = form_->screen()->availableGeometry();
        if (free.contains(QRect(420 - 3, 194 - 37, 1110 + 6, 536 + 40)))
            QCOMPARE(form_->normalGeometry(), QRect(420, 194, 1110, 536));
        else {
            // Inside the screen's height, and its width down to the toolbar's.
            const QRect normal = form_->normalGeometry();
            QVERIFY(normal.top() >= free.top() && normal.bottom() <= free.bottom());
            QCOMPARE(normal.width(),
                     std::max(Window_Layout::Toolbar_Width,
                              std::min(1110, free.width() - Window_Layout::Frame_Allowance_Width)));
        }
        // The menu bar across the top, and the surface under it to the bottom.
        const QRect menu = Child("Menu_Bar")->geometry();
        QCOMPARE(menu.topLeft(), QPoint(0, 0));
        QCOMPARE(menu.width(), form_->width());
        QCOMPARE(Body()->geometry(),
                 QRect(0, menu.bottom() + 1, form_->width(), form_->height() - menu.height()));
        QCOMPARE(form_->Surface().Width(), form_->width());
        QCOMPARE(form_->Surface().Height(), Body()->height());
        QCOMPARE(form_->palette().color(QPalette::Window), QColor(0x40, 0x40, 0x40));
        QCOMPARE(form_->palette().color(QPalette::WindowText), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(form_->Surface().Read_Pixel(form_->width() / 2, form_->height() / 2),
                 Background_Colour);
        // 0x00FFC0C0 is blue FF, green C0, red C0: a light blue.
        for (const char* list : {"Drive1", "Dir1", "File1"})
            QCOMPARE(Child(list)->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xFF));
    }

    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");

        // Captions are compared for push buttons alone. QCOMPARE treats a null and an empty
        // QString as equal, so a button without text also matches this.
        const QString none;
        // Width 73 covers columns 0 to 72, and the next button starts at 72: the two share one
        // column, so their borders coincide.
        QTest::newRow("EX1T") << "EX1T" << QRect(0, 0, 73, 25) << "EXIT";
        QTest::newRow("Load_Image") << "Load_Image" << QRect(72, 0, 73, 25) << "Load Image";
        QTest::newRow("Text1") << "Text1" << QRect(440, 3, 25, 19) << none;
        QTest::newRow("Up1") << "Up1" << QRect(468, 4, 15, 9) << none;
        QTest::newRow("Down1") << "Down1" << QRect(468, 14, 15, 9) << none;
        QTest::newRow("Text2") << "Text2" << QRect(504, 3, 25, 19) << none;
        QTest::newRow("Up2") << "Up2" << QRect(532, 4, 15, 9) << none;
        QTest::newRow("Down2") << "Down2" << QRect(532, 14, 15, 9) << none;
        QTest::newRow("Text3") << "Text3" << QRect(592, 3, 25, 19) << none;
        QTest::newRow("Up3") << "Up3" << QRect(620, 4, 15, 9) << none;
        QTest::newRow("Down3") << "Down3" << QRect(620, 14, 15, 9) << none;
        QTest::newRow("Preview_Sprite")
            << "Preview_Sprite" << QRect(648, 0, 89, 25) << "Preview Sprite";
        QTest::newRow("Create_Sprite")
            << "Create_Sprite" << QRect(744, 0, 89, 25) << "Create Sprite";
        // The three lists stand on one another without gaps: 24 + 21 = 45, 45 + 167 = 212.
        // Changing one height means moving the lists below it.
        QTest::newRow("Drive1") << "Drive1" << QRect(0, 24, 169, 21) << none;
        QTest::newRow("Dir1") << "Dir1" << QRect(0, 45, 169, 167) << none;
        QTest::newRow("File1") << "File1" << QRect(0, 212, 169, 264) << none;
    }

    void layout() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        Open_Form();
        QWidget* control = Child(qPrintable(name));
        // Within the toolbar row, which lies right under the menu bar.
        QWidget* row = Child("Toolbar");
        QCOMPARE(row->mapTo(form_.get(), QPoint(0, 0)),
                 QPoint(0, Child("Menu_Bar")->geometry().bottom() + 1));
        QCOMPARE(Place_Of("Toolbar").topLeft(), QPoint(0, 0));
        QCOMPARE(Place_Of(qPrintable(name)), place);
        if (row->isAncestorOf(control))
            QCOMPARE(QRect(control->mapTo(row, QPoint(0, 0)), control->size()), place);
        if (auto* button = qobject_cast<QPushButton*>(control))
            QCOMPARE(button->text(), caption);
    }

    void pictureViewLiesUnderTheBrowser() {
        Open_Form();
        QWidget* area = Child("Picture_View");
        const QList<QWidget*> stack = Body()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(stack.front(), area);
        QCOMPARE(area->cursor().shape(), Qt::CrossCursor);
        QVERIFY(area->hasMouseTracking());
        // A click takes the focus from a value box (which then takes its text); Tab passes by.
        QCOMPARE(area->focusPolicy(), Qt::ClickFocus);
        // The toolbar row is the controls' alone: the view starts below it.
        QCOMPARE(area->y(), Window_Layout::Toolbar_Height);
    }

    void tabOrderAndFirstFocus() {
        Open_Form();
        const QStringList expected = {
            "Drive1", "Dir1",  "File1", "Load_Image",   "EX1T", "Preview_Sprite",
            "Text1",  "Text2", "Text3", "Up1",          "Up2",  "Down1",
            "Down2",  "Up3",   "Down3", "Create_Sprite"};
        QStringList order;
        QWidget* start = Child("Drive1");
        QWidget* w = start;
        // The focus chain is a ring through the window's widgets, including ones that Tab skips.
        // The walk therefore filters by the expected names and ends when it is back at its start;
        // do-while lets the start itself be counted.
        do {
            if (expected.contains(w->objectName()) && !order.contains(w->objectName()))
                order << w->objectName();
            w = w->nextInFocusChain();
        } while (w != start);
        QCOMPARE(order, expected);

        // A widget gets the application's focus only in the active window, and activation comes
        // through the event loop, hence the waiting QTRY_COMPARE.
        Activate_Form();
        QTRY_COMPARE(QApplication::focusWidget(), Child("Load_Image"));
    }

    void tabVisitsThePanelAfterTheWholeToolbar() {
        Open_Form();
        QWidget* panel = Child("Panel_Scroll");
        QWidget* create = Child("Create_Sprite");
        // Tab goes on from Create Sprite into the panel, whose controls all come before
        // anything of the toolbar's.
        QWidget* after_create = nullptr;
        int panel_controls = 0;
        bool back_in_toolbar = false;
        // One full round, starting behind Create Sprite. That button is hidden at this point but
        // keeps its place in the chain, so it can still serve as the anchor.
        for (QWidget* w = create->nextInFocusChain(); w != create; w = w->nextInFocusChain()) {
            if (!(w->focusPolicy() & Qt::TabFocus))
                continue;
            // The first widget that is also visible and enabled is where a press of Tab would
            // really go; the ones before it are passed over.
            if (!after_create && w->isVisible() && w->isEnabled())
                after_create = w;
            if (panel->isAncestorOf(w)) {
                // Once Load_Image has been met the round is back in the toolbar, and a panel
                // control found after that would mean that the two groups are mixed.
                QVERIFY2(!back_in_toolbar, qPrintable(w->objectName()));
                ++panel_controls;
            } else if (w->objectName() == QStringLiteral("Load_Image"))
                back_in_toolbar = true;
        }
        QVERIFY(after_create && panel->isAncestorOf(after_create));
        // Without this an empty panel would let the loop pass without having checked anything.
        QVERIFY(panel_controls > 0);
        QVERIFY(back_in_toolbar);
    }

    void steppers_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("shown");

        // One step of the width is 8, so 48 becomes 56. The rows then probe both limits, exactly
        // and beyond.
        QTest::newRow("width up once") << "Up1" << 1 << "Text1"
                                       << "56";
        // 48 + 10 * 8 = 128 lands exactly on the limit, while the 30 clicks of the next row would
        // reach 288 and must be held at 128.
        QTest::newRow("width up to the top") << "Up1" << 10 << "Text1"
                                             << "128";
        QTest::newRow("width held at 128") << "Up1" << 30 << "Text1"
                                           << "128";
        QTest::newRow("width down once") << "Down1" << 1 << "Text1"
                                         << "40";
        QTest::newRow("width held at 8") << "Down1" << 10 << "Text1"
                                         << "8";
        QTest::newRow("height up once") << "Up2" << 1 << "Text2"
                                        << "49";
        // The height moves by 1: 48 + 60 would be 108 and is held at 96, and going down 60 steps
        // from 48 stops at 1, not at zero or below.
        QTest::newRow("height held at 96") << "Up2" << 60 << "Text2"
                                           << "96";
        QTest::newRow("height down once") << "Down2" << 1 << "Text2"
                                          << "47";
        QTest::newRow("height held at 1") << "Down2" << 60 << "Text2"
                                          << "1";
        QTest::newRow("scale up once") << "Up3" << 1 << "Text3"
                                       << "2";
        // The scale starts at 1, so 25 steps would give 26 and stop at 20; going down it is at its
        // lower limit from the start.
        QTest::newRow("scale held at 20") << "Up3" << 25 << "Text3"
                                          << "20";
        QTest::newRow("scale held at 1") << "Down3" << 3 << "Text3"
                                         << "1";
    }

    void steppers() {
        QFETCH(QString, button);
        QFETCH(int, clicks);
        QFETCH(QString, box);
        QFETCH(QString, shown);
        Open_Form();
        const QStringList boxes = {"Text1", "Text2", "Text3"};
        QStringList before;
        for (const QString& b : boxes)
            before << Text_Of(qPrintable(b));

        for (int i = 0; i < clicks; ++i)
            Click(qPrintable(button));

        QCOMPARE(Text_Of(qPrintable(box)), shown);
        const Editor_State& state = form_->State();
        const int field = box == "Text1"   ? state.Sprite.width
                          : box == "Text2" ? state.Sprite.height
                                           : state.Sprite.scale;
        QCOMPARE(QString::number(field), shown);
        // A stepper changes only its own setting.
        for (int i = 0; i < boxes.size(); ++i)
            if (boxes[i] != box)
                QCOMPARE(Text_Of(qPrintable(boxes[i])), before[i]);
        QVERIFY(state.Sprite.width % 8 == 0);
    }

    void typedTextIsReplaced_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The digits go behind the 48 already in the box, so 7 makes 487. That is beyond the
        // height's limit of 96 and is still shown, because nothing is checked while typing.
        QTest::newRow("a digit into the height") << "Text2"
                                                 << "7"
                                                 << "487";
        QTest::newRow("letters into the width") << "Text1"
                                                << "abc"
                                                << "48abc";
        QTest::newRow("a number into the scale") << "Text3"
                                                 << "15"
                                                 << "115";
    }

    // Typing alone sets nothing: the box shows the text, the settings stay until Enter or
    // leaving the box (the value boxes' own tests drive those).
    void typedTextIsReplaced() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Open_Form();
        auto* edit = Child<QLineEdit>(qPrintable(box));
        edit->setFocus();
        edit->end(false);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(form_->State().Sprite.width, 48);
        QCOMPARE(form_->State().Sprite.height, 48);
        QCOMPARE(form_->State().Sprite.scale, 1);
    }

    void browserToggle_data() {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("shown");
        // The lists start hidden, so an odd number of clicks leaves them shown and an even number
        // hidden again.
        for (int clicks = 1; clicks <= 5; ++clicks)
            QTest::addRow("%d clicks", clicks) << clicks << (clicks % 2 == 1);
    }

    void browserToggle() {
        QFETCH(int, clicks);
        QFETCH(bool, shown);
        Open_Form();
        for (int i = 0; i < clicks; ++i)
            Click("Load_Image");
        QCOMPARE(form_->State().Browser_Shown, shown);
        for (const char* list : {"Drive1", "Dir1", "File1"})
            QCOMPARE(Shown(list), shown);
    }

    void doubleClickLoadsAndCloses() {
        QVERIFY(Write_Picture(In_Folder("ship.bmp"), 120, 80,
                              [](int x, int y) { return QColor(x, y, 90); }));
        Open_Form();
        Click("Load_Image");
        // The first click already loads the picture, as Load() relies on; the second half of the
        // double-click is what closes the browser.
        Click_Line("File1", "ship.bmp", true);

        QVERIFY(form_->State().Picture_Loaded);
        // The state keeps paths as byte strings in the local encoding, so they are decoded before
        // they are compared with a QString.
        QCOMPARE(QString::fromLocal8Bit(form_->State().Image_Path.c_str()), In_Folder("ship.bmp"));
        QVERIFY(!form_->State().Browser_Shown);
        for (const char* list : {"Drive1", "Dir1", "File1"})
            QVERIFY2(!Shown(list), list);
        // The next click opens it again.
        Click("Load_Image");
        QVERIFY(form_->State().Browser_Shown);
        QVERIFY(Shown("File1"));
    }

    void loadPreviewAndCreate() {
        const int width = 200;
        const int height = 150;
        QVERIFY(Write_Picture(In_Folder("halves.bmp"), width, height,
                              [&](int x, int y) { return Halves(x, y, width); }));
        Open_Form();
        Load("halves.bmp");

        const Editor_State& state = form_->State();
        QVERIFY(state.Picture_Loaded);
        QCOMPARE(QString::fromLocal8Bit(state.Image_Path.c_str()), In_Folder("halves.bmp"));
        QCOMPARE(QString::fromLocal8Bit(state.Sprite_Path.c_str()), In_Folder("halves.Sprite"));
        QVERIFY(Shown("Preview_Sprite"));
        QVERIFY(!Shown("Create_Sprite"));
        // The picture is centred in the picture view.
        const Rect area = Picture_Area();
        QCOMPARE(area.width, width);
        QCOMPARE(area.height, height);
        QVERIFY(qAbs(2 * area.left + width - (2 * Room().left() + Room().width())) <= 1);
        QVERIFY(qAbs(2 * area.top + height - (2 * Room().top() + Room().height())) <= 1);
        QCOMPARE(form_->Surface().Read_Pixel(area.left, area.top), Make_Colour(255, 255, 255));
        QCOMPARE(form_->Surface().Read_Pixel(area.Right() - 1, area.Bottom() - 1),
                 Make_Colour(0, 0, 0));

        // The expected levels follow from where the frame lies over the two halves.
        QString row = QStringLiteral("                  word     ");
        for (int c = 0; c < 48; ++c) {
            if (c > 0 && c % 8 == 0)
                row += QStringLiteral(",");
            if (c % 8 == 0)
                row += QStringLiteral("%%");
            const int x = state.Sprite.left + c;
            row += x < width / 2 ? QStringLiteral("3") : QStringLiteral("0");
        }
        QVERIFY(state.Sprite.top > 0 && state.Sprite.top + 48 < height);
        // The frame is there at once, around the area, before the pointer has moved.
        const QPoint corner = Area_Corner();
        QCOMPARE(corner, QPoint(area.left + state.Sprite.left, area.top + state.Sprite.top));
        QCOMPARE(form_->Surface().Read_Pixel(corner.x() - 2, corner.y() - 2),
                 Make_Colour(255, 0, 0));
        // Ring 2 lies two pixels past the area's last column and row, 47.
        QCOMPARE(form_->Surface().Read_Pixel(corner.x() + 47 + 2, corner.y() + 47 + 2),
                 Make_Colour(255, 0, 0));

        Click("Preview_Sprite");
        QVERIFY(Shown("Create_Sprite"));
        const int white_column = width / 2 - 1 + area.left;
        QCOMPARE(form_->Surface().Read_Pixel(white_column, corner.y()), Grey(192));
        QCOMPARE(form_->Surface().Read_Pixel(white_column + 1, corner.y() + 47), Grey(0));

        Click("Create_Sprite");
        QVERIFY(!Shown("Create_Sprite"));
        QVERIFY2(form_->Last_Failure().isEmpty(), qPrintable(form_->Last_Failure()));
        const QByteArray written = Read_Bytes(In_Folder("halves.Sprite"));
        QList<QByteArray> lines = written.split('\n');
        QCOMPARE(lines.takeLast(), QByteArray()); // the last line ends in CR LF too
        QCOMPARE(lines.size(), 15 + 48);
        for (const QByteArray& line : lines)
            QVERIFY(line.endsWith('\r'));
        const auto line = [&](int n) { return QString::fromLocal8Bit(lines[n - 1].chopped(1)); };
        QCOMPARE(line(1), QStringLiteral("' Tavimo v1.0"));
        QCOMPARE(line(3), QStringLiteral("' Created 01-31-2007 at 14:05:09"));
        QCOMPARE(line(5), "' Original image " + In_Folder("halves.bmp"));
        QCOMPARE(line(7), QStringLiteral("' Sprite Dimensions ; X= 48 Y= 48 Colors= 4"));
        QCOMPARE(line(13),
                 "Sprite_pixdef     word                    '" + In_Folder("halves.Sprite"));
        QCOMPARE(line(14), QStringLiteral("                  byte     6,48,24,24"));
        QCOMPARE(line(15), QStringLiteral(" "));
        for (int n = 16; n <= 63; ++n)
            QCOMPARE(line(n), row);
        // Nothing but the sprite file was added beside the picture.
        QCOMPARE(QDir(folder_->path()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase),
                 QStringList({"halves.bmp", "halves.Sprite"}));
    }

    void secondLoadResetsScaleOnly() {
        QVERIFY(Write_Picture(In_Folder("first.bmp"), 200, 150,
                              [](int x, int y) { return QColor(x, y, 0); }));
        QVERIFY(Write_Picture(In_Folder("second.bmp"), 300, 90,
                              [](int x, int y) { return QColor(0, x % 256, y); }));
        Open_Form();
        Load("first.bmp");
        Click("Up1");
        Click("Down2");
        Click("Up3");
        Click("Up3");
        Click("Preview_Sprite");
        QVERIFY(Shown("Create_Sprite"));

        Click_Line("File1", "second.bmp");

        const Editor_State& state = form_->State();
        QCOMPARE(QString::fromLocal8Bit(state.Image_Path.c_str()), In_Folder("second.bmp"));
        QCOMPARE(state.Sprite.scale, 1);
        QCOMPARE(Text_Of("Text3"), QStringLiteral("1"));
        QCOMPARE(state.Sprite.width, 56);
        QCOMPARE(state.Sprite.height, 47);
        QCOMPARE(Text_Of("Text1"), QStringLiteral("56"));
        QCOMPARE(Text_Of("Text2"), QStringLiteral("47"));
        QVERIFY(!Shown("Create_Sprite"));
        QVERIFY(Shown("Preview_Sprite"));
        QCOMPARE(Picture_Area().width, 300);
        QCOMPARE(Picture_Area().height, 90);
        // The frame is centred in the view again, for its new size.
        QCOMPARE(Area_Corner(), QPoint(Room().left() + Room().width() / 2 - 28,
                                       Room().top() + Room().height() / 2 - 23));
        QVERIFY(form_->State().Browser_Shown);
    }

    void brokenPictureChangesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("load_first");

        const QByteArray gif =
            Read_Bytes(QStringLiteral(TAVIMO_TEST_DATA "/testimages/good/gif/pillow/hopper.gif"));
        // Makes sure the sample was really read. With an empty array the cut-off row would turn
        // into a second test of an empty file.
        QVERIFY(gif.size() > 100);
        QTest::newRow("text named .bmp")
            << "notes.bmp" << QByteArray("these are notes, not a picture\n")
            << "BMP, JPEG, GIF or PNG" << true;
        QTest::newRow("empty .jpg") << "empty.jpg" << QByteArray() << "empty" << true;
        // The first 40 bytes keep the start of a GIF, so the file is recognised and fails during
        // reading. That must give a different reason than a file of an unknown kind.
        QTest::newRow("cut-off .gif") << "cut.gif" << gif.left(40) << "damaged" << true;
        // Here no good picture comes first, so the state to be preserved is that of a window
        // without a picture.
        QTest::newRow("first load fails")
            << "notes.bmp" << QByteArray("plain text") << "BMP, JPEG, GIF or PNG" << false;
    }

    void brokenPictureChangesNothing() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QFETCH(bool, load_first);
        QVERIFY(Write_Picture(In_Folder("good.bmp"), 160, 120,
                              [](int x, int y) { return QColor(x, y, 40); }));
        QVERIFY(Write_Bytes(In_Folder(name), bytes));
        Open_Form();
        Click("Load_Image");
        if (load_first) {
            Click_Line("File1", "good.bmp");
            Click("Up3");
            Click("Preview_Sprite");
        }
        const Editor_State before = form_->State();
        const Scene scene = form_->Surface().Clean_Scene();
        const auto cached = form_->Cache().Get();
        const Pixel_Image shown = form_->Surface().Buffer();
        const QRect area = Child("Picture_View")->geometry();
        const bool preview_shown = Shown("Preview_Sprite");
        const bool create_shown = Shown("Create_Sprite");

        Click_Line("File1", name);

        const QString message = form_->Last_Failure();
        QVERIFY2(message.contains('"' + In_Folder(name) + '"'), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        QMessageBox* box = form_->findChild<QMessageBox*>(QStringLiteral("Failure_Message"));
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->text(), message);

        const Editor_State& state = form_->State();
        QCOMPARE(state.Image_Path, before.Image_Path);
        QCOMPARE(state.Sprite_Path, before.Sprite_Path);
        QCOMPARE(state.Picture_Loaded, before.Picture_Loaded);
        QCOMPARE(state.Sprite.left, before.Sprite.left);
        QCOMPARE(state.Sprite.top, before.Sprite.top);
        QCOMPARE(state.Sprite.scale, before.Sprite.scale);
        QCOMPARE(Text_Of("Text3"), QString::number(before.Sprite.scale));
        QCOMPARE(form_->Cache().Get(), cached);
        QCOMPARE(form_->Surface().Clean_Scene().picture, scene.picture);
        QCOMPARE(form_->Surface().Clean_Scene().picture_area, scene.picture_area);
        QVERIFY(form_->Surface().Buffer() == shown);
        QCOMPARE(Child("Picture_View")->geometry(), area);
        QCOMPARE(Shown("Preview_Sprite"), preview_shown);
        QCOMPARE(Shown("Create_Sprite"), create_shown);
        // The list marks the picture that is shown, not the one that failed.
        QStringList marked;
        for (QListWidgetItem* item : Child<QListWidget>("File1")->selectedItems())
            marked << item->text();
        QCOMPARE(marked, load_first ? QStringList({"good.bmp"}) : QStringList());

        // The program goes on: the message closes and the good picture still loads.
        box->close();
        Click_Line("File1", "good.bmp");
        QVERIFY(form_->State().Picture_Loaded);
    }

    void unwritableSpriteKeepsCreateShown() {
        QVERIFY(Write_Picture(In_Folder("ship.bmp"), 160, 120,
                              [](int x, int y) { return QColor(x, y, 40); }));
        // A folder where the sprite file should go cannot be replaced by a file.
        QVERIFY(QDir(folder_->path()).mkdir(QStringLiteral("ship.Sprite")));
        Open_Form();
        Load("ship.bmp");
        Click("Preview_Sprite");
        Click("Create_Sprite");

        const QString message = form_->Last_Failure();
        QVERIFY2(message.contains('"' + In_Folder("ship.Sprite") + '"'), qPrintable(message));
        QVERIFY(form_->findChild<QMessageBox*>(QStringLiteral("Failure_Message")));
        // The preview is still valid, so the button stays and the user can try again once the
        // obstacle is gone.
        QVERIFY(Shown("Create_Sprite"));
        // The attempt must not have removed or replaced the folder that stands in the way.
        QVERIFY(QFileInfo(In_Folder("ship.Sprite")).isDir());
        Close_Messages();
    }

    void folderLinesChangeTheFolder() {
        QDir root(folder_->path());
        // mkpath() also makes the folders above, so art and beta come into being here as well.
        QVERIFY(root.mkpath(QStringLiteral("art/old")));
        QVERIFY(root.mkpath(QStringLiteral("beta/deep")));
        QVERIFY(Write_Picture(root.filePath(QStringLiteral("art/ship.bmp")), 8, 8,
                              [](int, int) { return QColor(Qt::gray); }));
        QVERIFY(
            Write_Picture(In_Folder("zoo.bmp"), 8, 8, [](int, int) { return QColor(Qt::gray); }));
        Open_Form();
        Click("Load_Image");
        QCOMPARE(Lines_Of("File1"), QStringList({"zoo.bmp"}));
        // The folder list shows a folder by its own name and not by its path, so the last part is
        // what has to be looked up.
        const QString here = QFileInfo(folder_->path()).fileName();

        Click_Line("Dir1", "art");
        QCOMPARE(form_->Current_Folder(), In_Folder("art"));
        QCOMPARE(Lines_Of("File1"), QStringList({"ship.bmp"}));
        // The opened folder becomes the current line, and its subfolders appear in the same list.
        QCOMPARE(Child<QListWidget>("Dir1")->currentItem()->text(), QStringLiteral("art"));
        QVERIFY(Lines_Of("Dir1").contains("old"));

        // An open folder above the current one goes back up.
        Click_Line("Dir1", here);
        QCOMPARE(form_->Current_Folder(), Folder());
        QCOMPARE(Lines_Of("File1"), QStringList({"zoo.bmp"}));

        // A double-click opens the folder it was made on, not the one that moves under the
        // pointer once the list has changed.
        Click_Line("Dir1", "beta", true);
        QCOMPARE(form_->Current_Folder(), In_Folder("beta"));
        QVERIFY(Lines_Of("Dir1").contains("deep"));

        // Enter opens the highlighted line.
        auto* dir1 = Child<QListWidget>("Dir1");
        dir1->setCurrentItem(Line_Of(dir1, "deep"));
        // The line is made current without the mouse, so the key is what has to open the folder.
        QTest::keyClick(dir1, Qt::Key_Return);
        QCOMPARE(form_->Current_Folder(), In_Folder(QStringLiteral("beta/deep")));
        QVERIFY(form_->Last_Failure().isEmpty());
    }

    void unreadableFolderKeepsListing() {
        QVERIFY(QDir(folder_->path()).mkdir(QStringLiteral("gone")));
        QVERIFY(
            Write_Picture(In_Folder("zoo.bmp"), 8, 8, [](int, int) { return QColor(Qt::gray); }));
        Open_Form();
        Click("Load_Image");
        const QStringList folders = Lines_Of("Dir1");
        QVERIFY(folders.contains("gone"));
        // Removed after the list was filled, so the list still offers a folder that no longer
        // exists when it is clicked.
        QVERIFY(QDir(folder_->path()).rmdir(QStringLiteral("gone")));

        Click_Line("Dir1", "gone");

        QCOMPARE(form_->Last_Failure(),
                 QStringLiteral("Cannot open the folder \"%1\": it does not exist.")
                     .arg(In_Folder("gone")));
        QVERIFY(form_->findChild<QMessageBox*>(QStringLiteral("Failure_Message")));
        // A failed change leaves the folder, both lists and the marked line as they were. The last
        // check matters because the click itself had moved the current line to the missing folder.
        QCOMPARE(form_->Current_Folder(), Folder());
        QCOMPARE(Lines_Of("Dir1"), folders);
        QCOMPARE(Lines_Of("File1"), QStringList({"zoo.bmp"}));
        QCOMPARE(Child<QListWidget>("Dir1")->currentItem()->text(),
                 QFileInfo(folder_->path()).fileName());
        Close_Messages();
    }

    void pictureNamedOutsideAsciiIsListedLoadedAndWritten() {
        // Named as users name their files in any language: listed as it is spelled, loaded by
        // a click, and its sprite file written beside it naming both by their own names.
        const QString name = QStringLiteral("sp\u00e4\u0165 \u6f22\u5b57");
        QVERIFY(Write_Picture(In_Folder(name + QStringLiteral(".bmp")), 64, 64,
                              [](int x, int y) { return QColor(x * 4, y * 4, 128); }));
        Open_Form();
        Click("Load_Image");
        auto* files = Child<QListWidget>("File1");
        QListWidgetItem* line = Line_Of(files, name + QStringLiteral(".bmp"));
        QVERIFY(line);
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                          files->visualItemRect(line).center());
        QVERIFY2(form_->Last_Failure().isEmpty(), qPrintable(form_->Last_Failure()));
        Click("Preview_Sprite");
        Click("Create_Sprite");
        const QString sprite = In_Folder(name + QStringLiteral(".Sprite"));
        const Sprite_File written = Parse_Sprite(Read_Bytes(sprite));
        QCOMPARE(QString::fromLocal8Bit(written.picture_path.c_str()),
                 In_Folder(name + QStringLiteral(".bmp")));
        QCOMPARE(QString::fromLocal8Bit(written.sprite_path.c_str()), sprite);
        QCOMPARE(written.levels.width, 48);
    }

    void driveChoice() {
        QVERIFY(
            Write_Picture(In_Folder("zoo.bmp"), 8, 8, [](int, int) { return QColor(Qt::gray); }));
        Open_Form();
        Click("Load_Image");
        auto* drive1 = Child<QComboBox>("Drive1");
        // The path of a volume is kept as the item's data, apart from the shown text, and the
        // test's own items below are added in the same form.
        QCOMPARE(drive1->currentData().toString(), Volume_Root_Of(folder_->path()));
        const QStringList folders = Lines_Of("Dir1");

        // A volume that went away after the list was filled.
        const QString missing = QDir::toNativeSeparators(QStringLiteral("/no-such-volume"));
        drive1->addItem(missing, missing);
        // Setting the index by code emits currentIndexChanged but not activated, so the window has
        // to act on the former for this to work as a user's choice.
        drive1->setCurrentIndex(drive1->count() - 1);
        QVERIFY2(form_->Last_Failure().startsWith(
                     QStringLiteral("Cannot open the drive \"%1\": ").arg(missing)),
                 qPrintable(form_->Last_Failure()));
        // The box goes back to the volume in use, so it does not name a drive whose folders are
        // not the ones listed.
        QCOMPARE(drive1->currentData().toString(), Volume_Root_Of(folder_->path()));
        QCOMPARE(form_->Current_Folder(), Folder());
        QCOMPARE(Lines_Of("Dir1"), folders);
        QCOMPARE(Lines_Of("File1"), QStringList({"zoo.bmp"}));
        Close_Messages();

        // A volume that can be read lists its root. A folder stands in for one, since the
        // machine running the tests may have a single volume.
        const QString mounted = In_Folder("usb");
        QVERIFY(QDir(folder_->path()).mkpath(QStringLiteral("usb/pictures")));
        // The new item goes to the end, behind the missing volume, so count() - 1 again points at
        // the item just added.
        drive1->addItem(mounted, mounted);
        drive1->setCurrentIndex(drive1->count() - 1);
        QCOMPARE(form_->Current_Folder(), mounted);
        QVERIFY(Lines_Of("Dir1").contains("pictures"));
        // The folder has a subfolder but no pictures, so the file list must be emptied and zoo.bmp
        // may not linger.
        QCOMPARE(Lines_Of("File1"), QStringList());
    }

    void fileListKeysLoad() {
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
            QVERIFY(Write_Picture(In_Folder(name), 20 + name[0], 30,
                                  [](int, int) { return QColor(Qt::gray); }));
        Open_Form();
        Activate_Form();
        Click("Load_Image");
        auto* file1 = Child<QListWidget>("File1");
        // Reaching the list by the Tab key loads nothing.
        file1->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), file1);
        QVERIFY(!form_->State().Picture_Loaded);

        // The first Down chooses the first picture, not the second.
        const std::vector<std::pair<Qt::Key, int>> steps = {
            {Qt::Key_Down, 0}, {Qt::Key_Down, 1}, {Qt::Key_Up, 0}, {Qt::Key_End, 2}};
        for (const auto& [key, row] : steps) {
            QTest::keyClick(file1, key);
            QCOMPARE(file1->currentRow(), row);
            QVERIFY(file1->currentItem()->isSelected());
            QCOMPARE(QString::fromLocal8Bit(form_->State().Image_Path.c_str()),
                     In_Folder(file1->currentItem()->text()));
            QCOMPARE(Picture_Area().width, 20 + file1->currentItem()->text().at(0).unicode());
        }
        // With the browser shown the keys do not nudge the frame.
        const Editor_State& state = form_->State();
        QCOMPARE(Area_Corner(), QPoint(state.Sprite.left, state.Sprite.top) +
                                    QPoint(Picture_Area().left, Picture_Area().top));
        const Editor_State before = state;
        QTest::keyClick(file1, Qt::Key_Up);
        QCOMPARE(state.Sprite.top, before.Sprite.top);
    }

    void keyPreview_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("width");

        const Qt::KeyboardModifiers none = Qt::NoModifier;
        const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
        // The value box starts with its cursor between the two digits of 48. Up and Down step
        // its value, Left and Right move the cursor, the keypad's digits are typed; the frame
        // moves for none of them while a text box has the focus.
        QTest::newRow("right arrow") << int(Qt::Key_Right) << none << "48" << 2 << 48;
        QTest::newRow("left arrow") << int(Qt::Key_Left) << none << "48" << 0 << 48;
        QTest::newRow("up arrow") << int(Qt::Key_Up) << none << "56" << -1 << 56;
        QTest::newRow("down arrow") << int(Qt::Key_Down) << none << "40" << -1 << 40;
        // The keypad's arrows with Num Lock off step as the arrows do; with Shift held
        // neither steps.
        QTest::newRow("keypad up arrow") << int(Qt::Key_Up) << keypad << "56" << -1 << 56;
        QTest::newRow("keypad down arrow") << int(Qt::Key_Down) << keypad << "40" << -1 << 40;
        QTest::newRow("shifted up arrow")
            << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "48" << -1 << 48;
        QTest::newRow("keypad 8") << int(Qt::Key_8) << keypad << "488" << 2 << 48;
        QTest::newRow("keypad 2") << int(Qt::Key_2) << keypad << "428" << 2 << 48;
        QTest::newRow("keypad 4") << int(Qt::Key_4) << keypad << "448" << 2 << 48;
        QTest::newRow("keypad 6") << int(Qt::Key_6) << keypad << "468" << 2 << 48;
        QTest::newRow("digit 8") << int(Qt::Key_8) << none << "488" << 2 << 48;
        QTest::newRow("home") << int(Qt::Key_Home) << none << "48" << 0 << 48;
    }

    void keyPreview() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(int, width);
        Open_Form();
        Activate_Form();
        auto* box = Child<QLineEdit>("Text1");
        box->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), box);
        box->setCursorPosition(1);

        QTest::keyClick(box, Qt::Key(key), modifiers);

        QCOMPARE(form_->State().Sprite.left, 400);
        QCOMPARE(form_->State().Sprite.top, 400);
        if (cursor >= 0)
            QCOMPARE(box->cursorPosition(), cursor);
        QCOMPARE(box->text(), text);
        QCOMPARE(form_->State().Sprite.width, width);
        QCOMPARE(QApplication::focusWidget(), box);
    }

    // Up and Down in the height and scale boxes step theirs, from a value typed and not yet
    // taken; with the focus on a button the arrows move the frame and the focus stays.
    void valueBoxKeysStepTheirValue() {
        Open_Form();
        Activate_Form();
        auto* height = Child<QLineEdit>("Text2");
        height->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), height);
        height->selectAll();
        QTest::keyClicks(height, "20");
        QTest::keyClick(height, Qt::Key_Up);
        QCOMPARE(form_->State().Sprite.height, 21);
        QCOMPARE(height->text(), QStringLiteral("21"));
        auto* scale = Child<QLineEdit>("Text3");
        scale->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), scale);
        QTest::keyClick(scale, Qt::Key_Up);
        QTest::keyClick(scale, Qt::Key_Up);
        QTest::keyClick(scale, Qt::Key_Down);
        QCOMPARE(form_->State().Sprite.scale, 2);
        QCOMPARE(form_->State().Sprite.left, 400);
        QCOMPARE(form_->State().Sprite.top, 400);

        QWidget* button = Child("Load_Image");
        button->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Right);
        QTest::keyClick(button, Qt::Key_Down);
        QCOMPARE(form_->State().Sprite.left, 401);
        QCOMPARE(form_->State().Sprite.top, 401);
        QCOMPARE(QApplication::focusWidget(), button);
    }

    void heldKeyRepeats() {
        Open_Form();
        Activate_Form();
        QWidget* focus = Child("Load_Image");
        focus->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focus);
        for (int i = 0; i < 3; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), i > 0);
            QApplication::sendEvent(QApplication::focusWidget(), &repeat);
        }
        QCOMPARE(form_->State().Sprite.top, 403);
    }

    void keysDoNotNudgeWhileBrowsing() {
        Open_Form();
        Activate_Form();
        Click("Load_Image");
        QWidget* focus = Child("Load_Image");
        focus->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focus);
        QTest::keyClick(focus, Qt::Key_Up);
        QTest::keyClick(focus, Qt::Key_4, Qt::KeypadModifier);
        QCOMPARE(form_->State().Sprite.left, 400);
        QCOMPARE(form_->State().Sprite.top, 400);
    }

    void pointerTracksInPicturePixels() {
        QVERIFY(Write_Picture(In_Folder("ship.bmp"), 300, 200,
                              [](int x, int y) { return QColor(x % 200, y, 100); }));
        Open_Form();
        // Before any picture the empty picture area at (0, 24) still reports the pointer.
        Pointer_Move({100, 74});
        QCOMPARE(form_->State().Pointer_X, 100);
        QCOMPARE(form_->State().Pointer_Y, 50);

        Load("ship.bmp");
        Click("Load_Image");
        const Editor_State& state = form_->State();
        const QPoint inside = Area_Corner() + QPoint(10, 10);
        Pointer_Move(inside);
        QCOMPARE(state.Pointer_X, state.Sprite.left + 10);
        QCOMPARE(state.Pointer_Y, state.Sprite.top + 10);
        const int left = Area_Corner().x();
        const int top = Area_Corner().y();
        const int area_left = state.Sprite.left;
        const int area_top = state.Sprite.top;
        // Ring 2 is green with the pointer inside and no button.
        QCOMPARE(form_->Surface().Read_Pixel(left - 2, top - 2), Make_Colour(0, 255, 0));

        // A drag with the left button moves the frame with the pointer and colours it blue.
        auto* area = Child("Picture_View");
        QTest::mousePress(area, Qt::LeftButton, {}, inside - area->pos());
        QTest::mouseMove(area, inside + QPoint(5, 3) - area->pos());
        QCOMPARE(state.Sprite.left, area_left + 5);
        QCOMPARE(state.Sprite.top, area_top + 3);
        QCOMPARE(form_->Surface().Read_Pixel(left + 5 - 2, top + 3 - 2), Make_Colour(0, 0, 255));
        QTest::mouseRelease(area, Qt::LeftButton, {}, inside + QPoint(5, 3) - area->pos());

        // The right button does not drag.
        const QPoint now = inside + QPoint(5, 3);
        QTest::mousePress(area, Qt::RightButton, {}, now - area->pos());
        QTest::mouseMove(area, now + QPoint(4, 4) - area->pos());
        QCOMPARE(state.Sprite.left, area_left + 5);
        QCOMPARE(state.Sprite.top, area_top + 3);
        QTest::mouseRelease(area, Qt::RightButton, {}, now + QPoint(4, 4) - area->pos());

        // The status row shows its texts in the window's text colour.
        int solid = 0;
        for (int y = 5; y <= 17; ++y)
            for (int x = 150; x <= 565; ++x)
                solid += form_->Surface().Read_Pixel(x, y) == Text_Colour ? 1 : 0;
        QVERIFY(solid > 0);
    }

    void paintShowsTheSurface() {
        QVERIFY(Write_Picture(In_Folder("tint.bmp"), 120, 90,
                              [](int, int) { return QColor(200, 100, 50); }));
        Open_Form();
        Load("tint.bmp");
        Click("Load_Image");
        const Rect area = Picture_Area();
        const QPoint corner(area.left + 2, area.top + 2);
        QCOMPARE(form_->Surface().Read_Pixel(corner.x(), corner.y()), Make_Colour(200, 100, 50));

        const QImage shot = Body()->grab().toImage();
        QCOMPARE(shot.pixelColor(corner), QColor(200, 100, 50));
        QCOMPARE(shot.pixelColor(Body()->width() - 1, Body()->height() - 1),
                 QColor(0x40, 0x40, 0x40));
    }

    void onlyWhatChangedIsRepainted() {
        QVERIFY(Write_Picture(In_Folder("ship.bmp"), 300, 200,
                              [](int x, int y) { return QColor(x % 200, y, 100); }));
        Open_Form();
        Load("ship.bmp");
        Click("Load_Image");
        // The toolbar row is the window's to paint (under its menu bar), the picture the view's.
        Paint_Recorder recorder;
        Paint_Recorder view_recorder;
        Body()->installEventFilter(&recorder);
        Child("Picture_View")->installEventFilter(&view_recorder);
        QTest::qWait(0);
        recorder.painted = QRegion();
        recorder.paints = 0;
        view_recorder.painted = QRegion();
        view_recorder.paints = 0;

        const QPoint corner = Area_Corner();
        Pointer_Move(corner + QPoint(4, 4));
        QTRY_VERIFY(recorder.paints > 0 && view_recorder.paints > 0);
        // The frame and the status row were repainted; the far corner of the view was not.
        const QRegion in_view = view_recorder.painted.translated(Room().topLeft());
        QVERIFY(in_view.contains(corner - QPoint(2, 2)));
        QVERIFY(recorder.painted.contains(QPoint(360, 8)));
        QVERIFY(!in_view.contains(Room().bottomRight()));
        Body()->removeEventFilter(&recorder);
        Child("Picture_View")->removeEventFilter(&view_recorder);
    }

    void labelsStayThroughLoadsAndBrowserToggles() {
        QVERIFY(Write_Picture(In_Folder("big.bmp"), 1400, 1200,
                              [](int x, int y) { return QColor(255, x % 256, y % 256); }));
        Open_Form();
        const auto labels_shown = [&] {
            return Text_Pixels(150, 235) > 0 && Text_Pixels(360, 420) > 0 &&
                   Text_Pixels(555, 590) > 0;
        };
        QVERIFY(labels_shown());
        for (int toggle = 0; toggle < 4; ++toggle) {
            Click("Load_Image");
            QVERIFY2(labels_shown(), qPrintable(QString::number(toggle)));
        }
        // A picture larger than the window reaches past the view's top; the labels stay.
        Load("big.bmp");
        QVERIFY(Picture_Area().top < 0);
        QVERIFY(labels_shown());
        Click("Load_Image");
        QVERIFY(labels_shown());
        // And what the user sees is what the surface holds.
        QTest::qWait(0);
        const QImage shot = Body()->grab().toImage();
        // Between the texts and around them the row shows the background, never the picture:
        // the picture starts in the view below the row.
        QCOMPARE(shot.pixelColor(238, 10), QColor(0x40, 0x40, 0x40));
        QCOMPARE(shot.pixelColor(149, 10), QColor(0x40, 0x40, 0x40));
        QCOMPARE(shot.pixelColor(149, 2), QColor(0x40, 0x40, 0x40));
        QCOMPARE(shot.pixelColor(300, 24).red(), 255);
        // All of "Scale=" shows, up to its box.
        int scale_tail = 0;
        for (int y = 5; y <= 17; ++y)
            for (int x = 570; x < Window_Layout::Scale_Box.left; ++x)
                scale_tail += shot.pixelColor(x, y) != QColor(0x40, 0x40, 0x40) ? 1 : 0;
        QVERIFY(scale_tail > 0);
    }

    void undecodableNameIsListedAndLoadedByItsBytes() {
#ifndef Q_OS_WIN
        // A name in Latin-1, which is not valid UTF-8.
        const QByteArray name("caf\xe9.bmp");
        // Joined as bytes, because the name cannot go through a QString and come back unchanged.
        const QByteArray path = QFile::encodeName(folder_->path()) + '/' + name;
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(10, 200, 30));
        QVERIFY(
            image.save(QString::fromUtf8(QFile::encodeName(folder_->path()) + "/tmp.bmp"), "BMP"));
        // The picture is saved under a plain name and then renamed with the C function, which
        // takes the raw bytes of the new name.
        QVERIFY(::rename((QFile::encodeName(folder_->path()) + "/tmp.bmp").constData(),
                         path.constData()) == 0);
        Open_Form();
        Click("Load_Image");
        auto* list = Child<QListWidget>("File1");
        // Listed, shown with a replacement character, not left out.
        QCOMPARE(list->count(), 1);
        QVERIFY(list->item(0)->text().startsWith(QStringLiteral("caf")));
        QVERIFY(list->item(0)->text().endsWith(QStringLiteral(".bmp")));
        // Loading goes by the real bytes, so the picture whose name looks the same when read as
        // text (red) is never opened instead of it (green).
        QVERIFY(Write_Picture(In_Folder(QString::fromUtf8("caf\xef\xbf\xbd.bmp")), 20, 20,
                              [](int, int) { return QColor(Qt::red); }));
        // Opened again so that the list is filled with both files; the list pointer is then
        // fetched from the new window.
        Open_Form();
        Click("Load_Image");
        list = Child<QListWidget>("File1");
        QCOMPARE(list->count(), 2);
        for (int row = 0; row < 2; ++row) {
            // Both lines can look alike on screen, so the right one is found by the file name's
            // bytes stored with the line.
            if (list->item(row)->data(Qt::UserRole).toByteArray() != name)
                continue;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(row)).center());
        }
        QVERIFY2(form_->Last_Failure().isEmpty(), qPrintable(form_->Last_Failure()));
        QVERIFY(form_->State().Picture_Loaded);
        // Compared as bytes: decoding both sides first would hide exactly the difference this test
        // is about.
        QCOMPARE(form_->State().Image_Path, std::string(path.constData()));
        QCOMPARE(form_->Surface().Read_Pixel(Room().center().x(), Room().center().y()),
                 Make_Colour(10, 200, 30));
#endif
    }

    void zoomAndPanRoundTrips() {
        QVERIFY(Write_Picture(In_Folder("ship.bmp"), 300, 200,
                              [](int x, int y) { return QColor(x % 256, y, 100); }));
        Open_Form();
        Load("ship.bmp");
        Click("Load_Image");
        Activate_Form();
        const Rect start = Picture_Area();
        auto* area = Child("Picture_View");
        const QPoint at(start.left + 37, start.top + 81);
        Pointer_Move(at);
        const Pixel_Image shown = form_->Surface().Buffer();
        const auto wheel = [&](QPoint where, int delta, Qt::KeyboardModifiers modifiers) {
            const QPoint local = where - area->pos();
            QWheelEvent event(QPointF(local), QPointF(area->mapToGlobal(local)), QPoint(),
                              QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(area, &event);
        };
        // Ctrl + wheel zooms about the pointer: the picture pixel under it stays there.
        Pointer_Move(at);
        const int px = form_->State().Pointer_X;
        const int py = form_->State().Pointer_Y;
        wheel(at, 120, Qt::ControlModifier);
        QCOMPARE(form_->Surface().Clean_Scene().view.Percent(), 200);
        QCOMPARE(Picture_Area().width, 600);
        Pointer_Move(at);
        QCOMPARE(form_->State().Pointer_X, px);
        QCOMPARE(form_->State().Pointer_Y, py);
        wheel(at, 120, Qt::ControlModifier);
        wheel(at, -120, Qt::ControlModifier);
        wheel(at, -120, Qt::ControlModifier);
        QCOMPARE(Picture_Area(), start);
        // The keys zoom about the middle and back; Ctrl + 1 is 100 %.
        Key(Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(form_->Surface().Clean_Scene().view.Percent(), 50);
        Key(Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(Picture_Area(), start);
        Key(Qt::Key_0, Qt::ControlModifier);
        QVERIFY(form_->Surface().Clean_Scene().view.Percent() >= 100);
        // Fitted and centred in the view, not the window.
        const Rect fitted = Picture_Area();
        QVERIFY(fitted.width <= Room().width() && fitted.height <= Room().height());
        QVERIFY(2 * fitted.width > Room().width() || 2 * fitted.height > Room().height());
        QVERIFY(qAbs(2 * fitted.left + fitted.width - (2 * Room().left() + Room().width())) <= 1);
        QVERIFY(qAbs(2 * fitted.top + fitted.height - (2 * Room().top() + Room().height())) <= 1);
        Key(Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(form_->Surface().Clean_Scene().view.Percent(), 100);
        // The wheel pans, and back; a middle-button drag pans too.
        const Rect before_pan = Picture_Area();
        wheel(at, -120, Qt::NoModifier);
        QCOMPARE(Picture_Area().top, before_pan.top - 64);
        wheel(at, 120, Qt::NoModifier);
        QCOMPARE(Picture_Area(), before_pan);
        const QPoint local = at - area->pos();
        QTest::mousePress(area, Qt::MiddleButton, {}, local);
        QTest::mouseMove(area, local + QPoint(30, -20));
        QTest::mouseRelease(area, Qt::MiddleButton, {}, local + QPoint(30, -20));
        QCOMPARE(Picture_Area().left, before_pan.left + 30);
        QCOMPARE(Picture_Area().top, before_pan.top - 20);
        // The frame stays on the same picture pixels through all of it, and a nudge is one
        // picture pixel at any zoom.
        const int left = form_->State().Sprite.left;
        Key(Qt::Key_Plus, Qt::ControlModifier);
        Key(Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(form_->State().Sprite.left, left);
        Key(Qt::Key_Right);
        QCOMPARE(form_->State().Sprite.left, left + 1);
        const QPoint corner = Area_Corner();
        QCOMPARE(corner.x(), form_->Surface().Clean_Scene().view.Window_X(left + 1));
        QCOMPARE(form_->Surface().Read_Pixel(corner.x() - 2, corner.y() + 5),
                 Make_Colour(255, 0, 0));
        Key(Qt::Key_Left);
        Key(Qt::Key_1, Qt::ControlModifier);
        Pan_Back(before_pan);
        Pan_Back(start);
        // Qt passes on no move to where it last saw the pointer; go there by a neighbour.
        Pointer_Move(at + QPoint(1, 1));
        Pointer_Move(at);
        QCOMPARE(form_->State().Pointer_X, px);
        QCOMPARE(form_->State().Pointer_Y, py);
        // Back where it began, the window shows exactly what it showed.
        const Pixel_Image& now = form_->Surface().Buffer();
        for (int y = 0; y < now.height; ++y)
            for (int x = 0; x < now.width; ++x)
                if (now.At(x, y) != shown.At(x, y))
                    QFAIL(qPrintable(QStringLiteral("differs at %1,%2: %3 for %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(now.At(x, y), 0, 16)
                                         .arg(shown.At(x, y), 0, 16)));
    }

    void largePictureCanBeScrolledToItsCorners() {
        QVERIFY(Write_Picture(In_Folder("wide.bmp"), 3000, 2200,
                              [](int x, int y) { return QColor(x % 256, y % 256, 7); }));
        Open_Form();
        Load("wide.bmp");
        Click("Load_Image");
        auto* horizontal = Child<QScrollBar>("Horizontal_Scroll");
        auto* vertical = Child<QScrollBar>("Vertical_Scroll");
        QVERIFY(horizontal->isVisible());
        QVERIFY(vertical->isVisible());
        // At the lower end the picture's corner lies in the view's corner, which is (0, 24) in
        // window pixels.
        horizontal->setValue(horizontal->minimum());
        vertical->setValue(vertical->minimum());
        QCOMPARE(Picture_Area().left, 0);
        QCOMPARE(Picture_Area().top, 24);
        horizontal->setValue(horizontal->maximum());
        vertical->setValue(vertical->maximum());
        // The ends lie at the view's edges: beside the sprite panel and above the status line.
        QCOMPARE(Picture_Area().Right(), Room().right() + 1);
        QCOMPARE(Picture_Area().Bottom(), Room().bottom() + 1);
        // Both bars lie inside the view.
        QVERIFY(horizontal->parentWidget() == Child("Picture_View"));
        QVERIFY(vertical->parentWidget() == Child("Picture_View"));
    }

    void resizingKeepsTheToolbarAndCentresThePicture() {
        QVERIFY(Write_Picture(In_Folder("ship.bmp"), 300, 200,
                              [](int x, int y) { return QColor(x % 256, y, 100); }));
        Open_Form();
        Load("ship.bmp");
        const int left = form_->State().Sprite.left;
        form_->showNormal();
        form_->resize(200, 100);
        QTRY_VERIFY(form_->width() >= Window_Layout::Create_Button.Right());
        // The least size, unless the screen is smaller; never narrower than the toolbar.
        const QRect free = form_->screen()->availableGeometry();
        QVERIFY(form_->width() >= std::min(Window_Layout::Minimum_Width,
                                           free.width() - Window_Layout::Frame_Allowance_Width));
        QVERIFY(form_->height() >=
                std::min(Window_Layout::Minimum_Height,
                         free.height() - Window_Layout::Frame_Allowance_Height));
        form_->resize(1200, 700);
        QTRY_COMPARE(form_->width(), 1200);
        // Centred in the view again, with the frame on the same picture pixels, drawn at once.
        Check_Rooms();
        const Rect area = Picture_Area();
        QVERIFY(qAbs(2 * area.left + 300 - (2 * Room().left() + Room().width())) <= 1);
        QCOMPARE(form_->State().Sprite.left, left);
        const QPoint corner = Area_Corner();
        QCOMPARE(form_->Surface().Read_Pixel(corner.x() - 2, corner.y() + 5),
                 Make_Colour(255, 0, 0));
        // The picture list never reaches below the view.
        Click("Load_Image");
        QVERIFY(Place_Of("File1").bottom() <= Room().bottom());
    }

    void startingWithAPictureNamed() {
        QVERIFY(QDir(folder_->path()).mkpath(QStringLiteral("art/deep")));
        const QString art = folder_->path() + QStringLiteral("/art");
        QVERIFY(Write_Picture(art + QStringLiteral("/ship.bmp"), 90, 70,
                              [](int x, int y) { return QColor(x, y, 9); }));
        QVERIFY(Write_Picture(art + QStringLiteral("/zoo.bmp"), 10, 10,
                              [](int, int) { return QColor(Qt::blue); }));
        Open_Form();
        // Relative to the folder the program starts in, as a shell gives it.
        QVERIFY(form_->Open_Picture(QStringLiteral("art/ship.bmp")));
        QVERIFY(form_->State().Picture_Loaded);
        QCOMPARE(QString::fromLocal8Bit(form_->State().Image_Path.c_str()),
                 QDir::toNativeSeparators(art + QStringLiteral("/ship.bmp")));
        QCOMPARE(Picture_Area().width, 90);
        // The browser's folder follows the picture although the browser stays closed, so opening
        // it later shows the neighbours with this picture marked.
        QCOMPARE(form_->Current_Folder(), QDir::toNativeSeparators(art));
        QVERIFY(!form_->State().Browser_Shown);
        QVERIFY(!Shown("File1"));
        Click("Load_Image");
        QCOMPARE(Lines_Of("File1"), QStringList({"ship.bmp", "zoo.bmp"}));
        QCOMPARE(Child<QListWidget>("File1")->currentItem()->text(), QStringLiteral("ship.bmp"));

        // A picture that cannot be read says so, and the window goes on without one.
        form_.reset();
        Open_Form();
        // The return value reports the failure to the caller, and the message names the file to
        // the user; the state still says that there is no picture.
        QVERIFY(!form_->Open_Picture(QStringLiteral("art/missing.bmp")));
        QVERIFY2(form_->Last_Failure().contains(QStringLiteral("missing.bmp")),
                 qPrintable(form_->Last_Failure()));
        QVERIFY(!form_->State().Picture_Loaded);
        Close_Messages();
    }

    void clipboardIsNeverTouched() {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("kept by the user"));
        QVERIFY(Write_Picture(In_Folder("ship.bmp"), 64, 64,
                              [](int x, int y) { return QColor(x * 4, y * 4, 0); }));
        // Created after setText(), so the test's own change of the clipboard is not what it
        // counts.
        QSignalSpy changes(clipboard, &QClipboard::dataChanged);

        Open_Form();
        Load("ship.bmp");
        Click("Load_Image");
        Pointer_Move(Area_Corner() + QPoint(1, 1));
        Click("Preview_Sprite");

        // The text alone is not enough: the clipboard could carry a picture besides it, or be
        // changed and set back, so the picture and the number of changes are checked too.
        QCOMPARE(clipboard->text(), QStringLiteral("kept by the user"));
        QVERIFY(!clipboard->mimeData()->hasImage());
        QCOMPARE(changes.count(), 0);
        // The clean copy is the program's own.
        QVERIFY(form_->Cache().Get());
        // The cached picture has the size of the file, 64 pixels wide, so it is the loaded picture
        // and not the window's drawing of it.
        QCOMPARE(form_->Cache().Get()->width, 64);
    }

    // Last: it runs the application's event loop and leaves it.
    void exitEndsTheRun() {
        Open_Form();
        // A timer of 0 is queued now and fires once exec() below is running. Clicking before that
        // would ask a loop to end that has not started.
        QTimer::singleShot(0, form_.get(), [this] { Click("EX1T"); });
        // Should the button not end the loop, this does, with a code the test refuses.
        QTimer::singleShot(20000, form_.get(), [] { QCoreApplication::exit(99); });
        // exec() returns the code the loop was left with: 0 from the exit button, 99 from the
        // fallback timer.
        QCOMPARE(QCoreApplication::exec(), 0);
        // Leaving must not put up a question or a failure message on the way out.
        QVERIFY(form_->findChildren<QMessageBox*>().isEmpty());
    }
};

// Makes the main function with its QApplication and runs the slots in the order of their
// declaration. The moc file is included because the Q_OBJECT class is declared in a source file
// and not in a header.
QTEST_MAIN(Main_Window_Test)
#include "main_window_test.moc"
