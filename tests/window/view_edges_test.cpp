// The picture view at its edges: a drag held near an edge scrolls the view and keeps the frame
// in sight, a double-click outside the frame brings it there, Ctrl + F on a frame far off
// keeps some of the picture in view, and the open browser lies beside the view, not over it.

#include "window_test_support.h"

#include "window/main_window.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QUndoStack>

namespace {

QColor Pattern(int x, int y) { return QColor((x * 7) % 256, (y * 5) % 256, (x + y) % 256); }

} // namespace

class View_Edges_Test : public Window_Test_Fixture {
    Q_OBJECT

public:
    View_Edges_Test() : Window_Test_Fixture(Working_Folder::Unchanged) {}

private:
    void Open_Form(int width, int height) {
        Window_Test_Fixture::Open_Form();
        const QString path = In_Folder(QStringLiteral("picture.bmp"));
        QVERIFY(Write_Picture(path, width, height, Pattern));
        QVERIFY(form_->Open_Picture(path));
        Activate_Form();
    }

    QWidget* View() const { return Child("Picture_View"); }
    QRect Room() const { return View()->geometry(); }
    QTimer* Edge_Timer() const {
        return View()->findChild<QTimer*>(QStringLiteral("Edge_Scroll_Timer"));
    }
    bool Edge_Scrolling() const { return Edge_Timer() && Edge_Timer()->isActive(); }
    /// The picture's window pixels.
    QRect Picture_On_Window() const {
        const Rect r = form_->Surface().Clean_Scene().picture_area;
        return {r.left, r.top, r.width, r.height};
    }
    QRect Area_On_Window() const {
        const Editor_State& s = form_->State();
        const View_Transform& v = Transform();
        const int left = v.Window_X(s.Sprite.left);
        const int top = v.Window_Y(s.Sprite.top);
        return {left, top, v.Window_X(s.Sprite.left + s.Sprite.width * s.Sprite.scale) - left,
                v.Window_Y(s.Sprite.top + s.Sprite.height * s.Sprite.scale) - top};
    }
    /// The frame with its three rings.
    QRect Frame_On_Window() const { return Area_On_Window().adjusted(-3, -3, 3, 3); }

    void Pointer(QEvent::Type type, QPoint window_pixel, Qt::MouseButton button,
                 Qt::MouseButtons buttons) {
        const QPointF local(window_pixel - View()->pos());
        QMouseEvent event(type, local, View()->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(View(), &event);
    }
    void Move(QPoint at, Qt::MouseButtons buttons = Qt::NoButton) {
        Pointer(QEvent::MouseMove, at, Qt::NoButton, buttons);
    }
    void Double_Click(QPoint at) {
        Move(at);
        Pointer(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Pointer(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        Pointer(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        Pointer(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    /// The edge timer's steps, given here rather than waited for, so the machine's speed
    /// decides nothing.
    void Edge_Steps(int count) {
        QTimer* timer = Edge_Timer();
        for (int i = 0; i < count && timer && timer->isActive(); ++i) {
            QTimerEvent tick(timer->timerId());
            QCoreApplication::sendEvent(timer, &tick);
        }
    }
    void Zoom(int steps) {
        for (int i = 0; i < std::abs(steps); ++i)
            Key(steps > 0 ? Qt::Key_Plus : Qt::Key_Minus, Qt::ControlModifier);
    }
    QString Shown(const QRect& r) const {
        return QStringLiteral("(%1, %2) %3 x %4")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height());
    }

private slots:
    void init() { Set_Up(); }
    void cleanup() { Tear_Down(); }

    // Where the pointer is held, as an offset from the room's edges, and which way the picture
    // must then move under it.
    void heldDragScrollsTheViewAndKeepsTheFrameInSight_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPoint>("side");
        QTest::addColumn<int>("depth");
        // depth: pixels inside the room's edge (negative: past it, over the panel or off the
        // window).
        for (const int zoom : {-2, 0, 2}) {
            const QByteArray at = "zoom " + QByteArray::number(zoom);
            QTest::newRow(at + " right") << zoom << QPoint(1, 0) << 5;
            QTest::newRow(at + " over the panel") << zoom << QPoint(1, 0) << -60;
            QTest::newRow(at + " left") << zoom << QPoint(-1, 0) << 2;
            QTest::newRow(at + " top") << zoom << QPoint(0, -1) << 10;
            QTest::newRow(at + " below") << zoom << QPoint(0, 1) << -30;
            QTest::newRow(at + " corner") << zoom << QPoint(1, 1) << 3;
        }
    }

    void heldDragScrollsTheViewAndKeepsTheFrameInSight() {
        QFETCH(int, zoom);
        QFETCH(QPoint, side);
        QFETCH(int, depth);
        Open_Form(1600, 1200);
        Zoom(zoom);
        const Editor_State& s = form_->State();
        const int steps_before = form_->Undo_Stack().count();
        const int left_before = s.Sprite.left;
        const int top_before = s.Sprite.top;
        const QRect room = Room();
        const QPoint start = Area_On_Window().center();
        Move(start);
        Pointer(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!Edge_Scrolling());
        // Held near (or past) the edge, clear of the other edges.
        QPoint held = room.center();
        if (side.x() > 0)
            held.setX(room.right() - depth);
        if (side.x() < 0)
            held.setX(room.left() + depth);
        if (side.y() > 0)
            held.setY(room.bottom() - depth);
        if (side.y() < 0)
            held.setY(room.top() + depth);
        Move(held, Qt::LeftButton);
        QVERIFY(Edge_Scrolling());

        Edge_Steps(1);
        const QRect picture_first = Picture_On_Window();
        const QRect frame_first = Frame_On_Window();
        const int left_first = s.Sprite.left;
        const int top_first = s.Sprite.top;
        QVERIFY2(room.contains(frame_first), qPrintable(Shown(frame_first)));
        Edge_Steps(5);
        // The picture moved away from the edge held, so the view shows more beyond it...
        const QPoint moved = Picture_On_Window().topLeft() - picture_first.topLeft();
        QVERIFY2(moved.x() * side.x() < 0 || (side.x() == 0 && moved.x() == 0),
                 qPrintable(QStringLiteral("%1, %2").arg(moved.x()).arg(moved.y())));
        QVERIFY2(moved.y() * side.y() < 0 || (side.y() == 0 && moved.y() == 0),
                 qPrintable(QStringLiteral("%1, %2").arg(moved.x()).arg(moved.y())));
        // ... and the frame went along with it over the picture, staying where it shows (to
        // within a picture pixel, whose place on the window the scroll's steps round).
        const QPoint shifted = Frame_On_Window().topLeft() - frame_first.topLeft();
        const int pixel = 1 << std::max(zoom, 0);
        QVERIFY2(qAbs(shifted.x()) < pixel && qAbs(shifted.y()) < pixel,
                 qPrintable(Shown(Frame_On_Window())));
        QVERIFY2(room.contains(Frame_On_Window()), qPrintable(Shown(Frame_On_Window())));
        if (zoom == 0) {
            QCOMPARE(s.Sprite.left - left_first, -moved.x());
            QCOMPARE(s.Sprite.top - top_first, -moved.y());
        }

        // Held on, the view stops where some of the picture stays in it; the frame stays in
        // sight, never under the panel.
        Edge_Steps(2000);
        const QRect in_view = Picture_On_Window().intersected(room);
        QVERIFY2(in_view.width() >= 64 && in_view.height() >= 64, qPrintable(Shown(in_view)));
        QVERIFY2(room.contains(Frame_On_Window()), qPrintable(Shown(Frame_On_Window())));
        QVERIFY(!Frame_On_Window().intersects(Child("Panel_Scroll")->geometry()));

        // Taken back from the edge, the frame follows the pointer again from where it waited.
        const int waited_left = s.Sprite.left;
        const QPoint back = held - side * 200;
        const int under_before = Transform().Picture_X(held.x());
        Move(back, Qt::LeftButton);
        QVERIFY(!Edge_Scrolling());
        QCOMPARE(s.Sprite.left, waited_left + Transform().Picture_X(back.x()) - under_before);
        Pointer(QEvent::MouseButtonRelease, back, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!Edge_Scrolling());

        // The whole drag, scrolling included, is one step to undo.
        QCOMPARE(form_->Undo_Stack().count(), steps_before + 1);
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(s.Sprite.left, left_before);
        QCOMPARE(s.Sprite.top, top_before);
    }

    void pressOutsideTheFrameScrollsNothing() {
        Open_Form(1600, 1200);
        const QRect room = Room();
        const QPoint at(room.right() - 4, room.center().y());
        const QRect picture = Picture_On_Window();
        Move(at);
        Pointer(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Move(at + QPoint(1, 0), Qt::LeftButton);
        Edge_Steps(20);
        QCOMPARE(Picture_On_Window(), picture);
        QVERIFY(!Edge_Scrolling());
        Pointer(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    void doubleClickOutsideTheFrameCentresItThere_data() {
        QTest::addColumn<bool>("fit");
        QTest::addColumn<QPoint>("offset");
        QTest::newRow("fit, left above") << true << QPoint(-150, -100);
        QTest::newRow("fit, right below") << true << QPoint(170, 90);
        QTest::newRow("100 %, right") << false << QPoint(200, 3);
    }

    void doubleClickOutsideTheFrameCentresItThere() {
        QFETCH(bool, fit);
        QFETCH(QPoint, offset);
        Open_Form(2400, 1800);
        if (fit)
            Key(Qt::Key_0, Qt::ControlModifier);
        const Editor_State& s = form_->State();
        const int steps_before = form_->Undo_Stack().count();
        const QRect before = Area_On_Window();
        const QPoint at = before.center() + offset;
        const int px = Transform().Picture_X(at.x());
        const int py = Transform().Picture_Y(at.y());
        Double_Click(at);
        // The frame's middle on the picture pixel clicked, as a load puts it on the view's.
        QCOMPARE(s.Sprite.left, px - s.Sprite.width / 2);
        QCOMPARE(s.Sprite.top, py - s.Sprite.height / 2);
        QVERIFY(!s.Frame_Grabbed);
        // Where it now shows: the rings around the new place.
        const QRect a = Area_On_Window();
        QCOMPARE(At(a.left() - 1, a.top() - 1), Make_Colour(0, 0, 0));
        QCOMPARE(At(a.right() + 3, a.bottom() + 3), Make_Colour(255, 255, 255));
        // A pointer move afterwards takes nothing along.
        Move(at + QPoint(20, 20));
        QCOMPARE(s.Sprite.left, px - s.Sprite.width / 2);
        // One step to undo.
        QCOMPARE(form_->Undo_Stack().count(), steps_before + 1);
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Area_On_Window(), before);
    }

    void doubleClickInsideTheFrameLeavesIt() {
        Open_Form(400, 300);
        const Editor_State& s = form_->State();
        const int left = s.Sprite.left;
        const int top = s.Sprite.top;
        Double_Click(Area_On_Window().topLeft() + QPoint(2, 2));
        QCOMPARE(s.Sprite.left, left);
        QCOMPARE(s.Sprite.top, top);
        QVERIFY(!s.Frame_Grabbed);
    }

    void centringOnAFarFrameKeepsSomeOfThePictureInView_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<bool>("browser");
        for (const bool browser : {false, true})
            for (const int zoom : {-4, 0, 4}) {
                const QByteArray at =
                    QByteArray(browser ? "browser, " : "") + "zoom " + QByteArray::number(zoom);
                QTest::newRow(at + " far right below") << zoom << 1000000 << 1000000 << browser;
                QTest::newRow(at + " far left above") << zoom << -1000000 << -1000000 << browser;
                QTest::newRow(at + " far left") << zoom << -5000 << 100 << browser;
                QTest::newRow(at + " farthest right below")
                    << zoom << 1000000000 << 1000000000 << browser;
                QTest::newRow(at + " farthest left above")
                    << zoom << -1000000000 << -1000000000 << browser;
            }
    }

    void centringOnAFarFrameKeepsSomeOfThePictureInView() {
        QFETCH(int, zoom);
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(bool, browser);
        Open_Form(400, 300);
        if (browser)
            Click("Load_Image");
        Zoom(zoom);
        if (qAbs(left) <= 1000000) {
            Set_Corner(left, top);
        } else {
            // Farther than the dialog takes: a recipe's sprite, as the converter allows it.
            QVERIFY(Write_Bytes(In_Folder(QStringLiteral("tavimo.toml")),
                                QStringLiteral("[[sprite]]\npicture = \"picture.bmp\"\nleft = %1\n"
                                               "top = %2\nwidth = 48\nheight = 48\n")
                                    .arg(left)
                                    .arg(top)
                                    .toUtf8()));
            form_->Open_Picture(In_Folder(QStringLiteral("picture.bmp")));
            Zoom(zoom);
            auto* list = Child<QListWidget>("Recipe_List");
            QTRY_COMPARE(list->count(), 1);
            if (!list->isVisible())
                QTest::mouseClick(Child<QPushButton>("Recipe_Toggle"), Qt::LeftButton);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(0)).center());
            QCOMPARE(form_->State().Sprite.left, left);
        }
        Focus_Toolbar();
        Key(Qt::Key_F, Qt::ControlModifier);
        // In view: in the room, clear of the browser and of the scroll bars shown.
        QRect shown = Room();
        if (Child("Picture_Browser")->isVisible())
            shown.setLeft(std::max(shown.left(), Child("Picture_Browser")->geometry().right() + 1));
        if (Child("Vertical_Scroll")->isVisible())
            shown.setRight(Child("Vertical_Scroll")->mapTo(form_.get(), QPoint(0, 0)).x() - 1);
        if (Child("Horizontal_Scroll")->isVisible())
            shown.setBottom(Child("Horizontal_Scroll")->mapTo(form_.get(), QPoint(0, 0)).y() - 1);
        const QRect in_view = Picture_On_Window().intersected(shown);
        QVERIFY2(in_view.width() >= std::min(64, Picture_On_Window().width()) &&
                     in_view.height() >= std::min(64, Picture_On_Window().height()),
                 qPrintable(Shown(in_view)));
        // What is shown is the picture: the view's pixels there are the picture's.
        const QPoint inside = in_view.center();
        const int px = Transform().Picture_X(inside.x());
        const int py = Transform().Picture_Y(inside.y());
        const QColor c = Pattern(px, py);
        QCOMPARE(form_->Surface().Clean_Scene().At(inside.x(), inside.y()),
                 Make_Colour(c.red(), c.green(), c.blue()));
    }

    void openBrowserLiesBesideTheView() {
        Open_Form(160, 120);
        const QRect room = Room();
        auto centred = [this] {
            const QRect p = Picture_On_Window();
            const QRect r = Room();
            return qAbs((p.left() - r.left()) - (r.right() - p.right())) <= 1 &&
                   qAbs((p.top() - r.top()) - (r.bottom() - p.bottom())) <= 1;
        };
        QVERIFY(centred());
        Click("Load_Image");
        QWidget* browser = Child("Picture_Browser");
        QVERIFY(browser->isVisible());
        // The view starts at the browser's right, and the picture is centred in what is left.
        QCOMPARE(Room().left(), browser->geometry().right() + 1);
        QCOMPARE(Room().right(), room.right());
        QVERIFY(centred());
        QVERIFY2(
            !browser->geometry().intersects(Picture_On_Window()),
            qPrintable(Shown(browser->geometry()) + Shown(Picture_On_Window()) + Shown(Room())));
        // The picture's first column, just beside the browser, is column 0 under the pointer.
        Move(Picture_On_Window().topLeft());
        QCOMPARE(form_->State().Pointer_X, 0);
        QCOMPARE(form_->State().Pointer_Y, 0);
        // Widened, the browser moves the view along.
        QWidget* edge = Child("Browser_Edge");
        const QPoint from(2, 50);
        QTest::mousePress(edge, Qt::LeftButton, {}, from);
        QMouseEvent drag(QEvent::MouseMove, QPointF(from + QPoint(80, 0)),
                         edge->mapToGlobal(QPointF(from + QPoint(80, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edge, &drag);
        QTest::mouseRelease(edge, Qt::LeftButton, {}, from + QPoint(80, 0));
        QCOMPARE(Room().left(), browser->geometry().right() + 1);
        QVERIFY(centred());
        QVERIFY2(
            !browser->geometry().intersects(Picture_On_Window()),
            qPrintable(Shown(browser->geometry()) + Shown(Picture_On_Window()) + Shown(Room())));
        // Closed again, the view takes the whole room back.
        Click("Load_Image");
        QCOMPARE(Room(), room);
        QVERIFY(centred());
    }
};

QTEST_MAIN(View_Edges_Test)
#include "view_edges_test.moc"
