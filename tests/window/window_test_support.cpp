/*
 * Drives the main window in tests as a user would, by keys, clicks and drops, then reads back
 * files, pixels and state for comparison. A test runs Set_Up, opens a form, acts on it through the
 * helpers and ends with Tear_Down; the helpers share the form and the temporary folder held by the
 * fixture. The converter program runs in that same folder, so its files can be compared with the
 * window's. By default a failed QVERIFY or QCOMPARE in a helper marks the test as failed but
 * leaves just that helper, so the calling test runs on.
 */
#include "window_test_support.h"

#include "window/sprite_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

// A file that cannot be opened gives the same empty array as an empty file, so a caller that needs
// the difference must check for content.
QByteArray Read_Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces earlier content. A write that takes fewer bytes than given counts as failure.
bool Write_Bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

const char* Settings_Folder_Variable() {
#ifdef Q_OS_WIN
    return "APPDATA";
#else
    return "XDG_CONFIG_HOME";
#endif
}

QString Settings_File_Name() {
#ifdef Q_OS_WIN
    return QStringLiteral("Tavimo.ini");
#else
    return QStringLiteral("Tavimo.conf");
#endif
}

// A new QImage holds undefined pixels, so the loops must set every one; colour is asked row by
// row, with x and y counted from the top left.
QImage Painted_Image(int width, int height, const Colour_At& colour, QImage::Format format) {
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, colour(x, y));
    return image;
}

bool Write_Picture(const QString& path, int width, int height, const Colour_At& colour) {
    return Painted_Image(width, height, colour).save(path, "BMP");
}

bool Write_Picture(const QString& path, int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "BMP");
}

// Bytes that do not parse end the whole test program through qFatal, so callers get a valid sprite
// and need no check of their own.
Sprite_File Parse_Sprite(const QByteArray& bytes) {
    Result<Sprite_File> read =
        Read_Sprite_File_Text(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!read)
        qFatal("not a sprite file: %s", read.message().c_str());
    return std::move(read).value();
}

// Width and height go in front of the levels so that shapes with equal content still differ: 2 x 3
// and 3 x 2 sprites of six zeros start with 2, 3 and 3, 2.
std::vector<int> Levels_Of(const Sprite_Levels& levels) {
    std::vector<int> out{levels.width, levels.height};
    out.insert(out.end(), levels.levels.begin(), levels.levels.end());
    return out;
}

// QFile::copy does not overwrite, so this returns false when path already exists.
bool Copy_Animated_Gif(const QString& path) {
    return QFile::copy(QStringLiteral(TAVIMO_TEST_DATA "/fixtures/animated-disposals.gif"), path);
}

bool Show_Maximized(QWidget& window) {
    window.showMaximized();
    return QTest::qWaitForWindowExposed(&window);
}

// The starting folder is noted before the working folder changes, since Tear_Down has to return to
// it.
void Window_Test_Fixture::Set_Up() {
    start_folder_ = QDir::currentPath();
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    if (working_ == Working_Folder::Test_Folder)
        QVERIFY(QDir::setCurrent(folder_->path()));
}

// The order matters: the form goes while its folder still exists, and the process leaves the
// folder before it is deleted, because Windows refuses to remove a current directory. Without a
// form or folder it does no harm, so it also works after a Set_Up that failed.
void Window_Test_Fixture::Tear_Down() {
    form_.reset();
    if (working_ == Working_Folder::Test_Folder)
        QDir::setCurrent(start_folder_);
    if (folder_) {
        // By the bytes of the names: QTemporaryDir leaves a name that is no valid text behind.
        std::error_code ignored;
        // Errors are dropped on purpose, so a leftover file does not fail a test that has already
        // finished.
        std::filesystem::remove_all(QFile::encodeName(folder_->path()).toStdString(), ignored);
    }
    folder_.reset();
}

QString Window_Test_Fixture::In_Folder(const QString& name) const {
    return QDir::toNativeSeparators(QDir(folder_->path()).filePath(name));
}

// Clock, settings, output and runner are handed over before the window is shown. A null pointer in
// the setup leaves the form's own choice in place.
void Window_Test_Fixture::Open_Form(const Form_Setup& setup) {
    form_ = std::make_unique<Main_Window>();
    form_->Use_Clock(clock_);
    if (setup.settings)
        form_->Use_Settings(*setup.settings);
    if (setup.output)
        form_->Use_File_Output(*setup.output);
    if (setup.open_runner)
        form_->Use_Open_Runner(*setup.open_runner);
    QVERIFY(Show_Maximized(*form_));
    if (setup.activate)
        Activate_Form();
}

void Window_Test_Fixture::Activate_Form() {
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

// The picture is saved as PNG, which is lossless, so the form loads the same colours the test
// painted.
void Window_Test_Fixture::Open_With_Picture(const QImage& picture, const Form_Setup& setup) {
    const QString path = In_Folder(QStringLiteral("picture.png"));
    QVERIFY(picture.save(path, "PNG"));
    Open_Form(setup);
    QVERIFY(form_->Open_Picture(path));
}

void Window_Test_Fixture::Click(const char* name) {
    QTest::mouseClick(Child<QPushButton>(name), Qt::LeftButton);
}

// Goes through the area dialog, which must not block: the key press returns with the dialog open,
// and it is then found by name. A spin box clamps a value outside its range, which the comparisons
// at the end turn into a failure.
void Window_Test_Fixture::Set_Corner(int left, int top) {
    Focus_Toolbar();
    Key(Qt::Key_L, Qt::ControlModifier);
    auto* dialog = form_->findChild<QDialog*>(QStringLiteral("Area_Dialog"));
    QVERIFY(dialog);
    dialog->findChild<QSpinBox*>(QStringLiteral("Area_Left"))->setValue(left);
    dialog->findChild<QSpinBox*>(QStringLiteral("Area_Top"))->setValue(top);
    dialog->accept();
    // The dialog's window gone, the keys go to the main window again.
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QCOMPARE(form_->State().Sprite.left, left);
    QCOMPARE(form_->State().Sprite.top, top);
}

// Keys go to the focused widget, as from a real keyboard, and to the form when nothing has focus.
// A text box with focus may therefore take a key meant as a shortcut; call Focus_Toolbar first.
void Window_Test_Fixture::Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : form_.get(), key, modifiers);
}

// Returns null both when no line matches and when several do, so a duplicate is never picked by
// chance.
QListWidgetItem* Window_Test_Fixture::Line_Of(QListWidget* list, const QString& text) const {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    return found.size() == 1 ? found.front() : nullptr;
}

bool Window_Test_Fixture::Drop(const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = form_->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &enter);
    // As in a real drag, a window that refuses the enter event gets no drop.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &drop);
    return drop.isAccepted();
}

void Window_Test_Fixture::Close_Messages() {
    for (QMessageBox* box : form_->findChildren<QMessageBox*>())
        box->close();
}

// Sets the options through the panel's own controls; the comparison at the end shows whether all
// of them reached the state.
void Window_Test_Fixture::Set_Options(const Conversion_Options& options) {
    auto* dither = Child<QComboBox>("Dither_Choice");
    dither->setCurrentIndex(dither->findData(QString::fromUtf8(Dither_Name(options.Dithering))));
    // Widest first, so each cut can reach its place between the others.
    Child<QSpinBox>("Cut_3")->setValue(255);
    Child<QSpinBox>("Cut_1")->setValue(1);
    // For cuts 10, 20 and 30 the outer two now stand at 1 and 255, so 20 fits between them; then
    // 10 fits below it and 30 above it.
    Child<QSpinBox>("Cut_2")->setValue(options.Cuts[1]);
    Child<QSpinBox>("Cut_1")->setValue(options.Cuts[0]);
    Child<QSpinBox>("Cut_3")->setValue(options.Cuts[2]);
    Child<QCheckBox>("Invert_Choice")->setChecked(options.Invert);
    Child<QCheckBox>("Auto_Levels_Choice")->setChecked(options.Auto_Levels);
    Child<QCheckBox>("Serpentine_Choice")->setChecked(options.Serpentine);
    auto* grey = Child<QComboBox>("Grey_Choice");
    grey->setCurrentIndex(grey->findData(QString::fromUtf8(Grey_Name(options.Grey))));
    Child<QCheckBox>("Linear_Choice")->setChecked(options.Linear);
    auto* transparent = Child<QComboBox>("Transparent_Choice");
    transparent->setCurrentIndex(transparent->findData(
        options.Transparent_Level ? QString::number(*options.Transparent_Level) : QString()));
    Child<QSpinBox>("Sharpen_Box")->setValue(options.Sharpen);
    Child<QSpinBox>("Brightness_Box")->setValue(options.Brightness);
    Child<QSpinBox>("Contrast_Box")->setValue(options.Contrast);
    Child<QSpinBox>("Gamma_Box")->setValue(options.Gamma);
    auto* label = Child<QLineEdit>("Label_Box");
    label->setText(QString::fromStdString(options.Label));
    // setText does not emit editingFinished, so the signal is sent by hand to have the label taken
    // over.
    emit label->editingFinished();
    QCOMPARE(form_->State().Sprite.options, options);
}

void Window_Test_Fixture::Focus_Toolbar() {
    QWidget* button = Child("Load_Image");
    button->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), button);
}

void Window_Test_Fixture::Create_As(const QString& path) {
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    auto* dialog = form_->findChild<QFileDialog*>(QStringLiteral("Create_As_Dialog"));
    QVERIFY(dialog);
    dialog->selectFile(path);
    // accept is protected in QFileDialog, so it is called by name through the meta-object; the
    // direct connection makes it run before this returns.
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
}

// Skips focus and key events, unlike Type_Into: the text is put in whole and the end of editing is
// signalled by hand.
void Window_Test_Fixture::Set_Box(const char* name, int value) {
    auto* box = Child<QLineEdit>(name);
    box->setText(QString::number(value));
    emit box->editingFinished();
}

void Window_Test_Fixture::Type_Into(const char* name, int value) {
    auto* box = Child<QSpinBox>(name);
    box->setFocus();
    // With the old text selected, the first digit typed replaces it instead of adding to it.
    box->selectAll();
    QTest::keyClicks(box, QString::number(value));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->value(), value);
}

// Both targets must be values their box can reach by its steps: at its limit a box ignores the
// key, and the loop would not end.
void Window_Test_Fixture::Step_Sides(int columns, int rows) {
    for (const auto& [name, value] : {std::pair{"Frame_Columns", columns}, {"Frame_Rows", rows}}) {
        auto* box = Child<QSpinBox>(name);
        box->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), box);
        while (box->value() < value)
            Key(Qt::Key_Up);
        while (box->value() > value)
            Key(Qt::Key_Down);
    }
}

QString Window_Test_Fixture::Frame_Number() const { return Child<QLabel>("Frame_Number")->text(); }

const View_Transform& Window_Test_Fixture::Transform() const {
    return form_->Surface().Clean_Scene().view;
}

Colour Window_Test_Fixture::At(int x, int y) const { return form_->Surface().Read_Pixel(x, y); }

bool Window_Test_Fixture::Run_Converter(const QStringList& arguments) const {
    QProcess converter;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Fixes the time the converter sees, so that its output does not change from run to run.
    environment.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QString::fromLatin1(Test_Moment_Epoch));
    converter.setProcessEnvironment(environment);
    converter.setWorkingDirectory(folder_->path());
    converter.start(QStringLiteral(TAVIMO_CONVERTER), arguments);
    // A program that does not start, runs past 30 seconds, crashes or returns a code other than 0
    // counts as failed.
    if (converter.waitForFinished(30000) && converter.exitStatus() == QProcess::NormalExit &&
        converter.exitCode() == 0)
        return true;
    qWarning("tavimo-sprite failed (exit code %d): %s", converter.exitCode(),
             converter.readAllStandardError().constData());
    return false;
}

QByteArray Window_Test_Fixture::Converter_Output(const QStringList& arguments,
                                                 const QString& target) const {
    // The old target goes first, so a failed run gives empty bytes rather than those of an earlier
    // run.
    QFile::remove(target);
    Run_Converter(arguments);
    return Read_Bytes(target);
}

// Width and height are in sprite pixels, before scaling: 48 at scale 2 covers 96 picture pixels,
// yet 48 is passed.
QStringList Window_Test_Fixture::Area_Arguments() const {
    const Editor_State& state = form_->State();
    return {QStringLiteral("--left"),   QString::number(state.Sprite.left),
            QStringLiteral("--top"),    QString::number(state.Sprite.top),
            QStringLiteral("--width"),  QString::number(state.Sprite.width),
            QStringLiteral("--height"), QString::number(state.Sprite.height),
            QStringLiteral("--scale"),  QString::number(state.Sprite.scale)};
}

Sprite_Levels Window_Test_Fixture::Shown_Levels() const {
    const Sprite_Panel& panel = form_->Panel();
    return Levels_Drawn(Child("Sprite_View")->grab().toImage(), panel.Sprite_Place(),
                        panel.Magnification());
}

// Turns a drawn sprite back into levels by reading one pixel in the middle of each magnified
// square, away from its borders.
Sprite_Levels Window_Test_Fixture::Levels_Drawn(const QImage& shown, const QRect& place, int m) {
    Sprite_Levels levels;
    // Leaves before the divisions below, which need a magnification above zero.
    if (m <= 0)
        return levels;
    levels.width = place.width() / m;
    levels.height = place.height() / m;
    for (int y = 0; y < levels.height; ++y)
        for (int x = 0; x < levels.width; ++x) {
            // With place.left() 10 and m 4, column 3 is read at 10 + 12 + 2 = 24, inside its
            // square of 22 to 25.
            const QRgb c = shown.pixel(place.left() + x * m + m / 2, place.top() + y * m + m / 2);
            const int grey = qRed(c);
            // Only the greys 0, 64, 128 and 192 count, as levels 0 to 3. Other colours, such as
            // grey 100 or white (255 % 64 is 63), become 255, which matches no level and so shows
            // up in a comparison.
            const bool level = qGreen(c) == grey && qBlue(c) == grey && grey % 64 == 0;
            levels.levels.push_back(level ? std::uint8_t(grey / 64) : std::uint8_t(255));
        }
    return levels;
}
