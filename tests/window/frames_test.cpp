// A sheet of frames in the window as a user drives it: the grid's outlines on the surface, the
// panel stepping and playing through the frames, Create and Create As against tavimo-sprite's
// --frames and --step, undo of a grid change and the grid kept in the settings.

#include "window_test_support.h"

#include "window/main_window.h"
#include "window/sprite_panel.h"
#include "window/translation.h"

#include "core/sprite_file.h"
#include "workspace/sheet_frames.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTranslator>
#include <QUndoStack>

#include <set>
#include <utility>

namespace {

constexpr int Picture_Width = 320;
constexpr int Picture_Height = 240;

// Opaque, and its blue never reaches 255, so no picture pixel is the outlines' magenta.
QImage Test_Picture() {
    return Painted_Image(Picture_Width, Picture_Height, [](int x, int y) {
        return QColor(qRgb((x * 7 + y * 3) % 256, (x * 2 + y * 5) % 256, (x * y / 5) % 200));
    });
}

} // namespace

class Frames_Test : public Window_Test_Fixture {
    Q_OBJECT

private:
    using Window_Test_Fixture::Open_With_Picture;
    void Open_With_Picture() { Open_With_Picture(Test_Picture()); }

    /// The grid set through the panel's boxes: the sides with Up in the focused box, as a
    /// user's keyboard steps them, the steps typed.
    void Set_Grid(int columns, int rows, int step_x, int step_y) {
        Step_Sides(columns, rows);
        Type_Into("Frame_Step_X", step_x);
        Type_Into("Frame_Step_Y", step_y);
        QCOMPARE(form_->State().Sprite.frames, (Frame_Grid{columns, rows, step_x, step_y}));
    }

    Colour Clean(int x, int y) const { return form_->Surface().Clean_Scene().At(x, y); }

    /// A picture area's window pixels through the view: from (left, top) up to, not
    /// including, (right, bottom).
    QRect On_Window(const Rect& area) const {
        const View_Transform& v = Transform();
        const int left = v.Window_X(area.left);
        const int top = v.Window_Y(area.top);
        return {left, top, v.Window_X(area.Right()) - left, v.Window_Y(area.Bottom()) - top};
    }

    /// The window pixels of every outline frames 1, 2 ... should have: one pixel outside
    /// each frame's area, on all four sides.
    std::set<std::pair<int, int>> Expected_Outlines(const std::vector<Rect>& frames) const {
        std::set<std::pair<int, int>> pixels;
        for (std::size_t k = 1; k < frames.size(); ++k) {
            const QRect a = On_Window(frames[k]);
            const int left = a.left() - 1;
            const int top = a.top() - 1;
            const int right = a.left() + a.width();
            const int bottom = a.top() + a.height();
            for (int x = left; x <= right; ++x) {
                pixels.insert({x, top});
                pixels.insert({x, bottom});
            }
            for (int y = top; y <= bottom; ++y) {
                pixels.insert({left, y});
                pixels.insert({right, y});
            }
        }
        return pixels;
    }

    /// Every pixel of the picture's room: magenta exactly on the expected outlines (where the
    /// area's own rings leave them), the clean picture elsewhere outside the area's frame.
    void Check_Outlines(const std::vector<Rect>& frames) {
        const std::set<std::pair<int, int>> expected = Expected_Outlines(frames);
        const Rect room = form_->Picture_Room();
        const QRect rings = On_Window(frames.front()).adjusted(-3, -3, 3, 3);
        int seen = 0;
        for (int y = room.top; y < room.Bottom(); ++y)
            for (int x = room.left; x < room.Right(); ++x) {
                if (rings.contains(x, y))
                    continue;
                const bool outline = expected.count({x, y}) > 0;
                if (outline) {
                    ++seen;
                    QVERIFY2(At(x, y) == Sheet_Outline_Colour,
                             qPrintable(QStringLiteral("no outline at %1, %2").arg(x).arg(y)));
                } else {
                    QVERIFY2(At(x, y) == Clean(x, y),
                             qPrintable(QStringLiteral("stray pixel at %1, %2").arg(x).arg(y)));
                }
            }
        // Outlines that lie off the room are not what is tested here.
        if (frames.size() > 1)
            QVERIFY(seen > 0);
    }

    /// The area's own rings: black, the middle ring's colour, white, i pixels outside.
    void Check_Area_Rings() {
        const QRect a = On_Window(Sprite_Area(form_->State()));
        const int y = a.top() + a.height() / 2;
        QCOMPARE(At(a.left() - 1, y), Make_Colour(0, 0, 0));
        QCOMPARE(At(a.left() - 3, y), Make_Colour(255, 255, 255));
        QCOMPARE(At(a.left() + a.width(), y), Make_Colour(0, 0, 0));
        QCOMPARE(At(a.left() + a.width() + 2, y), Make_Colour(255, 255, 255));
        const Colour middle = At(a.left() - 2, y);
        QVERIFY(middle == Make_Colour(255, 0, 0) || middle == Make_Colour(0, 255, 0));
    }

    /// tavimo-sprite's file for the window's picture, area, sizes and grid, at the test's
    /// moment; `output` names where it goes (beside the picture when empty).
    QByteArray Converter_File(const QString& output = QString()) {
        const Editor_State& state = form_->State();
        QStringList arguments = QStringList{In_Folder("picture.png")}
                                << Area_Arguments() << "--frames"
                                << QStringLiteral("%1x%2")
                                       .arg(state.Sprite.frames.columns)
                                       .arg(state.Sprite.frames.rows);
        if (state.Sprite.frames.step_x > 0 || state.Sprite.frames.step_y > 0)
            arguments << "--step"
                      << QStringLiteral("%1,%2")
                             .arg(state.Sprite.frames.step_x > 0
                                      ? state.Sprite.frames.step_x
                                      : state.Sprite.width * state.Sprite.scale)
                             .arg(state.Sprite.frames.step_y > 0
                                      ? state.Sprite.frames.step_y
                                      : state.Sprite.height * state.Sprite.scale);
        if (!output.isEmpty())
            arguments << "--output" << output;
        return Converter_Output(arguments, output.isEmpty() ? In_Folder("picture.Sprite") : output);
    }

private slots:
    void init() { Set_Up(); }
    void cleanup() { Tear_Down(); }

    void outlinesLieAroundEveryFrameAndFollowTheArea_data() {
        QTest::addColumn<int>("zoom_steps");
        QTest::newRow("1/2") << -1;
        QTest::newRow("100 %") << 0;
        QTest::newRow("200 %") << 1;
    }

    void outlinesLieAroundEveryFrameAndFollowTheArea() {
        QFETCH(int, zoom_steps);
        Open_With_Picture();
        // A smaller area, so that the whole 2 x 2 grid fits the room at 200 %.
        Set_Box("Text1", 24);
        Set_Box("Text2", 16);
        Focus_Toolbar();
        for (int i = 0; i < std::abs(zoom_steps); ++i)
            Key(zoom_steps > 0 ? Qt::Key_Plus : Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(Transform().Zoom_Log2, zoom_steps);
        Check_Outlines({Sprite_Area(form_->State())});

        Set_Grid(2, 2, 40, 30);
        const Rect first = Sprite_Area(form_->State());
        const std::vector<Rect> frames = {first,
                                          {first.left + 40, first.top, 24, 16},
                                          {first.left, first.top + 30, 24, 16},
                                          {first.left + 40, first.top + 30, 24, 16}};
        Check_Outlines(frames);
        Check_Area_Rings();

        // Moved by a nudge, the outlines go with the area and leave nothing behind.
        Focus_Toolbar();
        Key(Qt::Key_Right);
        Key(Qt::Key_Down);
        std::vector<Rect> moved = frames;
        for (Rect& r : moved) {
            r.left += 1;
            r.top += 1;
        }
        Check_Outlines(moved);
        Check_Area_Rings();

        // Back to one frame: only the area's rings are left.
        Set_Grid(1, 1, 40, 30);
        Check_Outlines({Sprite_Area(form_->State())});
    }

    void panelStepsAndPlaysThroughTheFrames() {
        Open_With_Picture();
        // One frame: no playback at all, the panel as it always was.
        QVERIFY(!Child("Play_Frames")->isVisible());
        QVERIFY(!Child("Next_Frame")->isVisible());
        QVERIFY(!Child("Frame_Number")->isVisible());
        const Sprite_Levels single = Shown_Levels();

        Set_Grid(2, 2, 50, 0);
        QVERIFY(Child("Play_Frames")->isVisible());
        QCOMPARE(Frame_Number(), QStringLiteral("Frame 1 of 4"));
        const Sprite_File sheet = Parse_Sprite(Converter_File());
        QCOMPARE(int(sheet.frames.size()), 4);
        QCOMPARE(Levels_Of(Shown_Levels()), Levels_Of(sheet.frames[0]));
        QCOMPARE(Levels_Of(Shown_Levels()), Levels_Of(single));

        Click("Next_Frame");
        QCOMPARE(Frame_Number(), QStringLiteral("Frame 2 of 4"));
        QCOMPARE(Levels_Of(Shown_Levels()), Levels_Of(sheet.frames[1]));
        QVERIFY(Levels_Of(Shown_Levels()) != Levels_Of(sheet.frames[0]));
        Click("Next_Frame");
        Click("Next_Frame");
        QCOMPARE(Frame_Number(), QStringLiteral("Frame 4 of 4"));
        QCOMPARE(Levels_Of(Shown_Levels()), Levels_Of(sheet.frames[3]));
        // Round the sheet both ways.
        Click("Next_Frame");
        QCOMPARE(Frame_Number(), QStringLiteral("Frame 1 of 4"));
        Click("Previous_Frame");
        QCOMPARE(Frame_Number(), QStringLiteral("Frame 4 of 4"));
        Click("Previous_Frame");
        QCOMPARE(Frame_Number(), QStringLiteral("Frame 3 of 4"));
        QCOMPARE(Levels_Of(Shown_Levels()), Levels_Of(sheet.frames[2]));

        // Played at the rate set, the frames come in turn until paused.
        auto* rate = Child<QSpinBox>("Frame_Rate");
        rate->setValue(rate->maximum());
        QCOMPARE(rate->value(), 60);
        Click("Play_Frames");
        QCOMPARE(Child<QPushButton>("Play_Frames")->text(), QStringLiteral("Pause"));
        QTRY_COMPARE(Frame_Number(), QStringLiteral("Frame 4 of 4"));
        QTRY_COMPARE(Frame_Number(), QStringLiteral("Frame 1 of 4"));
        QTRY_COMPARE(Frame_Number(), QStringLiteral("Frame 2 of 4"));
        Click("Play_Frames");
        QCOMPARE(Child<QPushButton>("Play_Frames")->text(), QStringLiteral("Play"));
        const QString stopped = Frame_Number();
        QTest::qWait(100);
        QCOMPARE(Frame_Number(), stopped);
        const int shown = stopped.section(u' ', 1, 1).toInt() - 1;
        QCOMPARE(Levels_Of(Shown_Levels()),
                 Levels_Of(sheet.frames[static_cast<std::size_t>(shown)]));

        // A sprite file opened stays shown: the playing stops.
        Click("Play_Frames");
        QVERIFY(Child<QPushButton>("Play_Frames")->text() == QStringLiteral("Pause"));
        QVERIFY(QFile::copy(In_Folder("picture.Sprite"), In_Folder("sheet.Sprite")));
        QVERIFY(form_->Open_Sprite_File(In_Folder("sheet.Sprite")));
        QCOMPARE(Child<QPushButton>("Play_Frames")->text(), QStringLiteral("Play"));
        const QString title = Child<QLabel>("Sprite_Title")->text();
        QVERIFY(title.startsWith(QStringLiteral("sheet.Sprite")));
        QTest::qWait(100);
        QCOMPARE(Child<QLabel>("Sprite_Title")->text(), title);

        // Back to one frame, the panel shows the area again and plays nothing.
        Click("Play_Frames");
        Set_Grid(1, 1, 50, 0);
        QVERIFY(!Child("Play_Frames")->isVisible());
        QCOMPARE(Levels_Of(Shown_Levels()), Levels_Of(single));
    }

    void createWritesTheConvertersSheet() {
        Open_With_Picture();
        Set_Box("Text1", 16);
        Set_Box("Text2", 8);
        Click("Up3");
        QCOMPARE(form_->State().Sprite.scale, 2);
        // The grid's last column runs past the picture's right edge onto the background.
        Set_Grid(4, 2, 60, 20);
        const Rect last = Sheet_Frame_Areas(form_->State()).back();
        QVERIFY(last.Right() > Picture_Width);
        QVERIFY(form_->State().Sprite.left >= 0);

        Focus_Toolbar();
        Key(Qt::Key_S, Qt::ControlModifier);
        const QByteArray created = Read_Bytes(In_Folder("picture.Sprite"));
        QCOMPARE(form_->Status_Text(),
                 QStringLiteral("Wrote ") + QDir::toNativeSeparators(In_Folder("picture.Sprite")));
        const QByteArray converted = Converter_File();
        QVERIFY(!converted.isEmpty());
        QCOMPARE(created, converted);
        const Sprite_File sheet = Parse_Sprite(created);
        QCOMPARE(int(sheet.frames.size()), 8);
        QVERIFY(created.contains("Frames= 8\r\n"));
        // The frames past the picture hold its background's level there, as the converter's
        // do: grey 64, which is the first cut.
        for (const std::size_t k : {std::size_t{3}, std::size_t{7}})
            for (int y = 0; y < 8; ++y)
                for (int x = 4; x < 16; ++x)
                    QCOMPARE(int(sheet.frames[k].At(x, y)), 1);

        // Ctrl+C copies the same text.
        Focus_Toolbar();
        Key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text().toLocal8Bit(), created);

        // Create As writes the converter's --output file.
        const QString elsewhere = In_Folder("elsewhere.Sprite");
        Create_As(elsewhere);
        const QByteArray written = Read_Bytes(elsewhere);
        QVERIFY(!written.isEmpty());
        QCOMPARE(written, Converter_File(elsewhere));
    }

    void shortcutsTakeAStepTypedAndNotYetTaken() {
        Open_With_Picture();
        Set_Grid(3, 1, 0, 0);
        auto* step = Child<QSpinBox>("Frame_Step_X");
        step->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), step);
        step->selectAll();
        QTest::keyClicks(step, QStringLiteral("70"));
        // Typing alone changes nothing yet.
        QCOMPARE(form_->State().Sprite.frames.step_x, 0);
        Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(form_->State().Sprite.frames.step_x, 70);
        const QByteArray created = Read_Bytes(In_Folder("picture.Sprite"));
        QCOMPARE(created, Converter_File());
    }

    void oneFrameWritesTheSingleSprite() {
        Open_With_Picture();
        // A grid of one with a step set is still the single sprite, byte for byte.
        Set_Grid(1, 1, 30, 30);
        Focus_Toolbar();
        Key(Qt::Key_S, Qt::ControlModifier);
        const QByteArray created = Read_Bytes(In_Folder("picture.Sprite"));
        QVERIFY(!created.contains("Frames="));
        const Editor_State& state = form_->State();
        QFile::remove(In_Folder("picture.Sprite"));
        QVERIFY(
            Run_Converter({In_Folder("picture.png"), "--left", QString::number(state.Sprite.left),
                           "--top", QString::number(state.Sprite.top)}));
        QCOMPARE(created, Read_Bytes(In_Folder("picture.Sprite")));
    }

    void gridChangeIsOneUndoStepAndDropsThePreview() {
        Open_With_Picture();
        Click("Preview_Sprite");
        const QRect area = On_Window(Sprite_Area(form_->State()));
        const QPoint middle = area.center();
        // The preview's greys stand over the picture.
        QVERIFY(At(middle.x(), middle.y()) != Clean(middle.x(), middle.y()));
        Set_Grid(2, 1, 0, 0);
        QCOMPARE(form_->State().Sprite.frames, (Frame_Grid{2, 1, 0, 0}));
        // A preview made with another grid no longer shows what Create writes.
        QCOMPARE(At(middle.x(), middle.y()), Clean(middle.x(), middle.y()));
        const std::vector<Rect> two = Sheet_Frame_Areas(form_->State());
        QCOMPARE(int(two.size()), 2);
        Check_Outlines(two);

        Focus_Toolbar();
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form_->State().Sprite.frames, (Frame_Grid{1, 1, 0, 0}));
        QCOMPARE(Child<QSpinBox>("Frame_Columns")->value(), 1);
        Check_Outlines({Sprite_Area(form_->State())});
        Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(form_->State().Sprite.frames, (Frame_Grid{2, 1, 0, 0}));
        QCOMPARE(Child<QSpinBox>("Frame_Columns")->value(), 2);
        QVERIFY(Child("Play_Frames")->isVisible());
        Check_Outlines(two);
    }

    void tabReachesTheFramesControlsAfterTheOptions() {
        Open_With_Picture();
        Set_Grid(2, 1, 0, 0);
        auto* label = Child<QLineEdit>("Label_Box");
        label->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), label);
        for (const char* name : {"Frame_Columns", "Frame_Rows", "Frame_Step_X", "Frame_Step_Y",
                                 "Frame_Rate", "Previous_Frame", "Play_Frames", "Next_Frame"}) {
            Key(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
            QVERIFY2(!QApplication::focusWidget()->toolTip().isEmpty(), name);
        }
        // Its Alt key reaches the columns, as the options' keys reach theirs.
        Focus_Toolbar();
        Key(Qt::Key_M, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Frame_Columns"));
        Key(Qt::Key_P, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Frame_Step_X"));
        // The arrow keys in a frames box are the box's, not the frame's.
        auto* rows = Child<QSpinBox>("Frame_Rows");
        rows->setFocus();
        const int left = form_->State().Sprite.left;
        Key(Qt::Key_Up);
        Key(Qt::Key_Left);
        QCOMPARE(rows->value(), 2);
        QCOMPARE(form_->State().Sprite.left, left);
    }

    void gridAndRateLastToTheNextStart() {
        const QString store_path = In_Folder("Tavimo.conf");
        {
            QSettings store(store_path, QSettings::IniFormat);
            Open_Form();
            form_->Use_Settings(store);
            Set_Grid(4, 2, 60, 0);
            Child<QSpinBox>("Frame_Rate")->setValue(12);
            form_.reset();
        }
        {
            QSettings store(store_path, QSettings::IniFormat);
            Open_Form();
            form_->Use_Settings(store);
            QCOMPARE(form_->State().Sprite.frames, (Frame_Grid{4, 2, 60, 0}));
            QCOMPARE(Child<QSpinBox>("Frame_Columns")->value(), 4);
            QCOMPARE(Child<QSpinBox>("Frame_Step_X")->value(), 60);
            QCOMPARE(Child<QSpinBox>("Frame_Step_Y")->text(), QStringLiteral("Area"));
            QCOMPARE(Child<QSpinBox>("Frame_Rate")->value(), 12);
            // The remembered grid is where the history starts.
            QCOMPARE(form_->Undo_Stack().count(), 0);
            form_.reset();
        }
        // Stored values no sprite file could take are held to the converter's limits.
        const struct {
            const char* columns;
            const char* rows;
            const char* step_x;
            const char* rate;
            Frame_Grid held;
            int held_rate;
        } cases[] = {
            {"300", "300", "-5", "0", {256, 1, 0, 0}, 1},
            {"16", "17", "99999999999999999999", "1000", {16, 16, 1'000'000, 0}, 60},
            {"x", "", "7", "8", {1, 1, 7, 0}, 8},
        };
        for (const auto& c : cases) {
            {
                QSettings store(store_path, QSettings::IniFormat);
                store.setValue(QStringLiteral("frames/columns"), QString::fromLatin1(c.columns));
                store.setValue(QStringLiteral("frames/rows"), QString::fromLatin1(c.rows));
                store.setValue(QStringLiteral("frames/step_x"), QString::fromLatin1(c.step_x));
                store.setValue(QStringLiteral("frames/step_y"), 0);
                store.setValue(QStringLiteral("frames/rate"), QString::fromLatin1(c.rate));
            }
            QSettings store(store_path, QSettings::IniFormat);
            Open_Form();
            form_->Use_Settings(store);
            QCOMPARE(form_->State().Sprite.frames, c.held);
            QCOMPARE(Child<QSpinBox>("Frame_Columns")->value(), c.held.columns);
            QCOMPARE(Child<QSpinBox>("Frame_Rows")->value(), c.held.rows);
            QCOMPARE(Child<QSpinBox>("Frame_Rate")->value(), c.held_rate);
            form_.reset();
        }
    }

    void germanTextsForTheFramesControls() {
        QVERIFY(Install_Window_Translation(*qApp, QLocale(QLocale::German, QLocale::Germany)));
        Open_With_Picture();
        Set_Grid(2, 2, 0, 0);
        QCOMPARE(Child<QPushButton>("Play_Frames")->text(), QStringLiteral("Abspielen"));
        QCOMPARE(Child<QPushButton>("Next_Frame")->text(), QStringLiteral("Weiter"));
        QCOMPARE(Frame_Number(), QStringLiteral("Einzelbild 1 von 4"));
        QCOMPARE(Child<QSpinBox>("Frame_Step_X")->text(), QStringLiteral("Bereich"));
        QCOMPARE(Child<QWidget>("Gif_Frames")->property("text").toString(),
                 QStringLiteral("&Jedes GIF-Einzelbild"));
        QCOMPARE(
            Child("Frame_Rate")->toolTip(),
            QStringLiteral("Wie viele Einzelbilder je Sekunde die Leiste beim Abspielen zeigt"));
        form_.reset();
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

QTEST_MAIN(Frames_Test)
#include "frames_test.moc"
