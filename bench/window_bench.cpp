// The real main window on the offscreen platform. A frame move is a pointer event to the
// window's pointer room and the repaint of what changed, compared with
// BM_Track_Frame_Move_Large (the same move without widgets) in the same run; a preview is a
// click on Preview Sprite and the repaint, compared with BM_Render_Preview_Max.

#include "window/compare_strip.h"
#include "window/main_window.h"
#include "window/sprite_panel.h"

#include "huge_pictures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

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

    explicit Large_Window(int width = 4000, int height = 3000, int window_height = 1080) {
        QImage picture(width, height, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                row[x] = qRgb((x / 3) & 255, (y / 2) & 255, (x ^ y) & 255);
        }
        const QString path = folder.path() + QStringLiteral("/large.bmp");
        picture.save(path, "BMP");
        window.setGeometry(0, 0, 1920, window_height);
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
    int last_left = window.State().Sprite.left;
    for (auto _ : bench) {
        Send_Move(room, inside + QPoint(step++ & 1, 0), Qt::LeftButton);
        // The repaint of what changed happens here, as the event loop would do it.
        QApplication::processEvents();
        if (window.State().Sprite.left != last_left) {
            ++lefts_seen;
            last_left = window.State().Sprite.left;
        }
    }
    // Every step moves the frame by one pixel, to and fro.
    if (lefts_seen == 0)
        bench.SkipWithError("the frame did not follow the pointer");
    if (window.State().Sprite.width != 128 || window.State().Sprite.scale != 10)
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
    if (window.State().Sprite.width != 128 || window.State().Sprite.scale != 20)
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
    const int first_left = window.State().Sprite.left;
    bool followed = false;
    for (auto _ : bench) {
        Send_Move(view, inside + QPoint(step++ & 1, 0), Qt::LeftButton);
        QApplication::processEvents();
        followed = followed || window.State().Sprite.left != first_left;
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
    if (window.State().Sprite.width != 128 || window.State().Sprite.scale != 20)
        bench.SkipWithError("the frame was not set up");
}
BENCHMARK(BM_Window_Drag_Step_Largest);

class Paint_Counter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

bool Strip_Shows_A_Sprite(const Main_Window& window) {
    const auto samples = window.findChildren<Dither_Sample*>();
    return !samples.isEmpty() && samples.back()->Magnification() > 0;
}

// Drag steps over a 4000 x 3000 picture with the sprite panel open, in a window tall enough
// that the panel shows its sprite and, unfolded, every sample of the dither strip without
// scrolling: the sprite is drawn in the same room at the same magnification either way, and
// each sample is drawn where a user sees it. The argument is the area: 0 is the first start's
// 48 x 48 at scale 1, whose samples would take less than a step to convert; 1 is 128 x 96 at
// scale 10, whose own conversion takes most of a step. The strip converts nothing while the
// steps keep coming, so its worker takes no time from them.
void Window_Move_Strip(benchmark::State& bench, bool strip_shown) {
    Large_Window large(4000, 3000, 1900);
    if (!large.loaded) {
        bench.SkipWithError("the picture did not load");
        return;
    }
    Main_Window& window = large.window;
    if (bench.range(0) == 1) {
        Click(window, "Up1", 10);
        Click(window, "Up2", 48);
        Click(window, "Up3", 9);
    }
    // The sprite's room would take whatever the folded strip leaves, and a larger room costs
    // more to paint: held to one height, it is the same room either way.
    window.findChild<QWidget*>(QStringLiteral("Sprite_View"))->setFixedHeight(260);
    if (strip_shown)
        window.findChild<QAbstractButton*>(QStringLiteral("Compare_Toggle"))->click();
    QApplication::processEvents();
    const auto samples = window.findChildren<Dither_Sample*>();
    if (!window.Panel().Panel_Shown() ||
        (strip_shown && (samples.isEmpty() || samples.back()->visibleRegion().isEmpty()))) {
        bench.SkipWithError("the panel does not show every sample");
        return;
    }
    // How often a sample was painted over the steps: once at most, when the comparison asked
    // for as the strip unfolded lands; the steps themselves put every comparison off.
    Paint_Counter painted;
    if (strip_shown)
        samples.back()->installEventFilter(&painted);
    Drag_Steps(bench, window);
    bench.counters["magnification"] = window.Panel().Magnification();
    bench.counters["sample_paints"] = painted.paints;
    if (strip_shown) {
        // Once the drag rests, the strip shows its samples.
        for (int i = 0; i < 500 && !Strip_Shows_A_Sprite(window); ++i)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        if (!Strip_Shows_A_Sprite(window))
            bench.SkipWithError("the strip showed no sprite");
    }
}

// The panel as it is at first, the strip folded: the baseline.
void BM_Window_Move_Strip_Folded(benchmark::State& bench) { Window_Move_Strip(bench, false); }
BENCHMARK(BM_Window_Move_Strip_Folded)->Arg(0)->Arg(1);

// The same with the strip unfolded, which compares the area under every dither.
void BM_Window_Move_Strip_Shown(benchmark::State& bench) { Window_Move_Strip(bench, true); }
BENCHMARK(BM_Window_Move_Strip_Shown)->Arg(0)->Arg(1);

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
    if (window.State().Sprite.frames.Count() != side * side) {
        bench.SkipWithError("the grid was not set up");
        return;
    }
    Drag_Steps(bench, window);
}
BENCHMARK(BM_Window_Drag_Step_Sheet)->Arg(1)->Arg(4)->Arg(16);

// Writes a GIF of `frames` frames, each a whole `side` x `side` image of 256 colours over the
// last, as a camera's or a screen recording's animation is, so that every frame costs its
// decode. giflib writes it, as the program reads GIFs with it.
bool Write_Animation(const QString& path, int side, int frames) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    if (!gif)
        return false;
    std::vector<GifColorType> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[static_cast<std::size_t>(i)] = {GifByteType(i), GifByteType(255 - i),
                                                GifByteType(i * 7)};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    EGifSetGifVersion(gif, true);
    bool written = map && EGifPutScreenDesc(gif, side, side, 8, 0, map) == GIF_OK;
    std::vector<GifPixelType> row(static_cast<std::size_t>(side));
    for (int k = 0; written && k < frames; ++k) {
        // A wait of 0.1 s, the frame drawn over the last.
        GifByteType control[] = {0x04, 0x0a, 0x00, 0x00};
        written = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK &&
                  EGifPutImageDesc(gif, 0, 0, side, side, false, nullptr) == GIF_OK;
        for (int y = 0; written && y < side; ++y) {
            for (int x = 0; x < side; ++x)
                row[static_cast<std::size_t>(x)] = GifPixelType(((x + 5 * k) ^ (y / 2)) & 255);
            written = EGifPutLine(gif, row.data(), side) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && written;
}

// The window at 1920 x 1080 showing the picture at `path`; false, the benchmark skipped, when
// it does not load.
bool Show_Picture(benchmark::State& bench, Main_Window& window, const QString& path) {
    window.setGeometry(0, 0, 1920, 1080);
    window.show();
    QApplication::processEvents();
    if (window.Open_Picture(path)) {
        // A picture too large to hold whole opens in the background.
        while (window.Opening_Picture())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (window.State().Picture_Loaded)
            return true;
    }
    bench.SkipWithError("the picture did not load");
    return false;
}

// Drag steps of 3 px across ten area widths and back, through the real window: the slowest
// step as max_ms, where the window waits for something if anywhere, and the median.
// Steps after which `pending` holds are counted as pending_steps.
void Drag_Across_Ten_Widths(benchmark::State& bench, Main_Window& window,
                            const std::function<bool()>& pending = {}) {
    int pending_steps = 0;
    QWidget* view = window.findChild<QWidget*>(QStringLiteral("Picture_View"));
    const QPoint start = view->rect().center();
    const int first_left = window.State().Sprite.left;
    const int widths = 10 * window.State().Sprite.width * window.State().Sprite.scale;
    Send_Move(view, start, Qt::NoButton);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), view->mapToGlobal(QPointF(start)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QApplication::processEvents();
    QPoint at = start;
    int step = 3;
    std::vector<double> steps;
    bool followed = false;
    for (auto _ : bench) {
        at += QPoint(step, 0);
        const auto began = std::chrono::steady_clock::now();
        Send_Move(view, at, Qt::LeftButton);
        QApplication::processEvents();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - began;
        steps.push_back(took.count());
        pending_steps += pending && pending();
        const int moved = window.State().Sprite.left - first_left;
        followed = followed || moved != 0;
        // Ten widths to the right, then back again to the left.
        if ((step > 0 && moved >= widths) || (step < 0 && moved <= 0))
            step = -step;
    }
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), view->mapToGlobal(QPointF(at)),
                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &up);
    QApplication::processEvents();
    if (!steps.empty()) {
        // The mean hides the steps that wait: the slowest, and the median of them all.
        bench.counters["max_ms"] = *std::max_element(steps.begin(), steps.end());
        std::nth_element(steps.begin(), steps.begin() + std::ssize(steps) / 2, steps.end());
        bench.counters["median_ms"] = steps[steps.size() / 2];
    }
    if (pending)
        bench.counters["pending_steps"] = pending_steps;
    if (!followed)
        bench.SkipWithError("the frame did not follow the pointer");
}

// Drag steps of 3 pointer pixels across ten area widths, right and back, over and over, with
// frame 2 of a 60-frame 1500 x 1500 GIF shown in the panel through the real window: the
// frames take more than the window keeps whole, so the area leaves the room decoded around
// it as it goes. The median step compares with BM_Track_Frame_Move_Large; max_ms is the
// slowest step, where the window waits for frames if anywhere.
void BM_Window_Drag_Step_Gif_Frame(benchmark::State& bench) {
    QApplication& application = Offscreen_Application();
    (void)application;
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/animation.gif");
    if (!Write_Animation(path, 1500, 60)) {
        bench.SkipWithError("the GIF was not written");
        return;
    }
    Main_Window window;
    if (!Show_Picture(bench, window, path))
        return;
    window.findChild<QCheckBox*>(QStringLiteral("Gif_Frames"))->click();
    Click(window, "Next_Frame", 1);
    QApplication::processEvents();
    if (!window.State().Sprite.gif_frames) {
        bench.SkipWithError("the GIF's frames were not taken");
        return;
    }
    Drag_Across_Ten_Widths(bench, window);
}
BENCHMARK(BM_Window_Drag_Step_Gif_Frame);

// A 16000 x 12000 JPEG written into `folder`; empty, with the benchmark skipped, where it could
// not be written.
QString Huge_Jpeg(benchmark::State& bench, const QTemporaryDir& folder) {
    const QString path = folder.path() + QStringLiteral("/huge.jpg");
    if (!Write_Jpeg(path.toStdString(), Huge_Width, Huge_Height)) {
        bench.SkipWithError("the JPEG was not written");
        return {};
    }
    return path;
}

// Frame 1 dragged over a 16000 x 12000 JPEG shown reduced, whose exact area the panel reads
// from the file again each time the area leaves the room read. The median step compares with
// BM_Track_Frame_Move_Large; max_ms is the slowest step.
void BM_Window_Drag_Step_Huge_Picture(benchmark::State& bench) {
    QApplication& application = Offscreen_Application();
    (void)application;
    QTemporaryDir folder;
    const QString path = Huge_Jpeg(bench, folder);
    if (path.isEmpty())
        return;
    Main_Window window;
    if (!Show_Picture(bench, window, path))
        return;
    QApplication::processEvents();
    // The steps taken while the panel's area was still being read: the drag does leave the
    // rooms read.
    const auto* title = window.findChild<QLabel*>(QStringLiteral("Sprite_Title"));
    Drag_Across_Ten_Widths(bench, window,
                           [title] { return title->text().startsWith(QStringLiteral("Reading")); });
}
BENCHMARK(BM_Window_Drag_Step_Huge_Picture);

// Opening a 16000 x 12000 JPEG shown reduced through the real window: the time the window's
// thread spends in the open (the header read and the decode started) against the whole open,
// until the view is shown, both in the same iteration. The window answers keys meanwhile.
void BM_Window_Open_Huge_Picture(benchmark::State& bench) {
    QApplication& application = Offscreen_Application();
    (void)application;
    QTemporaryDir folder;
    const QString path = Huge_Jpeg(bench, folder);
    if (path.isEmpty())
        return;
    Main_Window window;
    window.setGeometry(0, 0, 1920, 1080);
    window.show();
    QApplication::processEvents();
    double window_ms = 0;
    double whole_ms = 0;
    for (auto _ : bench) {
        const auto start = std::chrono::steady_clock::now();
        if (!window.Open_Picture(path)) {
            bench.SkipWithError("the picture did not open");
            return;
        }
        const auto returned = std::chrono::steady_clock::now();
        while (window.Opening_Picture())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const auto shown = std::chrono::steady_clock::now();
        window_ms += std::chrono::duration<double, std::milli>(returned - start).count();
        whole_ms += std::chrono::duration<double, std::milli>(shown - start).count();
    }
    const double runs = double(bench.iterations());
    bench.counters["window_ms"] = window_ms / runs;
    bench.counters["whole_ms"] = whole_ms / runs;
    bench.counters["ratio"] = window_ms / whole_ms;
}
BENCHMARK(BM_Window_Open_Huge_Picture)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
