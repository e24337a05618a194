// Recipes and pictures changed on disk, as a user of the window meets them: Add to recipe
// (Ctrl+R and the panel's button) against what the real tavimo-sprite makes of the entry and
// what Create writes, text already in the recipe kept byte for byte, the panel's list of the
// recipe's sprites loading a picture with its frame and options, recipes that do not read,
// and a picture rewritten in place or renamed over, or replaced by one that cannot be read.

#include "window_test_support.h"

#include "window/main_window.h"
#include "window/sprite_panel.h"

#include "core/recipe.h"
#include "core/sprite_file.h"
#include "tests/host/failing_disks.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

Q_DECLARE_METATYPE(Conversion_Options)
Q_DECLARE_METATYPE(Frame_Grid)

namespace {

// A picture of one hue with a gradient, so that areas and levels differ from place to place.
QImage Test_Image(int width, int height, int hue) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, QColor::fromHsv(hue, 200, 40 + (x * 3 + y * 2) % 200).rgb());
    return image;
}

QByteArray Png_Bytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

Recipe Parse_Recipe(const QByteArray& text) {
    Result<Recipe> read =
        Read_Recipe_Text(std::string_view(text.constData(), std::size_t(text.size())), "recipe");
    if (!read)
        qFatal("the recipe does not read: %s", read.message().c_str());
    return std::move(read).value();
}

// The lines of a sprite file but the time of writing (line 3), with the paths as seen from
// `folder`, as a recipe's sprites name them.
QList<QByteArray> Comparable(const QByteArray& bytes, const QString& folder) {
    QByteArray text = bytes;
    text.replace(QFile::encodeName(folder) + '/', QByteArray());
    // The window names the files with the platform's separators.
    text.replace(QFile::encodeName(QDir::toNativeSeparators(folder + u'/')), QByteArray());
    QList<QByteArray> lines = text.split('\n');
    if (lines.size() > 2)
        lines.removeAt(2);
    return lines;
}

} // namespace

class Recipe_Window_Test : public Window_Test_Fixture {
    Q_OBJECT

public:
    Recipe_Window_Test() : Window_Test_Fixture(Working_Folder::Unchanged) {}

private:
    QString Recipe_Path() const { return In_Folder(QStringLiteral("tavimo.toml")); }

    /// Active, so that the keys reach it.
    void Open_Form() { Window_Test_Fixture::Open_Form({.activate = true}); }

    void Open_With_Picture(const QString& name = QStringLiteral("picture.png")) {
        // A GIF is the animated fixture, whose frames the window takes with --gif-frames.
        if (name.endsWith(QStringLiteral(".gif")))
            QVERIFY(Copy_Animated_Gif(In_Folder(name)));
        else
            QVERIFY(Test_Image(260, 190, 10).save(In_Folder(name), "PNG"));
        Open_Form();
        QVERIFY(form_->Open_Picture(In_Folder(name)));
        // The keys go to the window, not to a box that would keep them.
        Child<QPushButton>("Load_Image")->setFocus();
    }

    /// The sheet's grid typed into the panel's boxes, as a user types it.
    void Set_Grid(const Frame_Grid& grid) {
        Type_Into("Frame_Columns", grid.columns);
        Type_Into("Frame_Rows", grid.rows);
        Type_Into("Frame_Step_X", grid.step_x);
        Type_Into("Frame_Step_Y", grid.step_y);
    }

    /// The options set, and the focus back where the keys reach the window.
    void Set_Options(const Conversion_Options& options) {
        Window_Test_Fixture::Set_Options(options);
        Child<QPushButton>("Load_Image")->setFocus();
    }

    /// Create, as Ctrl+S gives it; the file written, renamed out of the converter's way.
    QByteArray Create_Into(const QString& name,
                           const QString& beside_name = QStringLiteral("picture.Sprite")) {
        const QString beside = In_Folder(beside_name);
        QFile::remove(beside);
        Key(Qt::Key_S, Qt::ControlModifier);
        const QByteArray written = Read_Bytes(beside);
        if (!written.isEmpty())
            QFile::rename(beside, In_Folder(name));
        return written;
    }

    /// The real tavimo-sprite in the folder with nothing named: it makes the folder's recipe.
    void Run_Converter() { QVERIFY(Window_Test_Fixture::Run_Converter({})); }

    QListWidget* Recipe_List() const { return Child<QListWidget>("Recipe_List"); }

    void Click_Entry(int row) {
        QListWidget* list = Recipe_List();
        QVERIFY(row < list->count());
        // Folded, the list opens with a click on its row's toggle.
        if (!list->isVisible())
            QTest::mouseClick(Child<QPushButton>("Recipe_Toggle"), Qt::LeftButton);
        QVERIFY(list->isVisible());
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    /// What the view shows at picture pixel (x, y).
    Colour Shown_At(int x, int y) const {
        return At(Transform().Window_X(x), Transform().Window_Y(y));
    }

    /// The frame's black inner ring lies one window pixel outside the area's corner at
    /// picture pixel (left, top), and its white outer ring three.
    void Check_Frame_At(int left, int top) {
        const int x = Transform().Window_X(left);
        const int y = Transform().Window_Y(top);
        QCOMPARE(At(x - 1, y - 1), Make_Colour(0, 0, 0));
        QCOMPARE(At(x - 3, y + 5), Make_Colour(255, 255, 255));
        QCOMPARE(At(x + 5, y - 3), Make_Colour(255, 255, 255));
    }

private slots:
    void init() { Set_Up(); }
    void cleanup() { Tear_Down(); }

    void addedSpriteIsTheFileCreateWrites_data() {
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("nudges");
        QTest::addColumn<Conversion_Options>("options");
        QTest::addColumn<Frame_Grid>("grid");
        // Every frame of the animated fixture instead of the picture's one.
        QTest::addColumn<bool>("gif_frames");
        QTest::newRow("plain") << 1 << 0 << Conversion_Options{} << Frame_Grid{} << false;
        Conversion_Options inverted;
        inverted.Invert = true;
        inverted.Cuts = {30, 100, 170};
        inverted.Label = "Ship";
        QTest::newRow("invert, cuts, label, moved") << 2 << 5 << inverted << Frame_Grid{} << false;
        Conversion_Options diffused;
        diffused.Dithering = Dither::Floyd_Steinberg;
        diffused.Serpentine = true;
        diffused.Grey = Grey_Rule::Luma;
        diffused.Linear = true;
        QTest::newRow("serpentine floyd-steinberg, luma, linear")
            << 3 << 2 << diffused << Frame_Grid{} << false;
        Conversion_Options stretched;
        stretched.Auto_Levels = true;
        stretched.Transparent_Level = 2;
        stretched.Dithering = Dither::Blue_Noise;
        QTest::newRow("auto-levels, transparent, blue noise")
            << 1 << 3 << stretched << Frame_Grid{} << false;
        Conversion_Options adjusted;
        adjusted.Sharpen = 120;
        adjusted.Brightness = 10;
        adjusted.Contrast = -20;
        adjusted.Gamma = 140;
        adjusted.Dithering = Dither::Stucki;
        adjusted.Serpentine = true;
        QTest::newRow("sharpen, brightness, contrast, gamma, serpentine stucki")
            << 2 << 1 << adjusted << Frame_Grid{} << false;
        // Far enough left that the area takes in the background beyond the picture.
        QTest::newRow("past the edge") << 4 << -60 << Conversion_Options{} << Frame_Grid{} << false;
        // Sheets: frames that touch, and frames a step apart running past the picture.
        QTest::newRow("sheet 2x2")
            << 1 << 1 << Conversion_Options{} << Frame_Grid{2, 2, 0, 0} << false;
        QTest::newRow("sheet 3x2 with a step")
            << 2 << 0 << inverted << Frame_Grid{3, 2, 200, 30} << false;
        Conversion_Options walk;
        walk.Label = "Walk";
        walk.Invert = true;
        QTest::newRow("every GIF frame") << 1 << 1 << walk << Frame_Grid{} << true;
    }

    // The entry Ctrl+R writes makes, through the real converter, exactly the file Create writes
    // for the same area: the same bytes but for the time and for the paths, which a recipe's
    // sprites give from the recipe's folder.
    void addedSpriteIsTheFileCreateWrites() {
        QFETCH(int, scale);
        QFETCH(int, nudges);
        QFETCH(Conversion_Options, options);
        QFETCH(Frame_Grid, grid);
        QFETCH(bool, gif_frames);
        const QString picture =
            gif_frames ? QStringLiteral("picture.gif") : QStringLiteral("picture.png");
        Open_With_Picture(picture);
        if (gif_frames) {
            // The fixture's 16 x 8 pixels whole, the area's corner nudged off them.
            Set_Box("Text1", 16);
            Set_Box("Text2", 8);
            auto* choice = Child<QCheckBox>("Gif_Frames");
            QVERIFY(choice->isEnabled());
            choice->click();
            QVERIFY(form_->State().Sprite.gif_frames);
            Child<QPushButton>("Load_Image")->setFocus();
        }
        for (int i = 1; i < scale; ++i)
            QTest::mouseClick(Child<QPushButton>("Up3"), Qt::LeftButton);
        Set_Options(options);
        for (int i = 0; i < std::abs(nudges); ++i)
            Key(nudges > 0 ? Qt::Key_Right : Qt::Key_Left);
        if (!gif_frames)
            Set_Grid(grid);
        QVERIFY(!QFile::exists(Recipe_Path()));
        Key(Qt::Key_R, Qt::ControlModifier);
        QVERIFY2(form_->Last_Failure().isEmpty(), qPrintable(form_->Last_Failure()));
        QVERIFY(form_->Status_Text().startsWith(QStringLiteral("Added ")));
        const Recipe recipe = Parse_Recipe(Read_Bytes(Recipe_Path()));
        QCOMPARE(recipe.sprites.size(), std::size_t(1));
        QCOMPARE(recipe.sprites[0].picture, picture.toStdString());
        QCOMPARE(Recipe_List()->count(), 1);
        QCOMPARE(Read_Bytes(Recipe_Path()).contains("\ngif_frames = true\n"), gif_frames);

        const QByteArray window_file = Create_Into(QStringLiteral("window.Sprite"));
        QVERIFY(!window_file.isEmpty());
        Run_Converter();
        const QByteArray converter_file = Read_Bytes(In_Folder(QStringLiteral("picture.Sprite")));
        QVERIFY(!converter_file.isEmpty());
        QCOMPARE(Comparable(converter_file, folder_->path()),
                 Comparable(window_file, folder_->path()));
        // A sheet's entry holds its grid, so the converter's file holds every frame, and the
        // fixture's four.
        QCOMPARE(Parse_Sprite(converter_file).frames.size(),
                 std::size_t(gif_frames ? 4 : grid.Count()));
        // The converter's file names the picture from the recipe's folder.
        QVERIFY(converter_file.contains("' Original image " + picture.toUtf8() + "\r\n"));
    }

    // A second Ctrl+R appends: the text already there, a hand-written comment and a file
    // without a last line break among it, stays byte for byte, and the list shows both.
    void secondAddKeepsTheRecipeAsItWas() {
        Open_With_Picture();
        Key(Qt::Key_R, Qt::ControlModifier);
        const QByteArray first = Read_Bytes(Recipe_Path());
        QVERIFY(first.startsWith("[[sprite]]\npicture = \"picture.png\"\n"));
        const QByteArray edited = "# The ship, by hand.\n" + first + "# keep this note";
        QVERIFY(Write_Bytes(Recipe_Path(), edited));
        Key(Qt::Key_Right);
        Key(Qt::Key_Right);
        Key(Qt::Key_R, Qt::ControlModifier);
        QVERIFY2(form_->Last_Failure().isEmpty(), qPrintable(form_->Last_Failure()));
        const QByteArray second = Read_Bytes(Recipe_Path());
        QVERIFY(second.startsWith(edited + "\n"));
        const Recipe recipe = Parse_Recipe(second);
        QCOMPARE(recipe.sprites.size(), std::size_t(2));
        const auto left_of = [](const Recipe_Sprite& sprite) {
            for (const Recipe_Setting& setting : sprite.settings)
                if (setting.key == "left")
                    return std::stoi(setting.value);
            return -1;
        };
        QCOMPARE(left_of(recipe.sprites[1]), left_of(recipe.sprites[0]) + 2);
        QTRY_COMPARE(Recipe_List()->count(), 2);

        // The panel's button adds as Ctrl+R does.
        QTest::mouseClick(Child<QPushButton>("Add_To_Recipe"), Qt::LeftButton);
        QVERIFY(Read_Bytes(Recipe_Path()).startsWith(second));
        QCOMPARE(Parse_Recipe(Read_Bytes(Recipe_Path())).sprites.size(), std::size_t(3));
        QTRY_COMPARE(Recipe_List()->count(), 3);
        // Tab reaches the row after the sheet's last box (the playback hides with one frame),
        // and Enter on the button adds again.
        Child<QWidget>("Frame_Step_Y")->setFocus();
        Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Recipe_Toggle"));
        Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Add_To_Recipe"));
        Key(Qt::Key_Return);
        QTRY_COMPARE(Recipe_List()->count(), 4);
        Child<QPushButton>("Load_Image")->setFocus();

        // The recent pictures moved to Ctrl+Shift+R.
        Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        auto* menu = form_->findChild<QMenu*>(QStringLiteral("Recent_Pictures"));
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        menu->close();
        QCOMPARE(Parse_Recipe(Read_Bytes(Recipe_Path())).sprites.size(), std::size_t(4));
    }

    void recipeThatDoesNotReadIsLeftAlone_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("said");
        QTest::newRow("not TOML") << QByteArray("[[sprite]]\npicture = \"picture.png\"\n"
                                                "# a width to come\nwidth = \n")
                                  << QStringLiteral("tavimo.toml line 4");
        QTest::newRow("unknown key") << QByteArray("colour = 3\n[[sprite]]\npicture = \"x.png\"\n")
                                     << QStringLiteral("tavimo.toml line 1, key \"colour\"");
        QTest::newRow("sprite with no picture")
            << QByteArray("[[sprite]]\npicture = \"picture.png\"\n\n[[sprite]]\nwidth = 8\n")
            << QStringLiteral("tavimo.toml line 4: the sprite names no picture");
        // Sprites written as an inline array cannot take a [[sprite]] table after them.
        QTest::newRow("sprites in an array")
            << QByteArray("sprite = [{ picture = \"picture.png\" }]\n")
            << QStringLiteral("cannot be added");
    }

    void recipeThatDoesNotReadIsLeftAlone() {
        QFETCH(QByteArray, text);
        QFETCH(QString, said);
        QVERIFY(Write_Bytes(Recipe_Path(), text));
        Open_With_Picture();
        Key(Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(Read_Bytes(Recipe_Path()), text);
        QVERIFY2(form_->Last_Failure().contains(said), qPrintable(form_->Last_Failure()));
        QVERIFY(form_->Status_Text().isEmpty());
        // The panel says so too, where its sprites would be listed.
        if (!said.contains(QStringLiteral("cannot be added"))) {
            auto* note = Child<QLabel>("Recipe_Note");
            QVERIFY(note->isVisible());
            QVERIFY2(note->text().contains(said), qPrintable(note->text()));
        }
        Close_Messages();
    }

    // The recipe is written as sprite files are: a disk that fills part way leaves the recipe
    // as it was, and the failure is told as a failed Create is.
    void recipeThatCannotBeWrittenStaysAsItWas() {
        const QByteArray text = "# Mine.\n[[sprite]]\npicture = \"picture.png\"\n";
        QVERIFY(Write_Bytes(Recipe_Path(), text));
        Full_Disk_Text_File_Output full_disk;
        full_disk.Simulate_Full_Disk_After(20);
        Open_With_Picture();
        form_->Use_File_Output(full_disk);
        Key(Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(Read_Bytes(Recipe_Path()), text);
        QVERIFY2(form_->Last_Failure().contains(QStringLiteral("tavimo.toml")),
                 qPrintable(form_->Last_Failure()));
        QVERIFY(form_->Status_Text().isEmpty());
        // Nothing is left behind beside it.
        QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("picture.png"), QStringLiteral("tavimo.toml")}));
        Close_Messages();
    }

    // A click on a listed sprite loads its picture and sets its frame, sizes, scale, options
    // and label: Create then writes what the converter makes of that sprite; Enter on a sprite
    // that leaves its area out centres it on the picture as the converter does.
    void listedSpriteLoadsItsPictureFrameAndOptions() {
        QVERIFY(Test_Image(300, 220, 200).save(In_Folder(QStringLiteral("picture.png")), "PNG"));
        QVERIFY(Test_Image(150, 90, 100).save(In_Folder(QStringLiteral("other.png")), "PNG"));
        const QByteArray recipe = "# Made by hand.\n"
                                  "[[sprite]]\n"
                                  "picture = \"picture.png\"\n"
                                  "left = 37\ntop = 21\nwidth = 24\nheight = 10\nscale = 3\n"
                                  "invert = true\ncuts = [40, 90, 200]\ndither = \"ordered\"\n"
                                  "label = \"Hero\"\n\n"
                                  "[[sprite]]\n"
                                  "picture = \"other.png\"\n"
                                  "width = 16\nheight = 8\nscale = 2\nauto_levels = true\n"
                                  "label = \"Coin\"\n";
        QVERIFY(Write_Bytes(Recipe_Path(), recipe));
        Open_Form();
        QVERIFY(form_->Open_Picture(In_Folder(QStringLiteral("other.png"))));
        QCOMPARE(Recipe_List()->count(), 2);
        QVERIFY(Recipe_List()->item(0)->text().contains(QStringLiteral("Hero")));
        QVERIFY(Recipe_List()->item(0)->text().contains(QStringLiteral("picture.png")));
        QVERIFY(Recipe_List()->item(0)->text().contains(QStringLiteral("at 37, 21")));
        QVERIFY(Recipe_List()->item(1)->text().contains(QStringLiteral("Coin")));

        Click_Entry(0);
        QVERIFY2(form_->Last_Failure().isEmpty(), qPrintable(form_->Last_Failure()));
        QVERIFY(form_->windowTitle().startsWith(QStringLiteral("picture.png (300 ")));
        QCOMPARE(Child<QLineEdit>("Text1")->text(), QStringLiteral("24"));
        QCOMPARE(Child<QLineEdit>("Text2")->text(), QStringLiteral("10"));
        QCOMPARE(Child<QLineEdit>("Text3")->text(), QStringLiteral("3"));
        QVERIFY(Child<QCheckBox>("Invert_Choice")->isChecked());
        QCOMPARE(Child<QSpinBox>("Cut_1")->value(), 40);
        QCOMPARE(Child<QLineEdit>("Label_Box")->text(), QStringLiteral("Hero"));
        Check_Frame_At(37, 21);
        Child<QPushButton>("Load_Image")->setFocus();
        const QByteArray window_file = Create_Into(QStringLiteral("window.Sprite"));
        QVERIFY(!window_file.isEmpty());
        Run_Converter();
        QCOMPARE(
            Comparable(Read_Bytes(In_Folder(QStringLiteral("picture.Sprite"))), folder_->path()),
            Comparable(window_file, folder_->path()));
        QCOMPARE(Read_Bytes(Recipe_Path()), recipe);

        // Enter on the second sprite, whose area is centred: (150 - 32) / 2, (90 - 16) / 2.
        QVERIFY(Recipe_List()->isVisible());
        Recipe_List()->setFocus();
        Recipe_List()->setCurrentRow(1);
        QTest::keyClick(Recipe_List(), Qt::Key_Return);
        QVERIFY(form_->windowTitle().startsWith(QStringLiteral("other.png (150 ")));
        QVERIFY(Child<QCheckBox>("Auto_Levels_Choice")->isChecked());
        QVERIFY(!Child<QCheckBox>("Invert_Choice")->isChecked());
        QCOMPARE(Child<QLineEdit>("Label_Box")->text(), QStringLiteral("Coin"));
        Check_Frame_At(59, 37);
    }

    // A listed sheet sets the panel's grid, its frames centred as the converter centres them,
    // and Create then writes the converter's file of every frame.
    void listedSheetSetsItsGrid() {
        QVERIFY(Test_Image(300, 220, 200).save(In_Folder(QStringLiteral("picture.png")), "PNG"));
        const QByteArray recipe = "[[sprite]]\n"
                                  "picture = \"picture.png\"\n"
                                  "width = 8\nheight = 6\nscale = 2\n"
                                  "frames = \"3x2\"\nstep = [20, 14]\n"
                                  "label = \"Walk\"\n";
        QVERIFY(Write_Bytes(Recipe_Path(), recipe));
        Open_Form();
        QVERIFY(form_->Open_Picture(In_Folder(QStringLiteral("picture.png"))));
        Click_Entry(0);
        QVERIFY2(form_->Last_Failure().isEmpty(), qPrintable(form_->Last_Failure()));
        QCOMPARE(Child<QSpinBox>("Frame_Columns")->value(), 3);
        QCOMPARE(Child<QSpinBox>("Frame_Rows")->value(), 2);
        QCOMPARE(Child<QSpinBox>("Frame_Step_X")->value(), 20);
        QCOMPARE(Child<QSpinBox>("Frame_Step_Y")->value(), 14);
        // The grid is 2 x 20 + 16 by 14 + 12: (300 - 56) / 2, (220 - 26) / 2.
        Check_Frame_At(122, 97);
        Child<QPushButton>("Load_Image")->setFocus();
        const QByteArray window_file = Create_Into(QStringLiteral("window.Sprite"));
        QCOMPARE(Parse_Sprite(window_file).frames.size(), std::size_t(6));
        Run_Converter();
        QCOMPARE(
            Comparable(Read_Bytes(In_Folder(QStringLiteral("picture.Sprite"))), folder_->path()),
            Comparable(window_file, folder_->path()));
    }

    // A listed sprite of an animated GIF's frames sets the choice, and Create then writes the
    // converter's file of every frame; on a picture of one frame it changes nothing.
    void listedGifFramesSetTheChoice() {
        QVERIFY(Copy_Animated_Gif(In_Folder(QStringLiteral("walk.gif"))));
        QVERIFY(Test_Image(120, 90, 30).save(In_Folder(QStringLiteral("still.png")), "PNG"));
        const QByteArray recipe = "[[sprite]]\n"
                                  "picture = \"walk.gif\"\n"
                                  "left = 0\ntop = 0\nwidth = 16\nheight = 8\n"
                                  "gif_frames = true\nlabel = \"Walk\"\n\n"
                                  "[[sprite]]\n"
                                  "picture = \"still.png\"\n"
                                  "width = 16\nheight = 8\ngif_frames = true\nlabel = \"Still\"\n";
        QVERIFY(Write_Bytes(Recipe_Path(), recipe));
        Open_Form();
        QVERIFY(form_->Open_Picture(In_Folder(QStringLiteral("still.png"))));
        QVERIFY(!Child<QCheckBox>("Gif_Frames")->isChecked());
        Click_Entry(0);
        QVERIFY2(form_->Last_Failure().isEmpty(), qPrintable(form_->Last_Failure()));
        QVERIFY(form_->windowTitle().startsWith(QStringLiteral("walk.gif (16 ")));
        QVERIFY(Child<QCheckBox>("Gif_Frames")->isChecked());
        QVERIFY(!Child<QSpinBox>("Frame_Columns")->isEnabled());
        QCOMPARE(form_->Status_Text(), QStringLiteral("Set Walk from tavimo.toml, line 1"));
        QCOMPARE(Child<QLabel>("Frame_Number")->text(), QStringLiteral("Frame 1 of 4"));
        Child<QPushButton>("Load_Image")->setFocus();
        const QByteArray window_file =
            Create_Into(QStringLiteral("window.Sprite"), QStringLiteral("walk.Sprite"));
        QCOMPARE(Parse_Sprite(window_file).frames.size(), std::size_t(4));
        Run_Converter();
        QCOMPARE(Comparable(Read_Bytes(In_Folder(QStringLiteral("walk.Sprite"))), folder_->path()),
                 Comparable(window_file, folder_->path()));

        // A picture of one frame has none of its own: the single sprite, as the converter's.
        Click_Entry(1);
        QVERIFY(form_->windowTitle().startsWith(QStringLiteral("still.png (120 ")));
        QVERIFY(!Child<QCheckBox>("Gif_Frames")->isEnabled());
        QVERIFY(!form_->State().Sprite.gif_frames);
        QVERIFY(Child<QSpinBox>("Frame_Columns")->isEnabled());
        Child<QPushButton>("Load_Image")->setFocus();
        const QByteArray still =
            Create_Into(QStringLiteral("still-window.Sprite"), QStringLiteral("still.Sprite"));
        QVERIFY(!still.contains("Frames="));
        Run_Converter();
        QCOMPARE(Comparable(Read_Bytes(In_Folder(QStringLiteral("still.Sprite"))), folder_->path()),
                 Comparable(still, folder_->path()));
    }

    // On the picture shown, a listed sprite is one undo step.
    void listedSpriteOnThePictureShownIsOneUndoStep() {
        QVERIFY(Write_Bytes(Recipe_Path(), "[[sprite]]\npicture = \"picture.png\"\n"
                                           "left = 3\ntop = 4\nwidth = 8\nheight = 8\n"));
        Open_With_Picture();
        const int left = form_->State().Sprite.left;
        const int top = form_->State().Sprite.top;
        Click_Entry(0);
        Check_Frame_At(3, 4);
        Child<QPushButton>("Load_Image")->setFocus();
        Key(Qt::Key_Z, Qt::ControlModifier);
        Check_Frame_At(left, top);
        QCOMPARE(Child<QLineEdit>("Text1")->text(), QStringLiteral("48"));
    }

    void listedSpriteNamesItsFilesAsTheConverterDoes_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("listed");
        QTest::newRow("another picture") << "other.png"
                                         << "picture.png";
        QTest::newRow("in a folder") << "other.png"
                                     << "art/ship.png";
        QTest::newRow("the picture shown") << "picture.png"
                                           << "picture.png";
        QTest::newRow("the picture shown, through ./") << "picture.png"
                                                       << "./picture.png";
    }

    // Create after a click on a listed sprite names the picture and the sprite file in lines 5
    // and 13 as the converter names a picture it is given, with the platform's separators
    // (C:\art\ship.bmp on Windows), however the recipe spells the name.
    void listedSpriteNamesItsFilesAsTheConverterDoes() {
        QFETCH(QString, shown);
        QFETCH(QString, listed);
        QVERIFY(QDir(folder_->path()).mkpath(QStringLiteral("art")));
        for (const char* name : {"picture.png", "other.png", "art/ship.png"})
            QVERIFY(Test_Image(120, 90, 60).save(In_Folder(QLatin1String(name)), "PNG"));
        QVERIFY(Write_Bytes(Recipe_Path(), "[[sprite]]\npicture = \"" + listed.toUtf8() +
                                               "\"\nleft = 3\ntop = 4\nwidth = 8\nheight = 8\n"));
        Open_Form();
        QVERIFY(form_->Open_Picture(In_Folder(shown)));
        Click_Entry(0);
        QVERIFY2(form_->Last_Failure().isEmpty(), qPrintable(form_->Last_Failure()));
        Child<QPushButton>("Load_Image")->setFocus();
        const QString picture = QDir::cleanPath(listed);
        const QString sprite = picture.chopped(4) + QStringLiteral(".Sprite");
        QFile::remove(In_Folder(sprite));
        Key(Qt::Key_S, Qt::ControlModifier);
        const QList<QByteArray> lines = Read_Bytes(In_Folder(sprite)).split('\n');
        QVERIFY(lines.size() > 13);
        QCOMPARE(lines[4], "' Original image " + QFile::encodeName(In_Folder(picture)) + '\r');
        QCOMPARE(lines[12], "Sprite_pixdef     word                    '" +
                                QFile::encodeName(In_Folder(sprite)) + '\r');
    }

    void listedSpriteWhosePictureIsGoneChangesNothing() {
        QVERIFY(Write_Bytes(Recipe_Path(), "[[sprite]]\npicture = \"gone.png\"\nleft = 3\n"
                                           "[[sprite]]\npicture = \"picture.png\"\nwidth = 12\n"));
        Open_With_Picture();
        Key(Qt::Key_Right);
        const std::vector<Colour> before = form_->Surface().Buffer().pixels;
        const QString title = form_->windowTitle();
        for (const auto& [row, said] :
             {std::pair{0, QStringLiteral("gone.png")},
              std::pair{1,
                        QStringLiteral("line 6, key \"width\": the width must be a multiple")}}) {
            Click_Entry(row);
            QVERIFY2(form_->Last_Failure().contains(said), qPrintable(form_->Last_Failure()));
            QCOMPARE(form_->windowTitle(), title);
            QVERIFY(form_->Surface().Buffer().pixels == before);
            Close_Messages();
        }
    }

    // The window reads a recipe's settings as the converter does, with its words: a value the
    // converter refuses is refused here too, and nothing changes.
    void listedSpriteTheConverterRefusesIsRefusedAlike_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("said");
        QTest::newRow("far out") << QByteArray("left = 2000000000")
                                 << QStringLiteral("line 3, key \"left\": --left 2000000000 is "
                                                   "out of range; a position lies from "
                                                   "-1000000000 to 1000000000");
        QTest::newRow("serpentine without diffusion")
            << QByteArray("serpentine = true")
            << QStringLiteral("line 3, key \"serpentine\": --serpentine applies only to error "
                              "diffusion, --dither floyd-steinberg, atkinson, jarvis-judice-ninke, "
                              "stucki, burkes, sierra, sierra-two-row or sierra-lite; not to "
                              "--dither none");
        QTest::newRow("frames") << QByteArray("frames = \"0x2\"")
                                << QStringLiteral("line 3, key \"frames\": --frames needs "
                                                  "COLSxROWS");
    }

    void listedSpriteTheConverterRefusesIsRefusedAlike() {
        QFETCH(QByteArray, line);
        QFETCH(QString, said);
        QVERIFY(
            Write_Bytes(Recipe_Path(), "[[sprite]]\npicture = \"picture.png\"\n" + line + "\n"));
        Open_With_Picture();
        const int left = form_->State().Sprite.left;
        Click_Entry(0);
        QVERIFY2(form_->Last_Failure().contains(said), qPrintable(form_->Last_Failure()));
        QCOMPARE(form_->State().Sprite.left, left);
        Close_Messages();
    }

    // A recipe may come with a folder from anywhere: a sprite whose picture or output leads out
    // of the recipe's folder is listed with the converter's reason and cannot be set, while
    // the others can.
    void spriteWithAFileOutsideTheFolderIsListedRefused_data() {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("said");
        QTest::newRow("picture up a folder")
            << QByteArray("picture = \"../@OUTNAME@/secret.png\"\n")
            << QStringLiteral("line 2, key \"picture\": it leads to");
        QTest::newRow("picture absolute") << QByteArray("picture = \"@OUT@/secret.png\"\n")
                                          << QStringLiteral("not by an absolute path");
#ifndef Q_OS_WIN
        // Links to folders are POSIX's (QFile::link makes a shortcut on Windows).
        QTest::newRow("picture through a linked folder")
            << QByteArray("picture = \"linkdir/secret.png\"\n")
            << QStringLiteral("outside the folder");
#endif
        QTest::newRow("output up a folder")
            << QByteArray("picture = \"picture.png\"\noutput = \"../@OUTNAME@/v.Sprite\"\n")
            << QStringLiteral("line 3, key \"output\": it leads to");
#ifndef Q_OS_WIN
        QTest::newRow("output through a linked folder")
            << QByteArray("picture = \"picture.png\"\noutput = \"linkdir/x.Sprite\"\n")
            << QStringLiteral("outside the folder");
#endif
        QTest::newRow("output standard output")
            << QByteArray("picture = \"picture.png\"\noutput = \"-\"\n")
            << QStringLiteral("not standard output");
        QTest::newRow("picture with a NUL")
            << QByteArray("picture = \"picture.png\\u0000x\"\n") << QStringLiteral("NUL");
    }

    void spriteWithAFileOutsideTheFolderIsListedRefused() {
        QFETCH(QByteArray, lines);
        QFETCH(QString, said);
        // The outside folder lies beside the recipe's, so that "../NAME" reaches it.
        const QString outside_name = QFileInfo(folder_->path()).fileName() + QStringLiteral("-out");
        const QString outside = QFileInfo(folder_->path()).absolutePath() + '/' + outside_name;
        QVERIFY(QDir().mkpath(outside));
        const auto remove_outside = qScopeGuard([&] { QDir(outside).removeRecursively(); });
        QVERIFY(Test_Image(40, 30, 300).save(outside + QStringLiteral("/secret.png"), "PNG"));
        QVERIFY(QFile::link(outside, In_Folder(QStringLiteral("linkdir"))));
        lines.replace("@OUTNAME@", QFile::encodeName(outside_name));
        lines.replace("@OUT@", QFile::encodeName(outside));
        QVERIFY(Write_Bytes(Recipe_Path(), "[[sprite]]\n" + lines +
                                               "label = \"Bad\"\n\n"
                                               "[[sprite]]\npicture = \"picture.png\"\n"
                                               "left = 3\ntop = 4\nlabel = \"Good\"\n"));
        Open_With_Picture();
        QCOMPARE(Recipe_List()->count(), 2);
        QListWidgetItem* refused = Recipe_List()->item(0);
        QVERIFY2(refused->text().contains(said), qPrintable(refused->text()));
        QVERIFY(!(refused->flags() & Qt::ItemIsEnabled));
        const QString title = form_->windowTitle();
        const int left = form_->State().Sprite.left;
        Click_Entry(0);
        Recipe_List()->setCurrentRow(0);
        QTest::keyClick(Recipe_List(), Qt::Key_Return);
        QCOMPARE(form_->windowTitle(), title);
        QCOMPARE(form_->State().Sprite.left, left);
        QVERIFY(form_->Status_Text().isEmpty());
        // The sprite inside the folder is set as ever.
        Click_Entry(1);
        QVERIFY2(form_->Last_Failure().isEmpty(), qPrintable(form_->Last_Failure()));
        Check_Frame_At(3, 4);
        QCOMPARE(QDir(outside).entryList(QDir::Files), QStringList{QStringLiteral("secret.png")});
    }

    // A picture linked in from outside the folder is not added: the recipe would name a file
    // that both programs refuse.
#ifndef Q_OS_WIN
    // A link that names a file is POSIX's.
    void pictureLinkedFromOutsideIsNotAdded() {
        QTemporaryDir outside;
        QVERIFY(Test_Image(60, 50, 40).save(outside.filePath(QStringLiteral("art.png")), "PNG"));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("art.png")),
                            In_Folder(QStringLiteral("linked.png"))));
        Open_Form();
        QVERIFY(form_->Open_Picture(In_Folder(QStringLiteral("linked.png"))));
        Child<QPushButton>("Load_Image")->setFocus();
        Key(Qt::Key_R, Qt::ControlModifier);
        QVERIFY(!QFileInfo::exists(Recipe_Path()));
        QVERIFY2(form_->Last_Failure().contains(QStringLiteral("key \"picture\": it leads to")),
                 qPrintable(form_->Last_Failure()));
        QVERIFY(form_->Status_Text().isEmpty());
        Close_Messages();
    }
#endif

    void pictureChangedOnDiskIsShownAgain_data() {
        QTest::addColumn<bool>("rename");
        QTest::newRow("rewritten in place") << false;
        QTest::newRow("renamed over") << true;
    }

    // Saved again from an editor, either way, the picture is read again: the frame, zoom, pan
    // and options stay, the preview of the old pixels goes, the panel shows the new sprite
    // and the history is kept. A second save is followed as well as the first.
    void pictureChangedOnDiskIsShownAgain() {
        QFETCH(bool, rename);
        Open_With_Picture();
        Key(Qt::Key_Right);
        Key(Qt::Key_Down);
        Key(Qt::Key_Plus, Qt::ControlModifier);
        Child<QCheckBox>("Invert_Choice")->setChecked(true);
        Child<QPushButton>("Load_Image")->setFocus();
        Key(Qt::Key_P, Qt::ControlModifier);
        const QString picture = In_Folder(QStringLiteral("picture.png"));
        const View_Transform view = Transform();
        const int left = form_->State().Sprite.left;
        const int top = form_->State().Sprite.top;
        const int steps = form_->Undo_Stack().count();
        const QByteArray sprite_before = Create_Into(QStringLiteral("before.Sprite"));
        QVERIFY(!sprite_before.isEmpty());
        Key(Qt::Key_P, Qt::ControlModifier);

        for (const int hue : {120, 240}) {
            const QImage next = Test_Image(260, 190, hue);
            if (rename) {
                const QString written = In_Folder(QStringLiteral(".picture.png.new"));
                QVERIFY(Write_Bytes(written, Png_Bytes(next)));
                // Over the picture, as an editor saves (Windows' plain rename would refuse).
                std::error_code failed;
                std::filesystem::rename(written.toStdU16String(), picture.toStdU16String(), failed);
                QVERIFY2(!failed, failed.message().c_str());
            } else
                QVERIFY(Write_Bytes(picture, Png_Bytes(next)));
            // Inside the area the old preview is gone: the new pixels show there too.
            const QRgb expected = next.pixel(left + 2, top + 2);
            QTRY_COMPARE(Shown_At(left + 2, top + 2),
                         Make_Colour(qRed(expected), qGreen(expected), qBlue(expected)));
            const QRgb beside = next.pixel(left - 4, top + 2);
            QCOMPARE(Shown_At(left - 4, top + 2),
                     Make_Colour(qRed(beside), qGreen(beside), qBlue(beside)));
            QVERIFY(Transform() == view);
            Check_Frame_At(left, top);
            QVERIFY(Child<QCheckBox>("Invert_Choice")->isChecked());
            QCOMPARE(form_->Undo_Stack().count(), steps);
            QVERIFY(form_->Last_Failure().isEmpty());
        }
        // The panel shows the sprite of the new pixels, which Create writes.
        const QByteArray sprite_after = Create_Into(QStringLiteral("after.Sprite"));
        QVERIFY(Parse_Sprite(sprite_after).levels.levels !=
                Parse_Sprite(sprite_before).levels.levels);
        // The history from before the change still undoes the nudges.
        Key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(form_->State().Sprite.left != left || form_->State().Sprite.top != top ||
                !Child<QCheckBox>("Invert_Choice")->isChecked());
    }

    // A picture that cannot be read after the change (an editor half way, a broken save) is not
    // shown: the old one stays with a message, and the next change is read again.
    void unreadableReplacementKeepsTheOldPicture() {
        Open_With_Picture();
        const QString picture = In_Folder(QStringLiteral("picture.png"));
        const QRgb old_pixel = Test_Image(260, 190, 10).pixel(5, 5);
        const Colour old_colour = Make_Colour(qRed(old_pixel), qGreen(old_pixel), qBlue(old_pixel));
        const QByteArray good = Png_Bytes(Test_Image(260, 190, 120));
        // The first bytes of a PNG, then nothing: a picture whose data ends early.
        QVERIFY(Write_Bytes(picture, good.left(200)));
        QTRY_VERIFY(form_->Last_Failure().contains(QStringLiteral("changed on disk")));
        QVERIFY2(form_->Last_Failure().contains(QStringLiteral("picture.png")),
                 qPrintable(form_->Last_Failure()));
        QCOMPARE(Shown_At(5, 5), old_colour);
        QVERIFY(form_->windowTitle().startsWith(QStringLiteral("picture.png (260 ")));
        Close_Messages();

        QVERIFY(Write_Bytes(picture, good));
        const QRgb new_pixel = Test_Image(260, 190, 120).pixel(5, 5);
        QTRY_COMPARE(Shown_At(5, 5),
                     Make_Colour(qRed(new_pixel), qGreen(new_pixel), qBlue(new_pixel)));
    }
};

QTEST_MAIN(Recipe_Window_Test)
#include "recipe_window_test.moc"
