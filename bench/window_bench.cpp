// The real main window on the offscreen platform. A frame move is a pointer event to the
// window's pointer room and the repaint of what changed, compared with
// BM_Track_Frame_Move_Large (the same move without widgets) in the same run; a preview is a
// click on Preview Sprite and the repaint, compared with BM_Render_Preview_Max.

#include "window/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QApplication& Offscreen_Application() {
    static int argc = 1;
    static char name[] = "tavimo_bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's teardown after main has returned would come too late.
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

void Click(Main_Window& window, const char* name, int times) {
    auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
    for (int i = 0; i < times; ++i)
        button->click();
}

void Send_Move(QWidget* target, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::NoButton,
                     buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

// A picture (4000 x 3000 unless told) loaded into a 1920 x 1080 window.
struct Large_Window {
    // The application comes before any widget.
    QApplication& application = Offscreen_Application();
    QTemporaryDir folder;
    Main_Window window;
    bool loaded = false;

    explicit Large_Window(int width = 4000, int height = 3000) {
        QImage picture(width, height, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                row[x] = qRgb((x / 3) & 255, (y / 2) & 255, (x ^ y) & 255);
        }
        const QString path = folder.path() + QStringLiteral("/large.bmp");
        picture.save(path, "BMP");
        window.setGeometry(0, 0, 1920, 1080);
        window.show();
        QApplication::processEvents();
        loaded = window.Open_Picture(path);
    }
};

void Window_Move_Large(benchmark::State& bench, bool panel_shown) {
    Large_Window large;
    if (!large.loaded) {
        bench.SkipWithError("the picture did not load");
        return;
    }
    Main_Window& window = large.window;
    if (!panel_shown)
        window.findChild<QAbstractButton*>(QStringLiteral("Panel_Toggle"))->click();
    // 128 x 96 at scale 10: a 1280 x 960 frame, all four sides in the window.
    Click(window, "Up1", 10);
    Click(window, "Up2", 48);
    Click(window, "Up3", 9);
    QApplication::processEvents();
    QWidget* room = window.findChild<QWidget*>(QStringLiteral("Picture_View"));
    const QPoint inside = QPoint(960, 540) - room->pos();
    Send_Move(room, inside, Qt::NoButton);
    // A drag: the left button goes down inside the frame, then the pointer moves.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(inside), room->mapToGlobal(QPointF(inside)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(room, &press);
    QApplication::processEvents();

    int step = 1;
    int lefts_seen = 0;
    int last_left = window.State().Sprite_Left;
    for (auto _ : bench) {
        Send_Move(room, inside + QPoint(step++ & 1, 0), Qt::LeftButton);
        // The repaint of what changed happens here, as the event loop would do it.
        QApplication::processEvents();
        if (window.State().Sprite_Left != last_left) {
            ++lefts_seen;
            last_left = window.State().Sprite_Left;
        }
    }
    // Every step moves the frame by one pixel, to and fro.
    if (lefts_seen == 0)
        bench.SkipWithError("the frame did not follow the pointer");
    if (window.State().Sprite_Width != 128 || window.State().Sprite_Scale != 10)
        bench.SkipWithError("the frame was not set up");
}
// The window's own work for a move, with the sprite panel folded.
void BM_Window_Move_Large(benchmark::State& bench) { Window_Move_Large(bench, false); }
BENCHMARK(BM_Window_Move_Large);

// The same with the sprite panel open, which converts the area again on every move.
void BM_Window_Move_Large_Live_Panel(benchmark::State& bench) { Window_Move_Large(bench, true); }
BENCHMARK(BM_Window_Move_Large_Live_Panel);

void BM_Window_Preview_Max(benchmark::State& bench) {
    Large_Window large;
    if (!large.loaded) {
        bench.SkipWithError("the picture did not load");
        return;
    }
    Main_Window& window = large.window;
    // The largest sprite at the largest scale, 2560 x 1920 picture pixels, as in
    // BM_Render_Preview_Max; the window shows the part of it that fits.
    Click(window, "Up1", 10);
    Click(window, "Up2", 48);
    Click(window, "Up3", 19);
    QApplication::processEvents();
    for (auto _ : bench) {
        Click(window, "Preview_Sprite", 1);
        QApplication::processEvents();
    }
    if (window.State().Sprite_Width != 128 || window.State().Sprite_Scale != 20)
        bench.SkipWithError("the frame was not set up");
}
BENCHMARK(BM_Window_Preview_Max)->Unit(benchmark::kMillisecond);

// Grabs the frame in the middle of the view and moves the pointer a pixel right and back
// again, one move and its repaint per iteration.
void Drag_Steps(benchmark::State& bench, Main_Window& window) {
    QWidget* view = window.findChild<QWidget*>(QStringLiteral("Picture_View"));
    const QPoint inside = view->rect().center();
    Send_Move(view, inside, Qt::NoButton);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(inside), view->mapToGlobal(QPointF(inside)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QApplication::processEvents();
    int step = 1;
    const int first_left = window.State().Sprite_Left;
    bool followed = false;
    for (auto _ : bench) {
        Send_Move(view, inside + QPoint(step++ & 1, 0), Qt::LeftButton);
        QApplication::processEvents();
        followed = followed || window.State().Sprite_Left != first_left;
    }
    if (!followed)
        bench.SkipWithError("the frame did not follow the pointer");
}

// One step of a drag through the real picture view at the largest sprite (128 x 96 at scale
// 20, 2560 x 1920 picture pixels) over an 8000 x 6000 picture, painting included; compared
// with BM_Track_Frame_Move_Large, the same step without widgets. Only the rings and the status
// row are redrawn, not the picture under the frame.
void BM_Window_Drag_Step_Largest(benchmark::State& bench) {
    Large_Window large(8000, 6000);
    if (!large.loaded) {
        bench.SkipWithError("the picture did not load");
        return;
    }
    Main_Window& window = large.window;
    window.findChild<QAbstractButton*>(QStringLiteral("Panel_Toggle"))->click();
    Click(window, "Up1", 10);
    Click(window, "Up2", 48);
    Click(window, "Up3", 19);
    QApplication::processEvents();
    Drag_Steps(bench, window);
    if (window.State().Sprite_Width != 128 || window.State().Sprite_Scale != 20)
        bench.SkipWithError("the frame was not set up");
}
BENCHMARK(BM_Window_Drag_Step_Largest);

// One drag step at the default area over an 8000 x 6000 picture with a sheet of N x N frames
// (the argument) whose outlines move with it; N = 1 is the single sprite, the baseline.
void BM_Window_Drag_Step_Sheet(benchmark::State& bench) {
    Large_Window large(8000, 6000);
    if (!large.loaded) {
        bench.SkipWithError("the picture did not load");
        return;
    }
    Main_Window& window = large.window;
    const int side = static_cast<int>(bench.range(0));
    window.findChild<QSpinBox*>(QStringLiteral("Frame_Columns"))->setValue(side);
    window.findChild<QSpinBox*>(QStringLiteral("Frame_Rows"))->setValue(side);
    window.findChild<QAbstractButton*>(QStringLiteral("Panel_Toggle"))->click();
    QApplication::processEvents();
    if (window.State().Frames.Count() != side * side) {
        bench.SkipWithError("the grid was not set up");
        return;
    }
    Drag_Steps(bench, window);
}
BENCHMARK(BM_Window_Drag_Step_Sheet)->Arg(1)->Arg(4)->Arg(16);

} // namespace
