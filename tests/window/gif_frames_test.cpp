// An animated GIF's own frames in the window as a user drives it: the choice offered only for
// an animated GIF, the panel stepping through the frames as tavimo-sprite --gif-frames converts
// them, Create, Create As and Ctrl+C against the converter's bytes, the decoder's refusal
// shown, undo of the choice and the choice kept in the settings; and a sheet file opened in the
// panel and stepped through.

#include "window_test_support.h"

#include "window/main_window.h"
#include "window/sprite_panel.h"

#include "core/sprite_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>

#include <utility>
#include <vector>

namespace {

// A GIF of 1 x 1 white pixels holding `images` images one after another, each the whole
// screen: an animation of that many frames, or a still picture for one.
QByteArray Tiny_Gif(int images) {
    QByteArray bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00", 19);
    const QByteArray image("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00", 15);
    for (int i = 0; i < images; ++i)
        bytes += image;
    return bytes + '\x3b';
}

// A GIF whose screen is `side` x `side` pixels of the background, with one white pixel drawn
// at each of `pixels` in turn, a frame each after a wait: so large a screen that its frames are
// decoded around the area, not whole.
QByteArray Dotted_Gif(int side, const std::vector<std::pair<int, int>>& pixels) {
    const auto word = [](int n) { return QByteArray(1, char(n & 0xff)) + char((n >> 8) & 0xff); };
    QByteArray bytes = "GIF89a" + word(side) + word(side) + QByteArray("\x80\x00\x00", 3) +
                       QByteArray("\xff\xff\xff\x00\x00\x00", 6);
    for (const auto& [x, y] : pixels)
        // Each after a wait of 0.1 s, leaving what was drawn.
        bytes += QByteArray("\x21\xf9\x04\x04\x0a\x00\x00\x00", 8) + '\x2c' + word(x) + word(y) +
                 word(1) + word(1) + QByteArray("\x00\x02\x02\x44\x01\x00", 6);
    return bytes + '\x3b';
}

} // namespace

class Gif_Frames_Test : public Window_Test_Fixture {
    Q_OBJECT

public:
    Gif_Frames_Test() : Window_Test_Fixture(Working_Folder::Unchanged) {}

private:
    /// Active, so that the keys reach it.
    void Open_Form() { Window_Test_Fixture::Open_Form({.activate = true}); }

    /// The animated fixture as walk.gif.
    void Copy_Walk() { QVERIFY(Copy_Animated_Gif(In_Folder("walk.gif"))); }

    /// walk.gif loaded, the area its whole 16 x 8 at (0, 0).
    void Open_Walk() {
        Copy_Walk();
        Open_Form();
        QVERIFY(form_->Open_Picture(In_Folder("walk.gif")));
        Set_Box("Text1", 16);
        Set_Box("Text2", 8);
        Set_Corner(0, 0);
    }

    QCheckBox* Choice() const { return Child<QCheckBox>("Gif_Frames"); }

    /// The grid's sides set with Up and Down in their boxes.
    void Set_Sides(int columns, int rows) {
        Step_Sides(columns, rows);
        Focus_Toolbar();
    }

    /// tavimo-sprite --gif-frames for the window's picture, area and sizes at the test's
    /// moment, written to `output`.
    QByteArray Converter_File(const QString& output, const QStringList& more = {},
                              const QString& picture = QStringLiteral("walk.gif")) {
        return Converter_Output(QStringList{In_Folder(picture), "--gif-frames"}
                                    << Area_Arguments() << "--output" << output << more,
                                output);
    }

private slots:
    void init() { Set_Up(); }
    void cleanup() { Tear_Down(); }

    void choiceIsOfferedOnlyForAnAnimatedGif_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<int>("frames");
        QTest::newRow("animated fixture") << "walk.gif" << QByteArray() << true << 4;
        QTest::newRow("GIF of two images") << "two.gif" << Tiny_Gif(2) << true << 2;
        QTest::newRow("GIF of one image") << "one.gif" << Tiny_Gif(1) << false << 1;
        QImage still(20, 10, QImage::Format_RGB32);
        still.fill(QColor(90, 90, 90));
        QByteArray png;
        {
            QFile out(QDir::temp().filePath(QStringLiteral("tavimo-gif-frames-test.png")));
            still.save(out.fileName(), "PNG");
            png = Read_Bytes(out.fileName());
            out.remove();
        }
        QTest::newRow("PNG") << "still.png" << png << false << 1;
    }

    void choiceIsOfferedOnlyForAnAnimatedGif() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, offered);
        QFETCH(int, frames);
        if (bytes.isEmpty())
            Copy_Walk();
        else
            QVERIFY(Write_Bytes(In_Folder(name), bytes));
        Open_Form();
        // Nothing loaded, nothing to take frames from.
        QVERIFY(!Choice()->isEnabled());
        QVERIFY(!Choice()->toolTip().isEmpty());
        QVERIFY(Choice()->text().contains(u'&'));
        QVERIFY(form_->Open_Picture(In_Folder(name)));
        QCOMPARE(Choice()->isEnabled(), offered);
        if (!offered)
            return;
        Choice()->click();
        QVERIFY(form_->State().Sprite.gif_frames);
        QVERIFY(Child("Play_Frames")->isVisible());
        QCOMPARE(Frame_Number(), QStringLiteral("Frame 1 of %1").arg(frames));

        // A still picture loaded next has no frames of its own: the choice goes off, and the
        // grid is the user's again.
        QImage still(20, 10, QImage::Format_RGB32);
        still.fill(QColor(90, 90, 90));
        QVERIFY(still.save(In_Folder("still.png"), "PNG"));
        QVERIFY(form_->Open_Picture(In_Folder("still.png")));
        QVERIFY(!Choice()->isEnabled());
        QVERIFY(!Choice()->isChecked());
        QVERIFY(!form_->State().Sprite.gif_frames);
        QVERIFY(Child("Frame_Columns")->isEnabled());
        QVERIFY(!Child("Play_Frames")->isVisible());
    }

    // The panel steps through the frames as the converter converts them, and Create, Create
    // As and Ctrl+C write its bytes.
    void framesAreTheConvertersAndCreateWritesItsFile() {
        Open_Walk();
        // A grid set before gives way: the converter takes no grid beside the GIF's frames.
        Set_Sides(2, 1);
        QCOMPARE(form_->State().Sprite.frames.Count(), 2);
        const Sprite_Levels still = Shown_Levels();
        Choice()->click();
        QVERIFY(form_->State().Sprite.gif_frames);
        QCOMPARE(form_->State().Sprite.frames.Count(), 1);
        QCOMPARE(Child<QSpinBox>("Frame_Columns")->value(), 1);
        QVERIFY(!Child("Frame_Columns")->isEnabled());
        QVERIFY(!Child("Frame_Step_X")->isEnabled());
        QCOMPARE(Frame_Number(), QStringLiteral("Frame 1 of 4"));

        const Sprite_File converted = Parse_Sprite(Converter_File(In_Folder("converter.Sprite")));
        QCOMPARE(int(converted.frames.size()), 4);
        // Frame 1 is the picture the window shows.
        QCOMPARE(Levels_Of(Shown_Levels()), Levels_Of(converted.frames[0]));
        QCOMPARE(Levels_Of(Shown_Levels()), Levels_Of(still));
        for (int k = 1; k < 4; ++k) {
            Click("Next_Frame");
            QTRY_COMPARE(Frame_Number(), QStringLiteral("Frame %1 of 4").arg(k + 1));
            QCOMPARE(Levels_Of(Shown_Levels()),
                     Levels_Of(converted.frames[static_cast<std::size_t>(k)]));
        }
        QVERIFY(Levels_Of(converted.frames[1]) != Levels_Of(converted.frames[0]));
        Click("Next_Frame");
        QCOMPARE(Frame_Number(), QStringLiteral("Frame 1 of 4"));
        Click("Previous_Frame");
        QCOMPARE(Levels_Of(Shown_Levels()), Levels_Of(converted.frames[3]));

        // Played, the frames come in turn.
        Child<QSpinBox>("Frame_Rate")->setValue(60);
        Click("Play_Frames");
        QTRY_COMPARE(Frame_Number(), QStringLiteral("Frame 2 of 4"));
        Click("Play_Frames");

        Focus_Toolbar();
        Key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(form_->Last_Failure().isEmpty(), qPrintable(form_->Last_Failure()));
        const QByteArray created = Read_Bytes(In_Folder("walk.Sprite"));
        QVERIFY(created.contains("Frames= 4\r\n"));
        QCOMPARE(created, Converter_File(In_Folder("walk.Sprite")));

        Focus_Toolbar();
        Key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text().toLocal8Bit(), created);

        // Moved, larger and with options, Create As is the converter's --output file.
        Set_Corner(-3, 2);
        QTest::mouseClick(Child<QPushButton>("Up3"), Qt::LeftButton);
        QCOMPARE(form_->State().Sprite.scale, 2);
        Child<QCheckBox>("Invert_Choice")->click();
        Focus_Toolbar();
        const QString elsewhere = In_Folder("elsewhere.Sprite");
        Create_As(elsewhere);
        const QByteArray written = Read_Bytes(elsewhere);
        QVERIFY(!written.isEmpty());
        QCOMPARE(written, Converter_File(elsewhere, {"--invert"}));
        QCOMPARE(int(Parse_Sprite(written).frames.size()), 4);
        // The panel's frame 3 follows the new area and options.
        const Sprite_File moved = Parse_Sprite(written);
        for (int k = 0; k < 4 && !Frame_Number().startsWith(QStringLiteral("Frame 3 of 4")); ++k)
            Click("Next_Frame");
        QTRY_COMPARE(Frame_Number(), QStringLiteral("Frame 3 of 4"));
        QCOMPARE(Levels_Of(Shown_Levels()), Levels_Of(moved.frames[2]));
    }

    void choiceIsOneUndoStepAndDropsThePreview() {
        Open_Walk();
        Set_Sides(2, 1);
        Click("Preview_Sprite");
        QVERIFY(form_->State().Preview);
        // Its Alt key, as the panel's other choices have theirs.
        Focus_Toolbar();
        Key(Qt::Key_V, Qt::AltModifier);
        // A check box's Alt key clicks it a moment later.
        QTRY_VERIFY(form_->State().Sprite.gif_frames);
        // A preview made without the GIF's frames no longer shows what Create writes.
        QVERIFY(!form_->State().Preview);
        QVERIFY(form_->State().Sprite.gif_frames);
        Focus_Toolbar();
        Key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!form_->State().Sprite.gif_frames);
        QVERIFY(!Choice()->isChecked());
        QCOMPARE(form_->State().Sprite.frames.Count(), 2);
        QCOMPARE(Child<QSpinBox>("Frame_Columns")->value(), 2);
        QVERIFY(Child("Frame_Columns")->isEnabled());
        QCOMPARE(Frame_Number(), QStringLiteral("Frame 1 of 2"));
        Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(form_->State().Sprite.gif_frames);
        QVERIFY(Choice()->isChecked());
        QCOMPARE(form_->State().Sprite.frames.Count(), 1);
        QVERIFY(!Child("Frame_Columns")->isEnabled());
        QCOMPARE(Frame_Number(), QStringLiteral("Frame 1 of 4"));
    }

    void choiceLastsToTheNextStart() {
        Copy_Walk();
        const QString store_path = In_Folder("Tavimo.conf");
        {
            QSettings store(store_path, QSettings::IniFormat);
            Open_Form();
            form_->Use_Settings(store);
            QVERIFY(form_->Open_Picture(In_Folder("walk.gif")));
            Choice()->click();
            form_.reset();
        }
        QSettings store(store_path, QSettings::IniFormat);
        Open_Form();
        form_->Use_Settings(store);
        QVERIFY(form_->Reopen_Last_Picture());
        QVERIFY(Choice()->isChecked());
        QVERIFY(form_->State().Sprite.gif_frames);
        QCOMPARE(Frame_Number(), QStringLiteral("Frame 1 of 4"));
        // The remembered choice is where the history starts.
        QCOMPARE(form_->Undo_Stack().count(), 0);
        form_.reset();

        // Stored beside a grid of more than one frame (written by hand), it is left off, as
        // the converter takes no grid beside --gif-frames.
        {
            QSettings hand(store_path, QSettings::IniFormat);
            hand.setValue(QStringLiteral("frames/columns"), 3);
            hand.setValue(QStringLiteral("frames/gif"), true);
        }
        QSettings edited(store_path, QSettings::IniFormat);
        Open_Form();
        form_->Use_Settings(edited);
        QVERIFY(form_->Open_Picture(In_Folder("walk.gif")));
        QVERIFY(Choice()->isEnabled());
        QVERIFY(!Choice()->isChecked());
        QVERIFY(!form_->State().Sprite.gif_frames);
        QCOMPARE(form_->State().Sprite.frames.Count(), 3);
        QCOMPARE(Frame_Number(), QStringLiteral("Frame 1 of 3"));
    }

    // More frames than a sprite file holds: the decoder's refusal is told, and nothing is
    // written.
    void refusedFramesAreTold() {
        QVERIFY(Write_Bytes(In_Folder("many.gif"), Tiny_Gif(Max_Frames + 1)));
        Open_Form();
        QVERIFY(form_->Open_Picture(In_Folder("many.gif")));
        QVERIFY(Choice()->isEnabled());
        Choice()->click();
        QVERIFY(form_->Last_Failure().contains(QStringLiteral("more than 256 frames")));
        Close_Messages();
        Focus_Toolbar();
        Key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(form_->Last_Failure().contains(QStringLiteral("more than 256 frames")));
        QVERIFY(!QFile::exists(In_Folder("many.Sprite")));
        QVERIFY(!form_->Status_Text().startsWith(QStringLiteral("Wrote")));
        Close_Messages();
    }

    // Frames too large to keep whole are decoded around the area, and again where the area
    // leaves that room: each frame still the converter's.
    void largeAnimationIsDecodedAroundTheArea() {
        QVERIFY(Write_Bytes(
            In_Folder("large.gif"),
            Dotted_Gif(2500,
                       {{1000, 1000}, {1010, 1004}, {1020, 1008}, {130, 120}, {1030, 1012}})));
        Open_Form();
        QVERIFY(form_->Open_Picture(In_Folder("large.gif")));
        Set_Corner(1000, 1000);
        Choice()->click();
        QCOMPARE(Frame_Number(), QStringLiteral("Frame 1 of 5"));
        // The window does not wait for frame 2: the first frame stands in, so said, under a
        // busy cursor, until frame 2 is decoded.
        const Sprite_Levels first = Shown_Levels();
        Click("Next_Frame");
        QCOMPARE(Frame_Number(), QStringLiteral("Frame 2 of 5, still decoding"));
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QCOMPARE(Levels_Of(Shown_Levels()), Levels_Of(first));
        QTRY_COMPARE(Frame_Number(), QStringLiteral("Frame 2 of 5"));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        const auto check_frame = [this](int k) {
            const Sprite_File file = Parse_Sprite(
                Converter_File(In_Folder("converter.Sprite"), {}, QStringLiteral("large.gif")));
            QCOMPARE(int(file.frames.size()), 5);
            for (int i = 0;
                 i < 5 && !Frame_Number().startsWith(QStringLiteral("Frame %1 of 5").arg(k + 1));
                 ++i)
                Click("Next_Frame");
            QTRY_COMPARE(Frame_Number(), QStringLiteral("Frame %1 of 5").arg(k + 1));
            QCOMPARE(Levels_Of(Shown_Levels()),
                     Levels_Of(file.frames[static_cast<std::size_t>(k)]));
        };
        check_frame(2);
        // Moved within the room decoded, and far past it.
        Focus_Toolbar();
        Key(Qt::Key_Left);
        check_frame(3);
        Set_Corner(100, 100);
        check_frame(3);
        const Sprite_File far = Parse_Sprite(
            Converter_File(In_Folder("converter.Sprite"), {}, QStringLiteral("large.gif")));
        QVERIFY(Levels_Of(far.frames[3]) != Levels_Of(far.frames[2]));
        Focus_Toolbar();
        Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(Read_Bytes(In_Folder("large.Sprite")),
                 Converter_File(In_Folder("large.Sprite"), {}, QStringLiteral("large.gif")));
    }

    // A sheet file opened in the panel plays and steps through its own frames, with each
    // frame's label; a change of the area shows the area again.
    void sheetFileIsSteppedThrough() {
        Open_Walk();
        const QString sheet = In_Folder("sheet.Sprite");
        const Sprite_File file = Parse_Sprite(Converter_File(sheet, {"--label", "Walk"}));
        QCOMPARE(int(file.frames.size()), 4);
        const Sprite_Levels area = Shown_Levels();
        // One frame for the area: the playback shows only for the file.
        QVERIFY(!Child("Play_Frames")->isVisible());
        QVERIFY(form_->Open_Sprite_File(sheet));
        QVERIFY(Child("Play_Frames")->isVisible());
        QCOMPARE(Frame_Number(), QStringLiteral("Frame 1 of 4"));
        QCOMPARE(Levels_Of(Shown_Levels()), Levels_Of(file.frames[0]));
        const auto title = [this] { return Child<QLabel>("Sprite_Title")->text(); };
        QVERIFY(title().startsWith(QStringLiteral("sheet.Sprite")));
        QVERIFY(title().endsWith(QString::fromStdString(file.labels[0])));
        Click("Next_Frame");
        QCOMPARE(Frame_Number(), QStringLiteral("Frame 2 of 4"));
        QCOMPARE(Levels_Of(Shown_Levels()), Levels_Of(file.frames[1]));
        QVERIFY(title().endsWith(QString::fromStdString(file.labels[1])));
        QVERIFY(file.labels[1] != file.labels[0]);
        Click("Previous_Frame");
        Click("Previous_Frame");
        QCOMPARE(Frame_Number(), QStringLiteral("Frame 4 of 4"));
        QCOMPARE(Levels_Of(Shown_Levels()), Levels_Of(file.frames[3]));
        Child<QSpinBox>("Frame_Rate")->setValue(60);
        Click("Play_Frames");
        QTRY_COMPARE(Frame_Number(), QStringLiteral("Frame 2 of 4"));
        Click("Play_Frames");

        // The area moved: the panel shows it again, of one frame.
        Focus_Toolbar();
        Key(Qt::Key_Right);
        QCOMPARE(form_->State().Sprite.left, 1);
        QVERIFY(!title().startsWith(QStringLiteral("sheet.Sprite")));
        QVERIFY(!Child("Play_Frames")->isVisible());
        Key(Qt::Key_Left);
        QCOMPARE(Levels_Of(Shown_Levels()), Levels_Of(area));
    }
};

QTEST_MAIN(Gif_Frames_Test)
#include "gif_frames_test.moc"
