// The window's commands as actions: every key that reaches a command, also the ones the window
// answered before it had a menu, from wherever the focus is; the menu bar that shows them; the
// list of keys and the About box made from them; the tooltips that name the keys.

#include "window_test_support.h"

#include "host/picture_library_versions.h"
#include "window/main_window.h"
#include "workspace/window_layout.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <map>
#include <memory>

namespace {

/// Where the focus is when the key is pressed.
enum class Focus { Button, Empty_Box, Edited_Box, Panel_Box };

} // namespace

// Lets a Focus travel through a test table, whose columns hold their values by meta type. The
// macro specialises a Qt template, so it stands at global scope, after the enum and outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Focus)

class Actions_Test : public Window_Test_Fixture {
    Q_OBJECT

    /// Each action's triggers, counted.
    std::map<QString, std::unique_ptr<QSignalSpy>> spies_;

    // Keeps the order of the window's own action list. The menu test and the key list test compare
    // against that order, so moving an action there changes what both expect.
    QList<QAction*> Actions() const {
        QList<QAction*> actions;
        for (QAction* action : form_->actions())
            if (action->objectName().startsWith(QStringLiteral("Action_")))
                actions << action;
        return actions;
    }

    // Starts the counts from zero by dropping the old spies first. Call it after the focus is
    // placed, so that clicks and typing done in preparation are not counted. A disabled action
    // emits no triggered signal, so a command must be enabled to be seen here.
    void Spy_On_Actions() {
        spies_.clear();
        for (QAction* action : Actions())
            spies_[action->objectName()] =
                std::make_unique<QSignalSpy>(action, &QAction::triggered);
    }

    /// The actions triggered since the spies began, each as often as it was.
    QStringList Triggered() const {
        // The names come out in the map's order, sorted by name and not by time. A command that
        // fired twice is listed twice, so a comparison with a one-name list catches a key that is
        // handled two times over.
        QStringList triggered;
        for (const auto& [name, spy] : spies_)
            for (int i = 0; i < spy->count(); ++i)
                triggered << name;
        return triggered;
    }

    // Needs an active window, since a widget gets the application's focus only there; the test
    // opens its form with activate set for this reason.
    void Put_Focus(Focus focus) {
        switch (focus) {
        case Focus::Button:
            Focus_Toolbar();
            return;
        case Focus::Empty_Box:
        case Focus::Edited_Box: {
            auto* box = Child<QLineEdit>("Text2");
            box->setFocus();
            // The focus may arrive only after some events have run, so this polls instead of
            // comparing once. A key sent earlier could go to the widget that had the focus before.
            QTRY_COMPARE(QApplication::focusWidget(), box);
            // The typed digit gives the box an undo step of its own, which is all that sets
            // Edited_Box apart from Empty_Box.
            if (focus == Focus::Edited_Box)
                QTest::keyClicks(box, QStringLiteral("4"));
            return;
        }
        case Focus::Panel_Box: {
            // A hidden widget cannot take the focus, so the toggle is clicked first, but only when
            // Cut_1 is not showing already.
            if (!Child("Cut_1")->isVisible())
                QTest::mouseClick(Child("Panel_Toggle"), Qt::LeftButton);
            auto* box = Child<QAbstractSpinBox>("Cut_1");
            box->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), box);
            return;
        }
        }
    }

private slots:
    void init() { Set_Up(); }
    void cleanup() {
        // One test object serves all rows, so spies left in this member would carry over into the
        // next one.
        spies_.clear();
        // A command run by a row may leave a popup open, and an open popup takes keyboard input
        // ahead of the window. It is closed here so that the next row's key is not swallowed.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        Tear_Down();
    }

    void keysTriggerTheirAction_data() {
        QTest::addColumn<int>("key");
        // The value streamed into a column must have exactly the column's type. That is why the
        // modifiers are held as Qt::KeyboardModifiers, the key is cast to int, and a lone
        // Qt::AltModifier is wrapped further down.
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<Focus>("focus");
        QTest::addColumn<QString>("action");
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;
        // The zoom commands have several rows because one character can arrive as different
        // events: plus may come with Shift held, and a key on the number pad carries
        // KeypadModifier as well.
        const struct {
            const char* row;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* action;
        } keys[] = {
            {"Ctrl+O", Qt::Key_O, ctrl, "Action_Load"},
            {"Ctrl+Shift+R", Qt::Key_R, ctrl_shift, "Action_Recent"},
            {"Ctrl+P", Qt::Key_P, ctrl, "Action_Preview"},
            {"Ctrl+S", Qt::Key_S, ctrl, "Action_Create"},
            {"Ctrl+Shift+S", Qt::Key_S, ctrl_shift, "Action_Create_As"},
            {"Ctrl+R", Qt::Key_R, ctrl, "Action_Add_To_Recipe"},
            {"Ctrl+Z", Qt::Key_Z, ctrl, "Action_Undo"},
            {"Ctrl+Y", Qt::Key_Y, ctrl, "Action_Redo"},
            {"Ctrl+Shift+Z", Qt::Key_Z, ctrl_shift, "Action_Redo"},
            {"Ctrl+C", Qt::Key_C, ctrl, "Action_Copy"},
            {"Ctrl+L", Qt::Key_L, ctrl, "Action_Area_Corner"},
            {"Ctrl+plus", Qt::Key_Plus, ctrl, "Action_Zoom_In"},
            {"Ctrl+Shift+plus", Qt::Key_Plus, ctrl_shift, "Action_Zoom_In"},
            {"Ctrl+equal", Qt::Key_Equal, ctrl, "Action_Zoom_In"},
            {"Ctrl+keypad plus", Qt::Key_Plus, ctrl | Qt::KeypadModifier, "Action_Zoom_In"},
            {"Ctrl+minus", Qt::Key_Minus, ctrl, "Action_Zoom_Out"},
            {"Ctrl+keypad minus", Qt::Key_Minus, ctrl | Qt::KeypadModifier, "Action_Zoom_Out"},
            {"Ctrl+0", Qt::Key_0, ctrl, "Action_Fit"},
            {"Ctrl+1", Qt::Key_1, ctrl, "Action_Actual_Size"},
            {"Ctrl+F", Qt::Key_F, ctrl, "Action_Centre_On_Frame"},
            {"Ctrl+Shift+D", Qt::Key_D, ctrl_shift, "Action_Compare_Dithers"},
        };
        // Crosses 21 keys with three places for the focus, which makes 63 rows. Edited_Box is left
        // out because undo and redo behave differently there; it has rows of its own below.
        for (const auto& k : keys)
            for (const auto& [focus, where] : {std::pair{Focus::Button, "on a button"},
                                               {Focus::Empty_Box, "in a box"},
                                               {Focus::Panel_Box, "in the panel"}}) {
                // In a text box Ctrl+C copies the box's text, as in any text box.
                const bool box_copies = focus == Focus::Empty_Box && k.key == Qt::Key_C;
                // An empty action means that no command may fire. "Ctrl+C in a box" expects that,
                // while "Ctrl+C in the panel" still expects Action_Copy although the focus is in a
                // spin box.
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(k.row, where)))
                    << int(k.key) << k.modifiers << focus
                    << QString::fromLatin1(box_copies ? "" : k.action);
            }
        // A box with an edit of its own undoes it first; Ctrl+Shift+Z is always the window's.
        QTest::newRow("Ctrl+Z after typing")
            << int(Qt::Key_Z) << ctrl << Focus::Edited_Box << QString();
        // Nothing has been undone in the box, so it has nothing to redo, yet the window's redo
        // must stay quiet here too.
        QTest::newRow("Ctrl+Y after typing")
            << int(Qt::Key_Y) << ctrl << Focus::Edited_Box << QString();
        QTest::newRow("Ctrl+Shift+Z after typing")
            << int(Qt::Key_Z) << ctrl_shift << Focus::Edited_Box << QStringLiteral("Action_Redo");
        // No command of the window's on a plain letter, an arrow or Alt and a letter.
        QTest::newRow("a letter") << int(Qt::Key_A) << Qt::KeyboardModifiers() << Focus::Button
                                  << QString();
        QTest::newRow("an arrow") << int(Qt::Key_Left) << Qt::KeyboardModifiers() << Focus::Button
                                  << QString();
        QTest::newRow("Alt+F") << int(Qt::Key_F) << Qt::KeyboardModifiers(Qt::AltModifier)
                               << Focus::Button << QString();
    }

    // Each key reaches its one command and no other, with no picture loaded (so that the
    // commands themselves change little).
    void keysTriggerTheirAction() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(Focus, focus);
        QFETCH(QString, action);
        Open_Form({.activate = true});
        Put_Focus(focus);
        // Comes after Put_Focus, which may itself click the panel's toggle or type into a box.
        Spy_On_Actions();
        Key(Qt::Key(key), modifiers);
        // Compares the whole list, so a second command on the same key fails as surely as a
        // missing one. For Ctrl+Shift+Z the list must be exactly one Action_Redo.
        QCOMPARE(Triggered(), action.isEmpty() ? QStringList() : QStringList{action});
    }

    // Every key the platform gives a standard command reaches the window's command.
    void standardKeysTriggerTheirAction_data() {
        QTest::addColumn<int>("standard");
        QTest::addColumn<QString>("action");
        QTest::newRow("Open") << int(QKeySequence::Open) << "Action_Load";
        QTest::newRow("Save") << int(QKeySequence::Save) << "Action_Create";
        QTest::newRow("SaveAs") << int(QKeySequence::SaveAs) << "Action_Create_As";
        QTest::newRow("Copy") << int(QKeySequence::Copy) << "Action_Copy";
        QTest::newRow("Undo") << int(QKeySequence::Undo) << "Action_Undo";
        QTest::newRow("Redo") << int(QKeySequence::Redo) << "Action_Redo";
        QTest::newRow("ZoomIn") << int(QKeySequence::ZoomIn) << "Action_Zoom_In";
        QTest::newRow("ZoomOut") << int(QKeySequence::ZoomOut) << "Action_Zoom_Out";
    }

    void standardKeysTriggerTheirAction() {
        QFETCH(int, standard);
        QFETCH(QString, action);
        Open_Form({.activate = true});
        // The keys are asked of the platform at run time, so the number of presses for one row
        // differs from system to system.
        const QList<QKeySequence> keys =
            QKeySequence::keyBindings(QKeySequence::StandardKey(standard));
        // Some platforms give Save As no key of its own; the action then takes the window's
        // own Ctrl+Shift+S, whose row of the key table presses it.
        if (keys.isEmpty()) {
            // Only Save As may be without a key; for any other standard command an empty list
            // fails here instead of passing with nothing pressed.
            QCOMPARE(standard, int(QKeySequence::SaveAs));
            QAction* save_as = form_->findChild<QAction*>(action);
            QVERIFY(save_as);
            QVERIFY(save_as->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
            return;
        }
        for (const QKeySequence& key : keys) {
            // The keys of one row are pressed in the same window one after another, so the focus
            // and the counts are set afresh before each. Otherwise the second key would find the
            // first one's trigger still counted.
            Focus_Toolbar();
            Spy_On_Actions();
            // Only the first chord of the sequence is pressed, so a binding is taken to be a
            // single chord.
            const QKeyCombination pressed = key[0];
            Key(pressed.key(), pressed.keyboardModifiers());
            QVERIFY2(Triggered() == QStringList{action}, qPrintable(key.toString()));
        }
    }

    void quitTakesThePlatformsKey() {
        Open_Form();
        auto* quit = form_->findChild<QAction*>(QStringLiteral("Action_Quit"));
        QVERIFY(quit);
        // Not pressed here: it ends the run at once.
        const QList<QKeySequence> platform = QKeySequence::keyBindings(QKeySequence::Quit);
        // The platform's keys must come first and in the platform's order. Where it gives none,
        // both sides are empty and this passes, leaving the Ctrl+Q check below to do the work.
        QCOMPARE(quit->shortcuts().mid(0, platform.size()), platform);
        QVERIFY(quit->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Q"))));
    }

    // The menus show every command once, with its keys, in five menus.
    void menuBarShowsEveryCommand() {
        Open_Form();
        auto* bar = Child<QMenuBar>("Menu_Bar");
        QStringList titles;
        QList<QAction*> shown;
        for (QAction* menu : bar->actions()) {
            titles << menu->text();
            // Every entry of the bar must carry a menu, since its actions are read without a
            // check.
            for (QAction* item : menu->menu()->actions())
                if (!item->isSeparator())
                    shown << item;
        }
        QCOMPARE(titles, (QStringList{"File", "Edit", "View", "Sprite", "Help"}));
        // Compares the actions themselves, in order, so a command that is left out, shown twice or
        // placed out of step with the window's list fails.
        QCOMPARE(shown, Actions());
        // The comparison above would also pass if a command were gone from both lists. The fixed
        // number catches that, and has to change when a command is added or removed.
        QCOMPARE(shown.size(), 24);
        // The row lies under the bar, the bar across the window's top.
        QCOMPARE(bar->geometry(), QRect(0, 0, form_->width(), Window_Layout::Menu_Bar_Height));
        QCOMPARE(Child("Toolbar")->mapTo(form_.get(), QPoint(0, 0)),
                 QPoint(0, Window_Layout::Menu_Bar_Height));
    }

    // The list of keys is made from the actions: each command with all of its keys.
    void shortcutsDialogListsEveryAction() {
        Open_Form();
        // The trigger must return with the dialog still there, because the table is looked up
        // straight afterwards.
        form_->findChild<QAction*>(QStringLiteral("Action_Shortcuts"))->trigger();
        auto* table = form_->findChild<QTableWidget*>(QStringLiteral("Shortcut_Table"));
        QVERIFY(table);
        const QList<QAction*> actions = Actions();
        // The table has one row beyond the actions, 25 for 24 commands. The loop below checks the
        // rows that match actions, which come first and in the same order.
        QCOMPARE(table->rowCount(), actions.size() + 1);
        for (int row = 0; row < actions.size(); ++row) {
            QCOMPARE(table->item(row, 0)->text(), actions[row]->text());
            for (const QKeySequence& key : actions[row]->shortcuts())
                QVERIFY(
                    table->item(row, 1)->text().contains(key.toString(QKeySequence::NativeText)));
        }
        // Finds a row by its label instead of its position. An unknown label gives an empty
        // string, which fails each of the checks below.
        const auto keys_of = [&](const char* name) {
            for (int row = 0; row < table->rowCount(); ++row)
                if (table->item(row, 0)->text() == QString::fromLatin1(name))
                    return table->item(row, 1)->text();
            return QString();
        };
        QVERIFY(keys_of("Undo").contains(QStringLiteral("Ctrl+Z")));
        QVERIFY(keys_of("Redo").contains(QStringLiteral("Ctrl+Y")));
        QVERIFY(keys_of("Zoom In").contains(QStringLiteral("Ctrl+=")));
        // An exact match, unlike the three above: this command must have no second key.
        QCOMPARE(keys_of("Recent Pictures"), QStringLiteral("Ctrl+Shift+R"));
    }

    void aboutNamesTheVersionTheLicenceAndTheLibraries() {
        Open_Form();
        form_->findChild<QAction*>(QStringLiteral("Action_About"))->trigger();
        auto* box = form_->findChild<QMessageBox*>(QStringLiteral("About_Tavimo"));
        QVERIFY(box);
        const QString text = box->text();
        QVERIFY(text.contains(QStringLiteral("Tavimo 1.")));
        QVERIFY(text.contains(QStringLiteral("MIT licence")));
        // QT_VERSION_STR is the Qt version the test was compiled against, so the box has to name
        // that one.
        QVERIFY(text.contains(QStringLiteral("Qt ") + QStringLiteral(QT_VERSION_STR)));
        const std::vector<Library_Version> libraries = Built_Library_Versions();
        // The count keeps the loop from passing on an empty list, and must follow when a library
        // is added or dropped.
        QCOMPARE(libraries.size(), std::size_t(4));
        for (const Library_Version& library : libraries) {
            QVERIFY2(!library.version.empty(), library.name.c_str());
            QVERIFY2(text.contains(QString::fromStdString(library.name + ' ' + library.version)),
                     library.name.c_str());
        }
    }

    // A control's tooltip names the key of its command, as the menu shows it.
    void tooltipsNameTheKeys_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("action");
        // The control's object name is spelled with the digit 1, and the lookup needs it exactly
        // so.
        QTest::newRow("EXIT") << "EX1T"
                              << "Action_Quit";
        QTest::newRow("Load Image") << "Load_Image"
                                    << "Action_Load";
        QTest::newRow("Preview") << "Preview_Sprite"
                                 << "Action_Preview";
        QTest::newRow("Create") << "Create_Sprite"
                                << "Action_Create";
        QTest::newRow("Add to recipe") << "Add_To_Recipe"
                                       << "Action_Add_To_Recipe";
    }

    void tooltipsNameTheKeys() {
        QFETCH(QString, control);
        QFETCH(QString, action);
        Open_Form();
        auto* command = form_->findChild<QAction*>(action);
        // Checked before front() is called, which must not be done on an empty list.
        QVERIFY(command && !command->shortcuts().isEmpty());
        const QString key = command->shortcuts().front().toString(QKeySequence::NativeText);
        const QString tip = Child(qPrintable(control))->toolTip();
        // Only the first shortcut is expected in the tooltip. If that is Ctrl+O, the tip must end
        // in " (Ctrl+O)".
        QVERIFY2(tip.endsWith(QStringLiteral(" (%1)").arg(key)), qPrintable(tip));
        // Catches a key that is named in the tip's own wording and then added again at the end.
        QCOMPARE(tip.count(key), 1);
    }
};

// Supplies a main that creates the application object and runs the private slots as tests. The moc
// include after it is needed because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(Actions_Test)
#include "actions_test.moc"
