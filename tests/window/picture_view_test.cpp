// The picture view as a user meets it: the frame's rings and the preview on the pixels the view
// shows at 1/4, 1 and 4, a preview that stays until what it shows changes, a frame that follows
// a fast drag, bounded panning, the window on a 1024 x 600 screen, the sprite's backdrop in the
// panel, and the keys of the value boxes and the panel.

#include "window_test_support.h"

#include "window/main_window.h"
#include "window/sprite_panel.h"
#include "window/translation.h"
#include "workspace/window_layout.h"

#include "core/sprite_file.h"
#include "host/clock.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTranslator>
#include <QWheelEvent>

#include <memory>

namespace {

// Ring 1 is black, ring 3 white; ring 2 is red with the pointer outside the frame.
constexpr Colour Ring_Colours[3] = {Make_Colour(0, 0, 0), Make_Colour(255, 0, 0),
                                    Make_Colour(255, 255, 255)};

// Light on the left half, dark on the right, never a level grey nor a ring colour.
QColor Pattern(int x, int y, int width) {
    return x < width / 2 ? QColor(230, 200 + y % 20, 210) : QColor(20, 30 + y % 20, 25);
}

} // namespace

class Picture_View_Test : public Window_Test_Fixture {
    Q_OBJECT

public:
    Picture_View_Test() : Window_Test_Fixture(Working_Folder::Unchanged) {}

private:
    QString Picture(int width, int height) const {
        const QString path = folder_->filePath(QStringLiteral("picture.bmp"));
        return Write_Picture(path, width, height,
                             [width](int x, int y) { return Pattern(x, y, width); })
                   ? path
                   : QString();
    }

    using Window_Test_Fixture::Open_Form;
    void Open_Form(int width, int height) {
        Open_Form();
        const QString path = Picture(width, height);
        QVERIFY(!path.isEmpty());
        QVERIFY(form_->Open_Picture(path));
        Activate_Form();
    }

    QWidget* View() const { return Child("Picture_View"); }
    const View_Transform& Transform() const { return form_->Surface().Clean_Scene().view; }
    Colour At(int x, int y) const { return form_->Surface().Read_Pixel(x, y); }
    Colour Clean(int x, int y) const { return form_->Surface().Clean_Scene().At(x, y); }

    /// The area's window pixels: from (left, top) up to, not including, (right, bottom).
    QRect Area_On_Window() const {
        const Editor_State& s = form_->State();
        const View_Transform& v = Transform();
        const int left = v.Window_X(s.Sprite.left);
        const int top = v.Window_Y(s.Sprite.top);
        return {left, top, v.Window_X(s.Sprite.left + s.Sprite.width * s.Sprite.scale) - left,
                v.Window_Y(s.Sprite.top + s.Sprite.height * s.Sprite.scale) - top};
    }

    /// Sends a pointer event to the view at a window pixel.
    void Pointer(QEvent::Type type, QPoint window_pixel, Qt::MouseButton button,
                 Qt::MouseButtons buttons) {
        const QPointF local(window_pixel - View()->pos());
        QMouseEvent event(type, local, View()->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(View(), &event);
    }
    void Move(QPoint at, Qt::MouseButtons buttons = Qt::NoButton) {
        Pointer(QEvent::MouseMove, at, Qt::NoButton, buttons);
    }

    void Wheel(int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(View()->width() / 2, View()->height() / 2);
        QWheelEvent event(at, View()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(View(), &event);
    }

    // Types text into a toolbar value box, takes it with Enter, and gives the status line.
    QString Typed_Note(const char* box, const QString& text) {
        auto* edit = Child<QLineEdit>(box);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        return form_->Status_Text();
    }

    /// The window's screen shows the surface over the whole view, but where a control lies
    /// over it; a shown scroll bar is whole.
    void Check_Screen(const char* after) {
        auto* across = Child<QScrollBar>("Horizontal_Scroll");
        auto* down = Child<QScrollBar>("Vertical_Scroll");
        QApplication::processEvents();
        const QImage shot = form_->screen()->grabWindow(form_->winId()).toImage();
        QVERIFY2(shot.size() == form_->size(), after);
        // The controls whose edges reach over the view's first row cover it there: the view's
        // neighbours in the window's body and the toolbar row's controls, not the row itself.
        QRegion bars;
        QWidget* body = View()->parentWidget();
        QList<QWidget*> controls = body->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        controls.removeOne(Child("Toolbar"));
        controls += Child("Toolbar")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (const QWidget* control : controls)
            if (control != View() && control->isVisible())
                bars += QRect(control->mapTo(form_.get(), QPoint(0, 0)), control->size());
        for (QScrollBar* bar : {across, down}) {
            if (!bar->isVisible())
                continue;
            const QImage fresh = bar->grab().toImage().convertToFormat(shot.format());
            const QRect place(bar->mapTo(form_.get(), QPoint(0, 0)), bar->size());
            QVERIFY2(shot.copy(place) == fresh, after);
            bars += place;
        }
        // The surface's pixels are the body's; the shot's are the window's, menu bar and all.
        const QPoint from = body->mapTo(form_.get(), QPoint(0, 0));
        const QRect room = View()->geometry();
        for (int y = room.top(); y <= room.bottom(); ++y)
            for (int x = room.left(); x <= room.right(); ++x) {
                const QPoint on_shot = QPoint(x, y) + from;
                if (!bars.contains(on_shot) &&
                    (shot.pixel(on_shot) | 0xFF000000u) != At(x, y))
                    QFAIL(qPrintable(QStringLiteral("%1: (%2, %3) shows %4, not %5")
                                         .arg(QLatin1String(after))
                                         .arg(x)
                                         .arg(y)
                                         .arg(shot.pixel(on_shot), 0, 16)
                                         .arg(At(x, y), 0, 16)));
            }
    }

    struct Seen {
        int left, top, width, height, scale;
        bool invert;
        bool operator==(const Seen&) const = default;
    };
    Seen Now() const {
        const Editor_State& s = form_->State();
        return {s.Sprite.left,   s.Sprite.top,   s.Sprite.width,
                s.Sprite.height, s.Sprite.scale, s.Sprite.options.Invert};
    }

    /// Zooms by powers of two about the view's middle, where the frame starts.
    void Zoom(int steps) {
        for (int i = 0; i < std::abs(steps); ++i)
            Key(steps > 0 ? Qt::Key_Plus : Qt::Key_Minus, Qt::ControlModifier);
    }

    /// The rings lie exactly 1, 2 and 3 pixels outside the area on every side, and the pixels
    /// just inside are not theirs.
    void Check_Rings(const QRect& a, Colour ring2) {
        for (int i = 1; i <= 3; ++i) {
            const Colour c = i == 2 ? ring2 : Ring_Colours[i - 1];
            for (int x = a.left() - i; x <= a.right() + i; ++x) {
                QCOMPARE(At(x, a.top() - i), c);
                QCOMPARE(At(x, a.bottom() + i), c);
            }
            for (int y = a.top() - i; y <= a.bottom() + i; ++y) {
                QCOMPARE(At(a.left() - i, y), c);
                QCOMPARE(At(a.right() + i, y), c);
            }
        }
        for (int y = a.top() - 4; y <= a.bottom() + 4; ++y) {
            QCOMPARE(At(a.left() - 4, y), Clean(a.left() - 4, y));
            QCOMPARE(At(a.right() + 4, y), Clean(a.right() + 4, y));
        }
    }

    /// What the view shows on screen is the surface, at the view's place.
    void Check_Shown(const QRect& a) {
        const QImage shot = View()->grab().toImage();
        for (const QPoint p : {a.topLeft() - QPoint(2, 2), a.bottomRight() + QPoint(3, 3),
                               a.topLeft(), a.bottomRight(), a.center()}) {
            const QPoint local = p - View()->pos();
            QCOMPARE(shot.pixel(local) | 0xFF000000u, At(p.x(), p.y()));
        }
    }

private slots:
    void init() { Set_Up(); }
    void cleanup() { Tear_Down(); }

    void ringsAndPreviewCoverExactlyTheArea_data() {
        QTest::addColumn<int>("zoom");
        QTest::newRow("1/4") << -2;
        QTest::newRow("1") << 0;
        QTest::newRow("4") << 2;
    }

    void ringsAndPreviewCoverExactlyTheArea() {
        QFETCH(int, zoom);
        Open_Form(400, 300);
        Zoom(zoom);
        QCOMPARE(Transform().Zoom_Log2, zoom);
        // The frame straddles the picture's two halves at any zoom.
        const QRect a = Area_On_Window();
        QCOMPARE(a.width(), zoom >= 0 ? 48 << zoom : 48 >> -zoom);
        QVERIFY(View()->geometry().contains(a.adjusted(-3, -3, 3, 3)));
        // The pointer rests in the view, outside the frame.
        Move(View()->geometry().topLeft() + QPoint(2, 2));
        Check_Rings(a, Ring_Colours[1]);
        for (int y = a.top(); y <= a.bottom(); ++y)
            for (int x = a.left(); x <= a.right(); ++x)
                QCOMPARE(At(x, y), Clean(x, y));
        Check_Shown(a);

        Child<QPushButton>("Preview_Sprite")->click();
        // Every pixel of the area shows its level; the rings stay around it, untouched.
        for (int y = a.top(); y <= a.bottom(); ++y)
            for (int x = a.left(); x <= a.right(); ++x) {
                const int picture_x = Transform().Picture_X(x);
                QCOMPARE(At(x, y), picture_x < 200 ? Grey(192) : Grey(0));
            }
        Check_Rings(a, Ring_Colours[1]);
        Check_Shown(a);
    }

    void screenShowsTheSurfaceAndTheScrollBarsAfterEachChange() {
        // A picture larger than the view, so that both scroll bars are shown over it.
        Open_Form(3000, 2000);
        auto* across = Child<QScrollBar>("Horizontal_Scroll");
        auto* down = Child<QScrollBar>("Vertical_Scroll");
        QVERIFY(across->isVisible() && down->isVisible());
        // What the window shows is what was painted into it, change by change: only the parts
        // that changed are painted again, and the bars over the picture must stay whole.
        Check_Screen("the load");
        // The largest sprite: the preview covers the whole view, bars and all.
        for (const char* name : {"Up1", "Up2", "Up3"})
            for (int i = 0; i < 20; ++i)
                Child<QPushButton>(name)->click();
        Check_Screen("the size");
        Child<QPushButton>("Preview_Sprite")->click();
        Check_Screen("the preview");
        Wheel(-120, Qt::NoModifier);
        Check_Screen("a pan");
        const QPoint inside = View()->geometry().center();
        Move(inside);
        Pointer(QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton);
        Move(inside + QPoint(7, 5), Qt::LeftButton);
        Pointer(QEvent::MouseButtonRelease, inside + QPoint(7, 5), Qt::LeftButton, Qt::NoButton);
        Check_Screen("a drag");
        Zoom(-1);
        QVERIFY(across->isVisible() || down->isVisible());
        Check_Screen("a zoom");
        Zoom(-3);
        Check_Screen("a zoom that fits the picture");
    }

    void screenShowsTheSurfaceThroughASheetDrag_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("step_x");
        QTest::addColumn<int>("step_y");
        QTest::newRow("one frame") << 1 << 1 << 0 << 0;
        QTest::newRow("4 x 4 side by side") << 4 << 4 << 0 << 0;
        QTest::newRow("16 x 16 side by side") << 16 << 16 << 0 << 0;
        QTest::newRow("gaps between frames") << 5 << 3 << 60 << 70;
        QTest::newRow("overlapping frames") << 4 << 5 << 10 << 7;
        QTest::newRow("one row past the view") << 40 << 1 << 0 << 0;
    }

    void screenShowsTheSurfaceThroughASheetDrag() {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, step_x);
        QFETCH(int, step_y);
        // Larger than the view, so that the scroll bars lie over the outlines too.
        Open_Form(3000, 2000);
        Child<QSpinBox>("Frame_Columns")->setValue(columns);
        Child<QSpinBox>("Frame_Rows")->setValue(rows);
        Child<QSpinBox>("Frame_Step_X")->setValue(step_x);
        Child<QSpinBox>("Frame_Step_Y")->setValue(step_y);
        QCOMPARE(form_->State().Sprite.frames.Count(), columns * rows);
        // The area in the view's middle, the outlines reaching under the bars.
        Key(Qt::Key_F, Qt::ControlModifier);
        QPoint at = Area_On_Window().center();
        QVERIFY(View()->geometry().contains(Area_On_Window().adjusted(-3, -3, 3, 3)));
        Check_Screen("the grid");
        Move(at);
        Pointer(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        // Steps of a pixel to and fro, and longer ones, each painted before the next.
        for (const QPoint step : {QPoint(1, 0), QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1),
                                  QPoint(0, -1), QPoint(3, 2), QPoint(-7, 5), QPoint(40, 30),
                                  QPoint(-45, -38)}) {
            const int left = form_->State().Sprite.left;
            const int top = form_->State().Sprite.top;
            at += step;
            Move(at, Qt::LeftButton);
            QCOMPARE(form_->State().Sprite.left - left, step.x());
            QCOMPARE(form_->State().Sprite.top - top, step.y());
            Check_Screen(qPrintable(QStringLiteral("a drag step by %1, %2").arg(step.x()).arg(step.y())));
        }
        Pointer(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        Check_Screen("the release");
    }

    void previewStaysUntilWhatItShowsChanges() {
        Open_Form(400, 300);
        Child<QPushButton>("Preview_Sprite")->click();
        const QRect a = Area_On_Window();
        const auto previewed = [&] {
            return At(a.left() + 1, a.top() + 1) == Grey(192) &&
                   At(a.right() - 1, a.bottom() - 1) == Grey(0);
        };
        QVERIFY(previewed());
        // On the way to Create: in and out of the frame, and across the view.
        for (const QPoint p : {a.center(), a.topLeft() - QPoint(20, 20), QPoint(5, 40),
                               a.bottomRight() + QPoint(1, 1), a.center() + QPoint(3, 0)}) {
            Move(p);
            QVERIFY2(previewed(), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        }
        // A zoom shows the same preview at the new zoom.
        Zoom(1);
        const QRect zoomed = Area_On_Window();
        QCOMPARE(At(zoomed.left() + 1, zoomed.top() + 1), Grey(192));
        Zoom(-1);
        QVERIFY(previewed());
        // A size step, an option and a nudge each take it away.
        Child<QPushButton>("Up2")->click();
        QCOMPARE(At(a.left() + 1, a.top() + 1), Clean(a.left() + 1, a.top() + 1));
        Child<QPushButton>("Down2")->click();
        Child<QPushButton>("Preview_Sprite")->click();
        QVERIFY(previewed());
        Child<QCheckBox>("Invert_Choice")->click();
        QCOMPARE(At(a.left() + 1, a.top() + 1), Clean(a.left() + 1, a.top() + 1));
        Child<QPushButton>("Preview_Sprite")->click();
        QCOMPARE(At(a.left() + 1, a.top() + 1), Grey(0)); // inverted
        Child<QPushButton>("Load_Image")->setFocus();
        Key(Qt::Key_Right);
        QCOMPARE(At(a.left() + 1, a.top() + 1), Clean(a.left() + 1, a.top() + 1));
    }

    void pressedFrameFollowsAFastDrag_data() {
        QTest::addColumn<int>("zoom");
        QTest::newRow("1/4") << -2;
        QTest::newRow("1") << 0;
        QTest::newRow("4") << 2;
    }

    void pressedFrameFollowsAFastDrag() {
        QFETCH(int, zoom);
        Open_Form(400, 300);
        Zoom(zoom);
        const Editor_State& s = form_->State();
        const int left = s.Sprite.left;
        const int top = s.Sprite.top;
        const QPoint start = Area_On_Window().center();
        Move(start);
        Pointer(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        // Steps of 30 window pixels leave the frame's old place at once; the last one goes
        // past the window's left and top edges.
        QPoint at = start;
        for (const QPoint step : {QPoint(30, 0), QPoint(30, 30), QPoint(-30, 30), QPoint(0, -30),
                                  QPoint(-start.x() - 150, -start.y() - 60)}) {
            at += step;
            Move(at, Qt::LeftButton);
            QCOMPARE(s.Sprite.left,
                     left + Transform().Picture_X(at.x()) - Transform().Picture_X(start.x()));
            QCOMPARE(s.Sprite.top,
                     top + Transform().Picture_Y(at.y()) - Transform().Picture_Y(start.y()));
        }
        Pointer(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        const int dropped_left = s.Sprite.left;
        Move(start);
        Move(start + QPoint(40, 40));
        QCOMPARE(s.Sprite.left, dropped_left);
        // A press outside the frame takes nothing along.
        const QPoint outside = Area_On_Window().bottomRight() + QPoint(60, 60);
        Move(outside);
        Pointer(QEvent::MouseButtonPress, outside, Qt::LeftButton, Qt::LeftButton);
        Move(outside + QPoint(30, 30), Qt::LeftButton);
        QCOMPARE(s.Sprite.left, dropped_left);
        Pointer(QEvent::MouseButtonRelease, outside, Qt::LeftButton, Qt::NoButton);
    }

    void panningKeepsSomeOfThePictureInView() {
        Open_Form(400, 300);
        Zoom(2);
        const QRect room = View()->geometry();
        for (const Qt::KeyboardModifiers modifiers : {Qt::ShiftModifier, Qt::NoModifier}) {
            for (const int delta : {-120, 120}) {
                for (int i = 0; i < 200; ++i)
                    Wheel(delta, modifiers);
                const Rect shown = form_->Surface().Clean_Scene().picture_area;
                const QRect on_window(shown.left, shown.top, shown.width, shown.height);
                const QRect in_view = on_window.intersected(room);
                QVERIFY2(in_view.width() >= 64 && in_view.height() >= 64,
                         qPrintable(QStringLiteral("%1 x %2 of the picture in view")
                                        .arg(in_view.width())
                                        .arg(in_view.height())));
            }
        }
        // Ctrl+F brings the frame to the view's middle.
        Key(Qt::Key_F, Qt::ControlModifier);
        const QRect a = Area_On_Window();
        QVERIFY(qAbs(a.center().x() - room.center().x()) <= 1);
        QVERIFY(qAbs(a.center().y() - room.center().y()) <= 1);
        Check_Rings(a, Ring_Colours[1]);
    }

    void windowFitsA1024By600Screen() {
        Open_Form(400, 300);
        QVERIFY(form_->minimumWidth() <= 1024 - 6);
        QVERIFY(form_->minimumHeight() <= 600 - 40);
        form_->showNormal();
        form_->resize(1018, 560);
        QTRY_COMPARE(form_->size(), QSize(1018, 560));
        // Every toolbar control and the area text lie inside the window.
        for (const char* name :
             {"EX1T", "Load_Image", "Text1", "Up1", "Down1", "Text2", "Up2", "Down2", "Text3",
              "Up3", "Down3", "Preview_Sprite", "Create_Sprite"})
            QVERIFY2(form_->rect().contains(Child(name)->geometry()), name);
        QVERIFY(Window_Layout::Area_Text_Box.Right() <= form_->width());
        // The panel scrolls, so each of its controls can be brought into view.
        auto* scroll = Child<QScrollArea>("Panel_Scroll");
        QVERIFY(form_->rect().contains(scroll->geometry()));
        for (const char* name :
             {"Cut_3", "Auto_Levels_Choice", "Transparent_Choice", "Label_Box"}) {
            QWidget* control = Child(name);
            scroll->ensureWidgetVisible(control);
            const QRect on_viewport(control->mapTo(scroll->viewport(), QPoint(0, 0)),
                                    control->size());
            QVERIFY2(scroll->viewport()->rect().contains(on_viewport), name);
        }
        // The view keeps a useful size beside it.
        QVERIFY(View()->width() >= 600);
        QVERIFY(View()->height() >= 400);
    }

    void spriteInThePanelStandsOutFromItsGrey() {
        // A picture all of level 1: the magnified sprite must not melt into the panel.
        Open_Form();
        const QString path = folder_->filePath(QStringLiteral("grey.bmp"));
        QVERIFY(Write_Picture(path, 200, 200, QColor(90, 90, 90)));
        QVERIFY(form_->Open_Picture(path));
        QApplication::processEvents();
        const QRect place = form_->Panel().Sprite_Place();
        QWidget* sprite_view = Child("Sprite_View");
        const QImage shot = sprite_view->grab().toImage();
        QCOMPARE(shot.pixel(place.center()) | 0xFF000000u, Grey(64));
        const Colour border = shot.pixel(place.topLeft() - QPoint(1, 1)) | 0xFF000000u;
        const Colour backdrop = shot.pixel(place.topLeft() - QPoint(4, 4)) | 0xFF000000u;
        QCOMPARE(border, Sprite_Border);
        QCOMPARE(shot.pixel(place.bottomRight() + QPoint(1, 1)) | 0xFF000000u, Sprite_Border);
        QCOMPARE(backdrop, Sprite_Backdrop);
        for (const Colour level : Level_Greys) {
            QVERIFY(border != level);
            QVERIFY(backdrop != level);
        }
        QVERIFY(backdrop != Background_Colour);
    }

    void tabWalksThePanelInOrder() {
        Open_Form(400, 300);
        QWidget* toggle = Child("Panel_Toggle");
        toggle->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), toggle);
        QStringList seen;
        for (int i = 0; i < 24; ++i) {
            Key(Qt::Key_Tab);
            seen << QApplication::focusWidget()->objectName();
        }
        // Serpentine is passed over while there is no error diffusion to scan.
        const QStringList expected = {"Show_Grid",
                                      "Show_Near_Cut",
                                      "Dither_Choice",
                                      "Grey_Choice",
                                      "Linear_Choice",
                                      "Cut_1",
                                      "Cut_2",
                                      "Cut_3",
                                      "Invert_Choice",
                                      "Auto_Levels_Choice",
                                      "Sharpen_Slider",
                                      "Sharpen_Box",
                                      "Sharpen_Reset",
                                      "Brightness_Slider",
                                      "Brightness_Box",
                                      "Brightness_Reset",
                                      "Contrast_Slider",
                                      "Contrast_Box",
                                      "Contrast_Reset",
                                      "Gamma_Slider",
                                      "Gamma_Box",
                                      "Gamma_Reset",
                                      "Transparent_Choice",
                                      "Label_Box"};
        QCOMPARE(seen, expected);
        // The arrow keys typed into the label box are the box's own.
        const Editor_State& s = form_->State();
        const int left = s.Sprite.left;
        Key(Qt::Key_Left);
        Key(Qt::Key_Up);
        QCOMPARE(s.Sprite.left, left);
    }

    void clickOnThePictureTakesATypedValue() {
        Open_Form(400, 300);
        auto* box = Child<QLineEdit>("Text1");
        box->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), box);
        box->selectAll();
        QTest::keyClicks(box, "64");
        QCOMPARE(form_->State().Sprite.width, 48);
        const QPoint away = View()->geometry().topLeft() + QPoint(10, 10);
        QTest::mouseClick(View(), Qt::LeftButton, {}, away - View()->pos());
        QCOMPARE(form_->State().Sprite.width, 64);
        QCOMPARE(box->text(), QStringLiteral("64"));
        // The view now has the keyboard: the arrow keys move the frame.
        const int left = form_->State().Sprite.left;
        Key(Qt::Key_Right);
        QCOMPARE(form_->State().Sprite.left, left + 1);
    }

    void undoAndRedoEveryChangeOfTheFrame() {
        Open_Form(400, 300);
        std::vector<Seen> seen{Now()};
        QWidget* button = Child("Load_Image");
        button->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), button);
        Key(Qt::Key_Right);
        seen.push_back(Now());
        Child<QPushButton>("Up1")->click();
        seen.push_back(Now());
        Child<QPushButton>("Up3")->click();
        seen.push_back(Now());
        // A whole drag is one step.
        const QPoint start = Area_On_Window().center();
        Move(start);
        Pointer(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 5; ++i)
            Move(start + QPoint(7 * i, 3 * i), Qt::LeftButton);
        Pointer(QEvent::MouseButtonRelease, start + QPoint(35, 15), Qt::LeftButton, Qt::NoButton);
        seen.push_back(Now());
        Child<QCheckBox>("Invert_Choice")->click();
        seen.push_back(Now());
        QCOMPARE(seen.back().invert, true);
        for (std::size_t i = 1; i < seen.size(); ++i)
            QVERIFY(!(seen[i] == seen[i - 1]));

        button->setFocus();
        for (std::size_t i = seen.size() - 1; i > 0; --i) {
            Key(Qt::Key_Z, Qt::ControlModifier);
            QVERIFY2(Now() == seen[i - 1], qPrintable(QString::number(i)));
            // The boxes, the panel and the frame show what was put back.
            QCOMPARE(Child<QLineEdit>("Text1")->text(), QString::number(seen[i - 1].width));
            QCOMPARE(Child<QCheckBox>("Invert_Choice")->isChecked(), seen[i - 1].invert);
            Check_Rings(Area_On_Window(), form_->State().Frame == Frame_Look::Pointer_Outside
                                              ? Ring_Colours[1]
                                              : Make_Colour(0, 255, 0));
        }
        Key(Qt::Key_Z, Qt::ControlModifier); // nothing more to undo
        QVERIFY(Now() == seen.front());
        for (std::size_t i = 1; i < seen.size(); ++i) {
            Key(i % 2 ? Qt::Key_Z : Qt::Key_Y,
                i % 2 ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
            QVERIFY2(Now() == seen[i], qPrintable(QString::number(i)));
        }
        // A new picture starts a new history.
        QVERIFY(form_->Open_Picture(Picture(200, 100)));
        const Seen loaded = Now();
        Key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(Now() == loaded);
    }

    void titleNamesThePictureAndItsSize() {
        Open_Form(400, 300);
        QCOMPARE(form_->windowTitle(),
                 QStringLiteral("picture.bmp (400 \u00d7 300) \u2013 Tavimo"));
    }

    void copyAndCreateAsGiveTheFileCreateWrites() {
        Open_Form(400, 300);
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("kept"));
        Child<QPushButton>("Preview_Sprite")->click();
        QCOMPARE(clipboard->text(), QStringLiteral("kept"));
        Child<QPushButton>("Create_Sprite")->click();
        const QByteArray created = Read_Bytes(folder_->filePath(QStringLiteral("picture.Sprite")));
        QVERIFY(!created.isEmpty());

        // Ctrl+C with no text box focused: the text Create writes, and a word about it.
        QWidget* button = Child("Load_Image");
        button->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), button);
        Key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text().toLocal8Bit(), created);
        QVERIFY(!form_->Status_Text().isEmpty());
        // In a text box Ctrl+C is the box's.
        auto* box = Child<QLineEdit>("Text1");
        box->setFocus();
        box->selectAll();
        Key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("48"));

        // Create As writes the same sprite where the dialog says; Create stays beside the
        // picture.
        button->setFocus();
        Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        auto* dialog = form_->findChild<QFileDialog*>(QStringLiteral("Create_As_Dialog"));
        QVERIFY(dialog);
        const QString elsewhere = folder_->filePath(QStringLiteral("elsewhere.Sprite"));
        dialog->selectFile(elsewhere);
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        const QByteArray written = Read_Bytes(elsewhere);
        QVERIFY(!written.isEmpty());
        QCOMPARE(form_->Status_Text(),
                 QStringLiteral("Wrote ") + QDir::toNativeSeparators(elsewhere));
        // Line 13 names the file itself; every other line is the same.
        QList<QByteArray> a = written.split('\n');
        QList<QByteArray> b = created.split('\n');
        QCOMPARE(a.size(), b.size());
        for (int i = 0; i < a.size(); ++i)
            if (i != 12)
                QCOMPARE(a[i], b[i]);
        QVERIFY(a[12].contains("elsewhere.Sprite"));
        QCOMPARE(QString::fromLocal8Bit(form_->State().Sprite_Path.c_str()),
                 QDir::toNativeSeparators(folder_->filePath(QStringLiteral("picture.Sprite"))));
    }

    void stateFollowsWritesLoadsAndZooms() {
        Open_Form(400, 300);
        Child<QPushButton>("Load_Image")->click();
        auto* list = Child<QListWidget>("File1");
        QVERIFY(list->findItems(QStringLiteral("picture.Sprite"), Qt::MatchExactly).isEmpty());
        Key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(form_->Status_Text().startsWith(QStringLiteral("Wrote")));
        // The browser lists the file just written, and forgets one removed.
        QTRY_COMPARE(list->findItems(QStringLiteral("picture.Sprite"), Qt::MatchExactly).size(), 1);
        QVERIFY(QFile::remove(folder_->filePath(QStringLiteral("picture.Sprite"))));
        QTRY_VERIFY(list->findItems(QStringLiteral("picture.Sprite"), Qt::MatchExactly).isEmpty());
        Child<QPushButton>("Load_Image")->click();
        // Another picture: the earlier "Wrote" goes.
        QVERIFY(form_->Open_Picture(Picture(300, 200)));
        QVERIFY(form_->Status_Text().isEmpty());
        // After a zoom about the view's middle the position names the pixel under the pointer.
        const QPoint at = View()->geometry().center() + QPoint(37, -21);
        Move(at);
        Zoom(1);
        QCOMPARE(form_->State().Pointer_X, Transform().Picture_X(at.x()));
        QCOMPARE(form_->State().Pointer_Y, Transform().Picture_Y(at.y()));
    }

    void textsFollowTheLocale() {
        // The C locale and a language without a translation keep the program's own texts.
        QVERIFY(!Install_Window_Translation(*qApp, QLocale::c()));
        QVERIFY(!Install_Window_Translation(*qApp, QLocale(QLocale::Japanese)));
        QVERIFY(Install_Window_Translation(*qApp, QLocale(QLocale::German, QLocale::Germany)));
        Open_Form(400, 300);
        QCOMPARE(Child<QPushButton>("EX1T")->text(), QStringLiteral("ENDE"));
        QCOMPARE(Child<QPushButton>("Load_Image")->text(), QStringLiteral("Bild laden"));
        QCOMPARE(Child<QPushButton>("Preview_Sprite")->text(), QStringLiteral("Vorschau"));
        QCOMPARE(Child<QCheckBox>("Invert_Choice")->text(), QStringLiteral("&Invertieren"));
        QCOMPARE(Child("Up1")->toolTip(), QStringLiteral("Breite h\u00f6her"));
        QCOMPARE(Child<QCheckBox>("Serpentine_Choice")->text(), QStringLiteral("&Serpentine"));
        QCOMPARE(Child<QCheckBox>("Linear_Choice")->text(), QStringLiteral("Lin&eares Licht"));
        QCOMPARE(Child<QComboBox>("Grey_Choice")->itemText(1), QStringLiteral("Luma (Rec. 601)"));
        QCOMPARE(Child<QComboBox>("Grey_Choice")->itemText(0),
                 QStringLiteral("Mittel aus Rot, Gr\u00fcn, Blau"));
        QCOMPARE(Child("Horizontal_Scroll")->toolTip(), QStringLiteral("Verschiebt das Bild"));
        QCOMPARE(Child("Drive1")->toolTip(),
                 QStringLiteral("Laufwerke und eingeh\u00e4ngte Datentr\u00e4ger"));
        QCOMPARE(Child("Browser_Edge")->toolTip(),
                 QStringLiteral("Ziehen, um die Auswahl breiter oder schmaler zu machen"));
        // Each of the panel's Alt keys reaches one control in German as in English.
        const auto panel_keys = [this] {
            QStringList captions;
            for (const QCheckBox* box :
                 form_->findChild<Sprite_Panel*>()->findChildren<QCheckBox*>())
                captions << box->text();
            for (const QLabel* label : form_->findChild<Sprite_Panel*>()->findChildren<QLabel*>())
                captions << label->text();
            QStringList keys;
            for (const QString& caption : captions) {
                const qsizetype at = caption.indexOf(u'&');
                if (at >= 0 && at + 1 < caption.size())
                    keys << caption.mid(at + 1, 1).toLower();
            }
            return keys;
        };
        const QStringList german_keys = panel_keys();
        QVERIFY(german_keys.contains(QStringLiteral("r")));
        QCOMPARE(QSet<QString>(german_keys.begin(), german_keys.end()).size(), german_keys.size());
        // A typed value's note is worded in the language too.
        QCOMPARE(Typed_Note("Text1", QStringLiteral("51")),
                 QStringLiteral("Breite auf 48 gesetzt: 51 ist kein Vielfaches von 8."));
        QCOMPARE(Typed_Note("Text2", QStringLiteral("x")),
                 QStringLiteral("H\u00f6he bleibt unver\u00e4ndert: \"x\" ist keine ganze Zahl "
                                "von 1 bis 96."));
        form_->setFocus();
        // The German captions still fit the toolbar's places.
        for (const char* name : {"EX1T", "Load_Image", "Preview_Sprite", "Create_Sprite"}) {
            auto* button = Child<QPushButton>(name);
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 8 <= button->width(),
                     name);
        }
        Key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(form_->Status_Text().endsWith(QStringLiteral(" geschrieben")));
        // The status row's labels too, in their places.
        const auto label_pixels = [this] {
            std::vector<Colour> row;
            for (int y = 5; y <= 17; ++y)
                for (int x = 150; x < 236; ++x)
                    row.push_back(At(x, y));
            return row;
        };
        const std::vector<Colour> german = label_pixels();
        form_.reset();
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QVERIFY(!Install_Window_Translation(*qApp, QLocale::c()));
        Open_Form(400, 300);
        QCOMPARE(Child<QPushButton>("Load_Image")->text(), QStringLiteral("Load Image"));
        QCOMPARE(Child<QCheckBox>("Linear_Choice")->text(), QStringLiteral("Lin&ear light"));
        QCOMPARE(Typed_Note("Text1", QStringLiteral("51")),
                 QStringLiteral("Width set to 48: 51 is not a multiple of 8."));
        QCOMPARE(panel_keys().size(), german_keys.size());
        QVERIFY(label_pixels() != german);
    }

    void settingsThatCannotBeWrittenAreTold() {
        // A folder where the settings file should be: nothing can be written there.
        const QString path = folder_->filePath(QStringLiteral("Tavimo.conf"));
        QVERIFY(QDir().mkpath(path));
        QSettings store(path, QSettings::IniFormat);
        Open_Form(400, 300);
        form_->Use_Settings(store);
        QVERIFY(form_->Last_Failure().isEmpty());
        Child<QPushButton>("Up1")->click();
        QVERIFY2(form_->Last_Failure().contains(QDir::toNativeSeparators(path)),
                 qPrintable(form_->Last_Failure()));
        // Once: a second change opens no second message.
        Close_Messages();
        QApplication::processEvents();
        Child<QPushButton>("Up1")->click();
        QVERIFY(form_->findChildren<QMessageBox*>().isEmpty());
        QCOMPARE(form_->State().Sprite.width, 64);
    }

    void transparentPixelsShowOverACheckerboard() {
        // The left half clear, the right half opaque white.
        const QImage image = Painted_Image(
            96, 64, [](int x, int) { return x < 48 ? QColor(0, 0, 0, 0) : QColor(255, 255, 255); },
            QImage::Format_ARGB32);
        const QString path = folder_->filePath(QStringLiteral("clear.png"));
        QVERIFY(image.save(path, "PNG"));
        Open_Form();
        QVERIFY(form_->Open_Picture(path));
        const Rect area = form_->Surface().Clean_Scene().picture_area;
        // Squares of 8 window pixels from the picture's corner, light and dark in turn; the
        // frame's rings lie over some of them.
        const QRect frame = Area_On_Window();
        const QRect rings = frame.adjusted(-3, -3, 3, 3);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 48; ++x) {
                const QPoint p(area.left + x, area.top + y);
                if (rings.contains(p) && !frame.contains(p))
                    continue;
                const bool light = ((x / 8) + (y / 8)) % 2 == 1;
                QCOMPARE(At(area.left + x, area.top + y), light ? Checker_Light : Checker_Dark);
            }
        QCOMPARE(At(area.left + 60, area.top + 10), Make_Colour(255, 255, 255));
        // The sprite is what it always was: the clear half is the background's level 1.
        Child<QPushButton>("Load_Image")->setFocus();
        Key(Qt::Key_S, Qt::ControlModifier);
        const Result<Sprite_File> read = Read_Sprite_File_Text(
            Read_Bytes(folder_->filePath(QStringLiteral("clear.Sprite"))).toStdString());
        QVERIFY2(read, read ? "" : read.message().c_str());
        const Editor_State& s = form_->State();
        for (int y = 0; y < s.Sprite.height; ++y)
            for (int x = 0; x < s.Sprite.width; ++x) {
                const int px = s.Sprite.left + x;
                const int py = s.Sprite.top + y;
                const bool on_picture = px >= 0 && px < 96 && py >= 0 && py < 64;
                // White is level 3; the clear half and the background past the picture the
                // grey's level 1, as without the checkerboard.
                QCOMPARE(read.value().levels.At(x, y), on_picture && px >= 48 ? 3 : 1);
            }
    }

    void areaCornerCanBeTyped() {
        Open_Form(400, 300);
        Child<QPushButton>("Load_Image")->setFocus();
        Key(Qt::Key_L, Qt::ControlModifier);
        auto* dialog = form_->findChild<QDialog*>(QStringLiteral("Area_Dialog"));
        QVERIFY(dialog);
        auto* left = dialog->findChild<QSpinBox*>(QStringLiteral("Area_Left"));
        auto* top = dialog->findChild<QSpinBox*>(QStringLiteral("Area_Top"));
        QCOMPARE(left->value(), form_->State().Sprite.left);
        left->setValue(-7);
        top->setValue(150);
        dialog->accept();
        QCOMPARE(form_->State().Sprite.left, -7);
        QCOMPARE(form_->State().Sprite.top, 150);
        // Drawn where it now lies, past the picture's left edge, and one step to undo.
        Check_Rings(Area_On_Window(), Ring_Colours[1]);
        Key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(form_->State().Sprite.left != -7);
    }

    void backgroundPastThePictureIsNeverNearACut() {
        // A picture of grey 100, far from every cut; the background's grey 64 is a cut.
        Open_Form();
        const QString path = folder_->filePath(QStringLiteral("flat.bmp"));
        QVERIFY(Write_Picture(path, 100, 100, QColor(100, 100, 100)));
        QVERIFY(form_->Open_Picture(path));
        auto* near = Child<QCheckBox>("Show_Near_Cut");
        if (!near->isChecked())
            near->click();
        auto* count = Child<QLabel>("Near_Cut_Count");
        QCOMPARE(count->text(), QStringLiteral("Near a cut (within 4): 0 pixels"));
        // Half of the frame past the picture's left edge: still none near a cut.
        Child<QPushButton>("Load_Image")->setFocus();
        Key(Qt::Key_L, Qt::ControlModifier);
        auto* dialog = form_->findChild<QDialog*>(QStringLiteral("Area_Dialog"));
        QVERIFY(dialog);
        dialog->findChild<QSpinBox*>(QStringLiteral("Area_Left"))->setValue(-24);
        dialog->accept();
        QCOMPARE(form_->State().Sprite.left, -24);
        QCOMPARE(count->text(), QStringLiteral("Near a cut (within 4): 0 pixels"));
    }

    void panelMarksAreRemembered() {
        QSettings store(folder_->filePath(QStringLiteral("marks.conf")), QSettings::IniFormat);
        Open_Form(400, 300);
        form_->Use_Settings(store);
        QVERIFY(!Child<QCheckBox>("Show_Grid")->isChecked());
        QVERIFY(!Child<QCheckBox>("Show_Near_Cut")->isChecked());
        Child<QCheckBox>("Show_Grid")->click();
        Child<QCheckBox>("Show_Near_Cut")->click();
        form_.reset();
        Open_Form(400, 300);
        form_->Use_Settings(store);
        QVERIFY(Child<QCheckBox>("Show_Grid")->isChecked());
        QVERIFY(Child<QCheckBox>("Show_Near_Cut")->isChecked());
        Child<QCheckBox>("Show_Grid")->click();
        form_.reset();
        Open_Form(400, 300);
        form_->Use_Settings(store);
        QVERIFY(!Child<QCheckBox>("Show_Grid")->isChecked());
        QVERIFY(Child<QCheckBox>("Show_Near_Cut")->isChecked());
    }

    void lastPictureReopensAndRecentOnesAreListed() {
        QSettings store(folder_->filePath(QStringLiteral("recent.conf")), QSettings::IniFormat);
        const QString first = folder_->filePath(QStringLiteral("first.bmp"));
        const QString second = folder_->filePath(QStringLiteral("second.bmp"));
        for (const QString& path : {first, second})
            QVERIFY(Write_Picture(path, 50, 40, QColor(Qt::gray)));
        Open_Form({.settings = &store});
        // A first start has nothing to reopen.
        QVERIFY(!form_->Reopen_Last_Picture());
        QVERIFY(!form_->State().Picture_Loaded);
        QVERIFY(form_->Open_Picture(first));
        QVERIFY(form_->Open_Picture(second));
        form_.reset();

        Open_Form({.settings = &store});
        QVERIFY(form_->Reopen_Last_Picture());
        QCOMPARE(QString::fromLocal8Bit(form_->State().Image_Path.c_str()),
                 QDir::toNativeSeparators(second));
        // Ctrl+Shift+R lists them, the latest first; choosing one loads it.
        Child<QPushButton>("Load_Image")->setFocus();
        Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        auto* menu = form_->findChild<QMenu*>(QStringLiteral("Recent_Pictures"));
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions()[0]->text(), QDir::toNativeSeparators(second));
        menu->actions()[1]->trigger();
        QCOMPARE(QString::fromLocal8Bit(form_->State().Image_Path.c_str()),
                 QDir::toNativeSeparators(first));
        menu->close();
        form_.reset();

        // A last picture that is gone is passed over in silence.
        QVERIFY(QFile::remove(first));
        form_ = std::make_unique<Main_Window>();
        form_->Use_Settings(store);
        QVERIFY(!form_->Reopen_Last_Picture());
        QVERIFY(form_->Last_Failure().isEmpty());
    }

    void optionsDoNotApplyToASpriteFileShown() {
        Open_Form(400, 300);
        Key(Qt::Key_S, Qt::ControlModifier);
        const QString sprite = folder_->filePath(QStringLiteral("picture.Sprite"));
        QVERIFY(QFile::exists(sprite));
        for (const char* name : {"Invert_Choice", "Dither_Choice", "Cut_2", "Label_Box"})
            QVERIFY2(Child(name)->isEnabled(), name);
        QVERIFY(form_->Open_Sprite_File(sprite));
        for (const char* name : {"Invert_Choice", "Dither_Choice", "Cut_2", "Label_Box",
                                 "Transparent_Choice", "Show_Near_Cut"})
            QVERIFY2(!Child(name)->isEnabled(), name);
        // A move of the frame shows the live sprite again, and its options with it.
        Child<QPushButton>("Load_Image")->setFocus();
        Key(Qt::Key_Right);
        for (const char* name : {"Invert_Choice", "Dither_Choice", "Cut_2", "Label_Box"})
            QVERIFY2(Child(name)->isEnabled(), name);
    }

    void browserCanBeWidenedAndKeepsItsWidth() {
        QSettings store(folder_->filePath(QStringLiteral("width.conf")), QSettings::IniFormat);
        Open_Form(400, 300);
        form_->Use_Settings(store);
        Child<QPushButton>("Load_Image")->click();
        QWidget* edge = Child("Browser_Edge");
        QVERIFY(edge->isVisible());
        QCOMPARE(Child("File1")->width(), 169);
        // Dragged 100 pixels to the right.
        const QPoint from(2, 50);
        QTest::mousePress(edge, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(100, 0)),
                         edge->mapToGlobal(QPointF(from + QPoint(100, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edge, &move);
        QTest::mouseRelease(edge, Qt::LeftButton, {}, from + QPoint(100, 0));
        const int widened = Child("File1")->width();
        QVERIFY2(widened >= 260 && widened <= 275, qPrintable(QString::number(widened)));
        for (const char* list : {"Drive1", "Dir1"})
            QCOMPARE(Child(list)->width(), widened);
        form_.reset();
        Open_Form(400, 300);
        form_->Use_Settings(store);
        QCOMPARE(Child("File1")->width(), widened);
    }

    void zoomKeysKeepTheViewsMiddle() {
        Open_Form(400, 300);
        const QPoint middle(View()->x() + View()->width() / 2, View()->y() + View()->height() / 2);
        for (const int steps : {1, 1, -1, -1, -1, -1}) {
            const int px = Transform().Picture_X(middle.x());
            const int py = Transform().Picture_Y(middle.y());
            Zoom(steps);
            // The picture pixel in the view's middle stays there, at each zoom.
            QVERIFY(qAbs(Transform().Picture_X(middle.x()) - px) <= 1);
            QVERIFY(qAbs(Transform().Picture_Y(middle.y()) - py) <= 1);
        }
    }
};

QTEST_MAIN(Picture_View_Test)
#include "picture_view_test.moc"
