// A sheet of frames in the window as a user drives it: the grid's outlines on the surface, the
// panel stepping and playing through the frames, Create and Create As against tavimo-sprite's
// --frames and --step, undo of a grid change and the grid kept in the settings.

#include "window/main_window.h"
#include "window/sprite_panel.h"
#include "window/translation.h"

#include "core/sprite_file.h"
#include "host/clock.h"
#include "workspace/sheet_frames.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUndoStack>

#include <memory>
#include <set>
#include <utility>

namespace {

constexpr Date_Time Test_Moment{2007, 1, 31, 14, 5, 9};
// The same moment for the converter's line 3.
constexpr const char* Test_Moment_Epoch = "1170252309";
constexpr int Picture_Width = 320;
constexpr int Picture_Height = 240;

// Opaque, and its blue never reaches 255, so no picture pixel is the outlines' magenta.
bool Write_Test_Picture(const QString& path) {
    QImage image(Picture_Width, Picture_Height, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           qRgb((x * 7 + y * 3) % 256, (x * 2 + y * 5) % 256, (x * y / 5) % 200));
    return image.save(path, "PNG");
}

QByteArray Read_Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Sprite_File Parse(const QByteArray& bytes) {
    Result<Sprite_File> read =
        Read_Sprite_File_Text(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!read)
        qFatal("not a sprite file: %s", read.message().c_str());
    return std::move(read).value();
}

// The levels as a sprite shows them, for comparing a panel with a file's frame.
std::vector<int> Levels_Of(const Sprite_Levels& levels) {
    std::vector<int> out{levels.width, levels.height};
    out.insert(out.end(), levels.levels.begin(), levels.levels.end());
    return out;
}

} // namespace

class Frames_Test : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Main_Window> form_;
    Fixed_Clock clock_{Test_Moment};
    QString start_folder_;

    QString In_Folder(const QString& name) const { return QDir(folder_->path()).filePath(name); }

    template <class T = QWidget> T* Child(const char* name) const {
        T* child = form_->findChild<T*>(QString::fromLatin1(name));
        if (!child)
            qFatal("The main window has no control named %s", name);
        return child;
    }

    void Open_Form() {
        form_ = std::make_unique<Main_Window>();
        form_->Use_Clock(clock_);
        form_->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    void Open_With_Picture() {
        QVERIFY(Write_Test_Picture(In_Folder("picture.png")));
        Open_Form();
        QVERIFY(form_->Open_Picture(In_Folder("picture.png")));
    }

    void Click(const char* name) { QTest::mouseClick(Child<QPushButton>(name), Qt::LeftButton); }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : form_.get(), key, modifiers);
    }

    /// The focus on a toolbar button, where the arrow keys move the frame.
    void Focus_Toolbar() {
        QWidget* button = Child("Load_Image");
        button->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), button);
    }

    /// The grid set through the panel's boxes: the sides with Up in the focused box, as a
    /// user's keyboard steps them, the steps typed.
    void Set_Grid(int columns, int rows, int step_x, int step_y) {
        for (const auto& [name, value] :
             {std::pair{"Frame_Columns", columns}, {"Frame_Rows", rows}}) {
            auto* box = Child<QSpinBox>(name);
            box->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), box);
            while (box->value() < value)
                Key(Qt::Key_Up);
            while (box->value() > value)
                Key(Qt::Key_Down);
        }
        for (const auto& [name, value] :
             {std::pair{"Frame_Step_X", step_x}, {"Frame_Step_Y", step_y}}) {
            auto* box = Child<QSpinBox>(name);
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QString::number(value));
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(box->value(), value);
        }
        QCOMPARE(form_->State().Frames, (Frame_Grid{columns, rows, step_x, step_y}));
    }

    const View_Transform& Transform() const { return form_->Surface().Clean_Scene().view; }
    Colour At(int x, int y) const { return form_->Surface().Read_Pixel(x, y); }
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

    /// The level each sprite pixel shows in the panel, read off its drawn pixels, as n for grey
    /// n x 64; 255 for any other colour.
    Sprite_Levels Shown_Levels() const {
        const Sprite_Panel& panel = form_->Panel();
        const QImage shown = Child("Sprite_View")->grab().toImage();
        const QRect place = panel.Sprite_Place();
        const int m = panel.Magnification();
        Sprite_Levels levels;
        if (m <= 0)
            return levels;
        levels.width = place.width() / m;
        levels.height = place.height() / m;
        for (int y = 0; y < levels.height; ++y)
            for (int x = 0; x < levels.width; ++x) {
                const QRgb c =
                    shown.pixel(place.left() + x * m + m / 2, place.top() + y * m + m / 2);
                const int grey = qRed(c);
                const bool level = qGreen(c) == grey && qBlue(c) == grey && grey % 64 == 0;
                levels.levels.push_back(level ? std::uint8_t(grey / 64) : std::uint8_t(255));
            }
        return levels;
    }

    /// tavimo-sprite's file for the window's picture, area, sizes and grid, at the test's
    /// moment; `output` names where it goes (beside the picture when empty).
    QByteArray Converter_File(const QString& output = QString()) {
        const Editor_State& state = form_->State();
        QStringList arguments{
            In_Folder("picture.png"),
            "--left",
            QString::number(state.Sprite_Left),
            "--top",
            QString::number(state.Sprite_Top),
            "--width",
            QString::number(state.Sprite_Width),
            "--height",
            QString::number(state.Sprite_Height),
            "--scale",
            QString::number(state.Sprite_Scale),
            "--frames",
            QStringLiteral("%1x%2").arg(state.Frames.columns).arg(state.Frames.rows)};
        if (state.Frames.step_x > 0 || state.Frames.step_y > 0)
            arguments << "--step"
                      << QStringLiteral("%1,%2")
                             .arg(state.Frames.step_x > 0 ? state.Frames.step_x
                                                          : state.Sprite_Width * state.Sprite_Scale)
                             .arg(state.Frames.step_y > 0
                                      ? state.Frames.step_y
                                      : state.Sprite_Height * state.Sprite_Scale);
        const QString target = output.isEmpty() ? In_Folder("picture.Sprite") : output;
        if (!output.isEmpty())
            arguments << "--output" << output;
        QFile::remove(target);
        QProcess converter;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SOURCE_DATE_EPOCH"),
                           QString::fromLatin1(Test_Moment_Epoch));
        converter.setProcessEnvironment(environment);
        converter.setWorkingDirectory(folder_->path());
        converter.start(QStringLiteral(TAVIMO_CONVERTER), arguments);
        if (!converter.waitForFinished(30000) || converter.exitCode() != 0)
            qWarning("tavimo-sprite failed: %s", converter.readAllStandardError().constData());
        return Read_Bytes(target);
    }

    QString Frame_Number() const { return Child<QLabel>("Frame_Number")->text(); }

private slots:
    void init() {
        start_folder_ = QDir::currentPath();
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        QVERIFY(QDir::setCurrent(folder_->path()));
    }

    void cleanup() {
        form_.reset();
        QDir::setCurrent(start_folder_);
        folder_.reset();
    }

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
        Child<QLineEdit>("Text1")->setText(QStringLiteral("24"));
        emit Child<QLineEdit>("Text1")->editingFinished();
        Child<QLineEdit>("Text2")->setText(QStringLiteral("16"));
        emit Child<QLineEdit>("Text2")->editingFinished();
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
        const Sprite_File sheet = Parse(Converter_File());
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
        Child<QLineEdit>("Text1")->setText(QStringLiteral("16"));
        emit Child<QLineEdit>("Text1")->editingFinished();
        Child<QLineEdit>("Text2")->setText(QStringLiteral("8"));
        emit Child<QLineEdit>("Text2")->editingFinished();
        Click("Up3");
        QCOMPARE(form_->State().Sprite_Scale, 2);
        // The grid's last column runs past the picture's right edge onto the background.
        Set_Grid(4, 2, 60, 20);
        const Rect last = Sheet_Frame_Areas(form_->State()).back();
        QVERIFY(last.Right() > Picture_Width);
        QVERIFY(form_->State().Sprite_Left >= 0);

        Focus_Toolbar();
        Key(Qt::Key_S, Qt::ControlModifier);
        const QByteArray created = Read_Bytes(In_Folder("picture.Sprite"));
        QCOMPARE(form_->Status_Text(),
                 QStringLiteral("Wrote ") + QDir::toNativeSeparators(In_Folder("picture.Sprite")));
        const QByteArray converted = Converter_File();
        QVERIFY(!converted.isEmpty());
        QCOMPARE(created, converted);
        const Sprite_File sheet = Parse(created);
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
        Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        auto* dialog = form_->findChild<QFileDialog*>(QStringLiteral("Create_As_Dialog"));
        QVERIFY(dialog);
        const QString elsewhere = In_Folder("elsewhere.Sprite");
        dialog->selectFile(elsewhere);
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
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
        QCOMPARE(form_->State().Frames.step_x, 0);
        Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(form_->State().Frames.step_x, 70);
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
        QProcess converter;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SOURCE_DATE_EPOCH"),
                           QString::fromLatin1(Test_Moment_Epoch));
        converter.setProcessEnvironment(environment);
        QFile::remove(In_Folder("picture.Sprite"));
        converter.start(QStringLiteral(TAVIMO_CONVERTER),
                        {In_Folder("picture.png"), "--left", QString::number(state.Sprite_Left),
                         "--top", QString::number(state.Sprite_Top)});
        QVERIFY(converter.waitForFinished(30000));
        QCOMPARE(converter.exitCode(), 0);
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
        QCOMPARE(form_->State().Frames, (Frame_Grid{2, 1, 0, 0}));
        // A preview made with another grid no longer shows what Create writes.
        QCOMPARE(At(middle.x(), middle.y()), Clean(middle.x(), middle.y()));
        const std::vector<Rect> two = Sheet_Frame_Areas(form_->State());
        QCOMPARE(int(two.size()), 2);
        Check_Outlines(two);

        Focus_Toolbar();
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form_->State().Frames, (Frame_Grid{1, 1, 0, 0}));
        QCOMPARE(Child<QSpinBox>("Frame_Columns")->value(), 1);
        Check_Outlines({Sprite_Area(form_->State())});
        Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(form_->State().Frames, (Frame_Grid{2, 1, 0, 0}));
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
        const int left = form_->State().Sprite_Left;
        Key(Qt::Key_Up);
        Key(Qt::Key_Left);
        QCOMPARE(rows->value(), 2);
        QCOMPARE(form_->State().Sprite_Left, left);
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
            QCOMPARE(form_->State().Frames, (Frame_Grid{4, 2, 60, 0}));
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
            QCOMPARE(form_->State().Frames, c.held);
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
