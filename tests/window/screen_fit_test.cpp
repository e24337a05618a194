// The window on the screen it is given: the offscreen platform is configured with a screen's
// size (and, for one run, QT_SCALE_FACTOR=2), and the window must fit it, also before it is
// maximized and after it is restored, with every control reachable.

#include "window_test_support.h"

#include "window/main_window.h"
#include "workspace/window_layout.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include <memory>

namespace Layout = Window_Layout;

class Screen_Fit_Test final : public QObject {
    Q_OBJECT

    std::unique_ptr<Main_Window> window_;

    static QString Kind() { return qEnvironmentVariable("TAVIMO_SCREEN_KIND"); }
    static QRect Free() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    /// The window and a frame of the allowance's size around it lie on the screen.
    static bool Fits(const QRect& client) {
        return Free().contains(client.adjusted(-Layout::Frame_Side, -Layout::Frame_Title,
                                               Layout::Frame_Side, Layout::Frame_Side));
    }
    static QString Shown(const QRect& r) {
        return QStringLiteral("(%1, %2) %3 x %4 on %5 x %6")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .arg(Free().width())
            .arg(Free().height());
    }

private slots:
    void initTestCase() {
        // The screen the platform was configured with, so that a typo in its file is no pass.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSize device = screen->geometry().size() * screen->devicePixelRatio();
        QCOMPARE(device, Kind() == u"narrow" ? QSize(1024, 600) : QSize(1920, 1080));
        QCOMPARE(screen->devicePixelRatio(), Kind() == u"scaled" ? 2.0 : 1.0);
    }

    void init() { window_ = std::make_unique<Main_Window>(); }
    void cleanup() { window_.reset(); }

    void leastSizeFitsTheScreen() {
        const QSize least = window_->minimumSize();
        QVERIFY2(
            Fits(QRect(Free().topLeft() + QPoint(Layout::Frame_Side, Layout::Frame_Title), least)),
            qPrintable(Shown(QRect(QPoint(0, 0), least))));
        // In the screen's own pixels too: at twice the size, 1018 would be 2036 of 1920.
        const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
        QVERIFY(least.width() * ratio <= 1920 && least.height() * ratio <= 1080);
        // The toolbar's controls always fit.
        QVERIFY(least.width() >= Layout::Create_Button.Right());
    }

    void normalPlaceFitsTheScreen() {
        const QRect before = window_->geometry();
        QVERIFY2(Fits(before), qPrintable(Shown(before)));
        if (Kind() == u"wide")
            QCOMPARE(before, QRect(420, 194, 1110, 536));
        QVERIFY(Show_Maximized(*window_));
        // Where un-maximizing puts it.
        QCOMPARE(window_->normalGeometry(), before);
        window_->showNormal();
        QTRY_VERIFY(!window_->isMaximized());
        // With no window manager to frame it, the window itself lies on the screen.
        QVERIFY2(Free().contains(window_->geometry()), qPrintable(Shown(window_->geometry())));
    }

    void everyControlCanBeReached() {
        QVERIFY(Show_Maximized(*window_));
        window_->showNormal();
        window_->resize(window_->minimumSize());
        QTRY_COMPARE(window_->size(), window_->minimumSize());
        // The toolbar's controls at their places, inside the window.
        const std::pair<const char*, Rect> toolbar[] = {{"EX1T", Layout::Exit_Button},
                                                        {"Load_Image", Layout::Load_Button},
                                                        {"Text1", Layout::Width_Box},
                                                        {"Text2", Layout::Height_Box},
                                                        {"Text3", Layout::Scale_Box},
                                                        {"Down3", Layout::Scale_Down},
                                                        {"Preview_Sprite", Layout::Preview_Button},
                                                        {"Create_Sprite", Layout::Create_Button}};
        for (const auto& [name, place] : toolbar) {
            QWidget* control = Child_Of(*window_, name);
            const QRect on_window(control->mapTo(window_.get(), QPoint(0, 0)), control->size());
            QCOMPARE(on_window, QRect(place.left, place.top, place.width, place.height));
            QVERIFY2(window_->rect().contains(on_window), name);
        }
        // The panel lies inside the window and scrolls, so each of its controls can be brought
        // into view.
        auto* scroll = Child_Of<QScrollArea>(*window_, "Panel_Scroll");
        QVERIFY2(window_->rect().contains(scroll->geometry()),
                 qPrintable(Shown(scroll->geometry())));
        if (!Child_Of(*window_, "Cut_3")->isVisibleTo(window_.get()))
            QTest::mouseClick(Child_Of<QWidget>(*window_, "Panel_Toggle"), Qt::LeftButton);
        for (const char* name :
             {"Cut_1", "Cut_3", "Dither_Choice", "Transparent_Choice", "Label_Box"}) {
            QWidget* control = Child_Of(*window_, name);
            scroll->ensureWidgetVisible(control);
            const QRect on_viewport(control->mapTo(scroll->viewport(), QPoint(0, 0)),
                                    control->size());
            QVERIFY2(scroll->viewport()->rect().contains(on_viewport), name);
        }
        QVERIFY(Child_Of(*window_, "Picture_View")->width() > 0);
    }
};

QTEST_MAIN(Screen_Fit_Test)
#include "screen_fit_test.moc"
