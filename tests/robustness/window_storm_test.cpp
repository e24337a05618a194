// Random event storms over the real window on the offscreen platform: pointer moves, presses
// and drags, nudging and other keys, typing, stepper clicks, previews, sprite files, browser
// toggles and loads of good and broken pictures. Each storm starts from a fixed seed, which a
// failure prints, so any failure can be replayed.
//
// A storm is the same on every machine and at any speed: each event is delivered at once and
// the event loop never runs between them, so no timer, auto-repeat, watcher or reload of the
// window acts during a storm (their tests drive them); the lists' type-ahead never depends on
// the time between two letters; and the storm stays in its own folder, since the machine's
// drives and the folders around it (other runs' pictures and sprite files among them) differ
// from one machine and one hour to the next.

#include "window/main_window.h"

#include "core/editor_state.h"
#include "core/sprite_file.h"
#include "host/clock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>
#include <random>

namespace {

// A sprite file read back by the program's own reader: the dimensions it states.
struct Parsed_Sprite {
    // Stays false until both checks in Parse_Sprite have passed. The sizes mean something when it
    // is true, the fault when it is false.
    bool ok = false;
    QString fault;
    int width = 0;
    int height = 0;
};

// Uses the real reader, so a file counts as good when the program itself could open it again, and
// then adds a check on the line ends that the reader reports.
Parsed_Sprite Parse_Sprite(const QByteArray& bytes) {
    Parsed_Sprite parsed;
    // The length is passed along, so a zero byte inside the file does not cut the text short. The
    // view copies nothing and depends on bytes staying alive during the call.
    const Result<Sprite_File> read =
        Read_Sprite_File_Text(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!read) {
        parsed.fault = QString::fromStdString(read.message());
        return parsed;
    }
    if (read.value().line_ends != Line_Ends::CR_LF) {
        parsed.fault = QStringLiteral("a line does not end in CR LF");
        return parsed;
    }
    parsed.width = read.value().levels.width;
    parsed.height = read.value().levels.height;
    parsed.ok = true;
    return parsed;
}

} // namespace

class Window_Storm_Test : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Main_Window> form_;
    // The window is given this clock in place of the real time, so the time of day does not vary
    // between replays.
    Fixed_Clock clock_{Date_Time{2007, 1, 31, 14, 5, 9}};
    QString start_folder_;

    // Finds a control by object name. The result is null when the name is unknown or the control
    // is not a T, so a renamed control shows up here first.
    template <class T = QWidget> T* Child(const char* name) const {
        return form_->findChild<T*>(QString::fromLatin1(name));
    }

    // QFile::copy does not overwrite, so each target name must be new in the folder. A failed
    // check ends this helper alone, and the message names the source file.
    void Copy_Picture(const QString& relative, const QString& as) {
        const QString from = QStringLiteral(TAVIMO_TEST_DATA "/testimages/") + relative;
        QVERIFY2(QFile::copy(from, folder_->filePath(as)), qPrintable(from));
    }

    // sendEvent hands the event straight to the widget and returns once it is handled, so the
    // point may lie outside the widget, as in a drag that leaves it. By Qt's convention buttons is
    // the state after the event: a press includes its own button, a release does not.
    void Send_Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
                    Qt::MouseButtons buttons) {
        const QPointF local(at);
        QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    int Open_Messages() const {
        int open = 0;
        for (const QMessageBox* box : form_->findChildren<QMessageBox*>())
            open += box->isVisible() ? 1 : 0;
        return open;
    }

    // Where a key goes: the focused control, or the window. The drive list holds this
    // machine's volumes, so its keys go to the folder list instead.
    QWidget* Key_Target() {
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus == Child<QWidget>("Drive1")) {
            focus = Child<QWidget>("Dir1");
            focus->setFocus(Qt::OtherFocusReason);
        }
        return focus ? focus : form_.get();
    }

    // Closes the failure messages shown so far; returns how many there were.
    int Close_Messages() {
        int closed = 0;
        // Boxes closed earlier can still be children of the window, so just the visible ones are
        // counted; otherwise one message could count twice.
        for (QMessageBox* box : form_->findChildren<QMessageBox*>()) {
            if (box->isVisible())
                ++closed;
            box->close();
        }
        return closed;
    }

    // Opens the test's folder through the directory list, as a user would after wandering off:
    // each click opens the listed folder nearest to it.
    void Open_Test_Folder() {
        auto* folders = form_->findChild<QListWidget*>(QStringLiteral("Dir1"));
        QVERIFY(folders);
        // Canonical paths resolve symbolic links. The temporary folder may lie behind one, and the
        // same folder would then have two spellings.
        const QString target = QDir(folder_->path()).canonicalPath();
        // The bound ends the walk if clicks stop making progress; the comparison after the loop
        // then reports where it got stuck.
        for (int hop = 0; hop < 64 && QDir(form_->Current_Folder()).canonicalPath() != target;
             ++hop) {
            QListWidgetItem* nearest = nullptr;
            qsizetype nearest_length = -1;
            for (int row = 0; row < folders->count(); ++row) {
                QListWidgetItem* line = folders->item(row);
                const QString path = QDir(line->data(Qt::UserRole).toString()).canonicalPath();
                // The added slash makes whole folder names match: /tmp/ab is not on the way to
                // /tmp/abc. The root already ends in a slash and gets no second one.
                const bool on_the_way =
                    path == target || target.startsWith(path.endsWith('/') ? path : path + '/');
                // Of the folders on the way, the longest path is the nearest. For target /a/b/c
                // and a list of /, /a and /a/b, the click goes to /a/b.
                if (on_the_way && path.size() > nearest_length) {
                    nearest = line;
                    nearest_length = path.size();
                }
            }
            QVERIFY2(nearest, qPrintable(form_->Current_Folder()));
            // A line scrolled out of sight has its rectangle outside the viewport, where the click
            // would miss it.
            folders->scrollToItem(nearest);
            QTest::mouseClick(folders->viewport(), Qt::LeftButton, {},
                              folders->visualItemRect(nearest).center());
            Close_Messages();
        }
        QCOMPARE(QDir(form_->Current_Folder()).canonicalPath(), target);
    }

    bool In_Test_Folder() const {
        const QString target = QDir(folder_->path()).canonicalPath();
        const QString shown = QDir(form_->Current_Folder()).canonicalPath();
        return shown == target || shown.startsWith(target + '/');
    }

    // Checks what must hold after any event; returns an empty text when all is well.
    QString Invariant_Fault() const {
        const Editor_State& s = form_->State();
        if (!Sprite_Settings_Valid(s.Sprite.width, s.Sprite.height, s.Sprite.scale))
            return QStringLiteral("settings out of range: %1 x %2 at %3")
                .arg(s.Sprite.width)
                .arg(s.Sprite.height)
                .arg(s.Sprite.scale);
        if (s.Browser_Shown != !Child<QWidget>("File1")->isHidden())
            return QStringLiteral("the browser's lists do not show its state");
        // A box shows its setting, or what was typed into it and is not yet taken.
        const auto shows = [this](const char* name, int value) {
            const auto* box = Child<QLineEdit>(name);
            return box->isModified() || box->text() == QString::number(value);
        };
        if (!shows("Text1", s.Sprite.width) || !shows("Text2", s.Sprite.height) ||
            !shows("Text3", s.Sprite.scale))
            return QStringLiteral("a value box does not show its setting");
        if (!s.Picture_Loaded && !Child("Preview_Sprite")->isHidden())
            return QStringLiteral("Preview_Sprite shown before any picture");
        return {};
    }

    void Run_Storm(unsigned seed, int events) {
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        QWidget* image2 = Child("Picture_View");
        QVERIFY(image2);
        Qt::MouseButtons held = Qt::NoButton;
        int sprite_files = 0;
        int loads = 0;
        int messages = 0;
        int returns = 0;
        const char* steppers[] = {"Up1", "Down1", "Up2", "Down2", "Up3", "Down3"};
        const char* boxes[] = {"Text1", "Text2", "Text3"};
        const Qt::Key nudging[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        const Qt::Key keypad[] = {Qt::Key_2, Qt::Key_4, Qt::Key_6, Qt::Key_8, Qt::Key_5};
        const Qt::Key others[] = {Qt::Key_A,      Qt::Key_7,    Qt::Key_Tab,      Qt::Key_Space,
                                  Qt::Key_Return, Qt::Key_Home, Qt::Key_Backspace};

        for (int step = 0; step < events; ++step) {
            const QString where = QStringLiteral("seed %1, event %2").arg(seed).arg(step);
            const int kind = pick(100);
            // Pointer positions range over the picture area and well beyond it.
            const QRect area = image2->geometry();
            const QPoint at(pick(std::max(area.width(), 1) + 400) - 200,
                            pick(std::max(area.height(), 1) + 400) - 200);
            if (kind < 40) {
                Send_Mouse(image2, QEvent::MouseMove, at, Qt::NoButton, held);
            } else if (kind < 46) {
                const Qt::MouseButton button = pick(4) == 0 ? Qt::RightButton : Qt::LeftButton;
                held |= button;
                Send_Mouse(image2, QEvent::MouseButtonPress, at, button, held);
            } else if (kind < 52) {
                if (held != Qt::NoButton) {
                    const Qt::MouseButton button =
                        held & Qt::LeftButton ? Qt::LeftButton : Qt::RightButton;
                    held &= ~button;
                    Send_Mouse(image2, QEvent::MouseButtonRelease, at, button, held);
                }
            } else if (kind < 64) {
                QWidget* target = Key_Target();
                if (pick(3) == 0)
                    QTest::keyClick(target, keypad[pick(5)], Qt::KeypadModifier);
                else
                    QTest::keyClick(target, nudging[pick(4)]);
            } else if (kind < 67) {
                QTest::keyClick(Key_Target(), others[pick(7)]);
            } else if (kind < 70) {
                auto* box = Child<QLineEdit>(boxes[pick(3)]);
                QTest::keyClicks(box, QString::number(pick(1000)));
                // Half the time Enter takes what was typed; the box then shows the setting.
                if (pick(2) == 0) {
                    QTest::keyClick(box, Qt::Key_Return);
                    QVERIFY2(!box->isModified(), qPrintable(where));
                }
            } else if (kind < 82) {
                QTest::mouseClick(Child<QPushButton>(steppers[pick(6)]), Qt::LeftButton);
            } else if (kind < 87) {
                auto* preview = Child<QPushButton>("Preview_Sprite");
                if (!preview->isHidden())
                    QTest::mouseClick(preview, Qt::LeftButton);
            } else if (kind < 90) {
                auto* create = Child<QPushButton>("Create_Sprite");
                if (!create->isHidden()) {
                    const int shown_messages = Open_Messages();
                    QTest::mouseClick(create, Qt::LeftButton);
                    const QString path = QFile::decodeName(form_->State().Sprite_Path.c_str());
                    // In its own folder every write succeeds; a file read after a failed one
                    // would be an older one, of other sizes.
                    QVERIFY2(Open_Messages() == shown_messages &&
                                 form_->Status_Text() == QStringLiteral("Wrote ") + path,
                             qPrintable(where + ": Create failed: " + form_->Last_Failure()));
                    QFile written(path);
                    QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(where + ": " + path));
                    const Parsed_Sprite parsed = Parse_Sprite(written.readAll());
                    QVERIFY2(parsed.ok, qPrintable(where + ": " + parsed.fault));
                    // The file holds the sizes set, and the ones the boxes show.
                    QCOMPARE(parsed.width, form_->State().Sprite.width);
                    QCOMPARE(parsed.height, form_->State().Sprite.height);
                    QCOMPARE(Child<QLineEdit>("Text1")->text(), QString::number(parsed.width));
                    QCOMPARE(Child<QLineEdit>("Text2")->text(), QString::number(parsed.height));
                    ++sprite_files;
                }
            } else if (kind < 94) {
                QTest::mouseClick(Child<QPushButton>("Load_Image"), Qt::LeftButton);
            } else if (kind < 99) {
                // A user who wants a picture opens the browser and, having wandered off,
                // goes back to the pictures' folder.
                if (!form_->State().Browser_Shown)
                    QTest::mouseClick(Child<QPushButton>("Load_Image"), Qt::LeftButton);
                auto* files = Child<QListWidget>("File1");
                if (files->count() == 0) {
                    Open_Test_Folder();
                    if (QTest::currentTestFailed())
                        return;
                }
                if (files->count() > 0) {
                    QListWidgetItem* line = files->item(pick(static_cast<int>(files->count())));
                    files->scrollToItem(line);
                    const QPoint centre = files->visualItemRect(line).center();
                    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, centre);
                    ++loads;
                }
            } else {
                messages += Close_Messages();
            }
            // Wandered off, the browser comes straight back, before anything there is
            // loaded or written.
            if (!In_Test_Folder()) {
                Open_Test_Folder();
                if (QTest::currentTestFailed())
                    return;
                ++returns;
            }
            const QString fault = Invariant_Fault();
            QVERIFY2(fault.isEmpty(), qPrintable(where + ": " + fault));
        }
        messages += Close_Messages();
        qInfo("seed %u: %d events, %d loads clicked, %d failure messages, %d sprite files, "
              "%d returns to the folder",
              seed, events, loads, messages, sprite_files, returns);
    }

private slots:
    void initTestCase() {
        // Letters typed into a list or a combo box look for a line; Qt starts the search
        // afresh after a pause between two letters, which a slow machine makes. Here every
        // letter adds to the search, at any speed.
        QApplication::setKeyboardInputInterval(std::numeric_limits<int>::max());
    }

    // Qt Test calls this before each row of storm_data. The mix holds good pictures, an animation
    // and damaged files, so clicks in a storm meet both success and failure.
    void init() {
        start_folder_ = QDir::currentPath();
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        Copy_Picture(QStringLiteral("good/bmp/pillow/hopper.bmp"), QStringLiteral("hopper.bmp"));
        Copy_Picture(QStringLiteral("good/jpeg/pillow/flower.jpg"), QStringLiteral("flower.jpg"));
        Copy_Picture(QStringLiteral("good/gif/pygif/animation.gif"),
                     QStringLiteral("animation.gif"));
        Copy_Picture(QStringLiteral("bad/gif/pygif/invalid-code.gif"),
                     QStringLiteral("invalid-code.gif"));
        Copy_Picture(QStringLiteral("bad/bmp/bmpsuite-b/badbitcount.bmp"),
                     QStringLiteral("badbitcount.bmp"));
        Copy_Picture(QStringLiteral("bad/jpeg/pillow/truncated_jpeg.jpg"),
                     QStringLiteral("truncated.jpg"));
        // A text file with a picture's extension: the name gets it listed, the content must get it
        // refused.
        QFile text(folder_->filePath(QStringLiteral("notes.gif")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture at all\n");
        text.close();
        QVERIFY(QDir::setCurrent(folder_->path()));
        form_ = std::make_unique<Main_Window>();
        form_->Use_Clock(clock_);
        form_->showMaximized();
        // Clicks need controls that are laid out and on screen, so no event is sent before the
        // window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    // The order matters: the window goes while its folder still exists, and the process leaves the
    // folder before it is deleted, since some systems refuse to delete a current folder. It also
    // runs after a failed storm, so the next seed starts fresh.
    void cleanup() {
        form_.reset();
        QDir::setCurrent(start_folder_);
        folder_.reset();
    }

    // Each seed becomes a row of its own with a new window, so a failure in one does not stop the
    // others, and a single row can be run by name.
    void storm_data() {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed : {1u, 2u, 3u, 4u, 5u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }

    void storm() {
        QFETCH(unsigned, seed);
        Run_Storm(seed, 4000);
        if (QTest::currentTestFailed())
            return;
        // Still working afterwards: a picture loads, previews and writes its sprite.
        if (!form_->State().Browser_Shown)
            QTest::mouseClick(Child<QPushButton>("Load_Image"), Qt::LeftButton);
        Open_Test_Folder();
        if (QTest::currentTestFailed())
            return;
        auto* files = Child<QListWidget>("File1");
        const QList<QListWidgetItem*> hopper = files->findItems("hopper.bmp", Qt::MatchExactly);
        QCOMPARE(hopper.size(), 1);
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                          files->visualItemRect(hopper.front()).center());
        QCOMPARE(form_->State().Sprite.scale, 1);
        QTest::mouseClick(Child<QPushButton>("Preview_Sprite"), Qt::LeftButton);
        QVERIFY(!Child("Create_Sprite")->isHidden());
        QTest::mouseClick(Child<QPushButton>("Create_Sprite"), Qt::LeftButton);
        QVERIFY(Child("Create_Sprite")->isHidden());
        QFile written(folder_->filePath(QStringLiteral("hopper.Sprite")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const Parsed_Sprite parsed = Parse_Sprite(written.readAll());
        QVERIFY2(parsed.ok, qPrintable(parsed.fault));
        QCOMPARE(parsed.width, form_->State().Sprite.width);
        QCOMPARE(parsed.height, form_->State().Sprite.height);
    }
};

// Supplies main with a QApplication. The moc file is included below because a class with Q_OBJECT
// defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(Window_Storm_Test)
#include "window_storm_test.moc"
