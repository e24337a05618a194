// The window's commands as actions: their keys (the platform's standard ones, and the ones the
// window has always answered), the menu bar that shows them, the list of keys and the About box.

#include "main_window.h"

#include "frames_controls.h"
#include "sprite_panel.h"
#include "toolbar_row.h"

#include "host/picture_library_versions.h"
#include "workspace/picture_browser.h"
#include "workspace/picture_view.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QtGlobal>

#include <initializer_list>

namespace {

/// The platform's keys for `standard` first, then the window's own, each once.
QList<QKeySequence> Keys_Of(QKeySequence::StandardKey standard,
                            std::initializer_list<QKeySequence> own) {
    // A platform with no binding for the command gives an empty list, and the window's own keys
    // then make up the whole of it. Where it already binds Save to Ctrl+S, passing Ctrl+S again
    // leaves one entry. The platform's key has to stay in front, because Name_Key shows only the
    // first.
    QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
    for (const QKeySequence& key : own)
        if (!keys.contains(key))
            keys.append(key);
    return keys;
}

/// A panel's button clicked as the user would click it, when it can be.
void Click_If_Shown(QPushButton* button) {
    // Callers pass the result of findChild straight in, so null means that no such button was
    // found. click() does not ask whether a button is visible, so without that test a menu command
    // could work a control the user cannot see; the command then does nothing.
    if (button && button->isVisible() && button->isEnabled())
        button->click();
}

} // namespace

// The common ending of the zoom, fit, actual size and centring commands: the picture has moved
// under a pointer that stood still, so the pointer is refreshed before the damage is shown.
void Main_Window::Show_View_Moved() {
    Refresh_Pointer();
    Show_Damage();
}

// A shortcut leaves the focus where it is, so a box being edited gets no focus-out to make it take
// its text. The toolbar is handed the focused widget, which may be null; the panel's half acts
// only on a focused spin box inside the panel.
void Main_Window::Take_Typed_Values() {
    Toolbar_->Take_Typed_Value_In(focusWidget());
    Take_Typed_Panel_Number();
}

// Needs Menu_Bar_ to exist, and is meant to run once, since each run appends to actions_. The
// handlers reach the toolbar, the panel and the undo stack through the window when they are
// triggered, not while the menus are built.
void Main_Window::Build_Actions() {
    // Makes one command and registers it everywhere it has to be known: the window, its menu and
    // actions_. The action is returned for the few commands the window must recognise later.
    const auto add = [this](QMenu* menu, const char* name, const QString& text,
                            const QList<QKeySequence>& keys, auto handler) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        // The keys work with the menu bar closed and wherever the focus is in the window.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        // The window holds the action as well as the menu, so its shortcut has a widget to belong
        // to when the menu bar is not showing.
        addAction(action);
        menu->addAction(action);
        // This order is the order of rows in Show_Shortcuts, and Action_Of returns the first
        // enabled match, so of two actions sharing a key the earlier one wins there.
        actions_.push_back(action);
        return action;
    };
    const auto ctrl = [](int key) {
        return QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(key)));
    };
    const auto ctrl_shift = [](int key) {
        return QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key(key)));
    };

    // No mnemonics on the menus' titles: Alt and a letter stay the panel's.
    QMenu* file = Menu_Bar_->addMenu(tr("File"));
    add(file, "Action_Load", tr("Load Image"), Keys_Of(QKeySequence::Open, {ctrl(Qt::Key_O)}),
        [this] {
            // A value typed and not yet taken counts, as it would when the button is clicked.
            Take_Typed_Values();
            Toolbar_->Click_Load();
        });
    add(file, "Action_Recent", tr("Recent Pictures"), {ctrl_shift(Qt::Key_R)},
        [this] { Show_Recent_Pictures(); });
    file->addSeparator();
    add(file, "Action_Preview", tr("Preview Sprite"), {ctrl(Qt::Key_P)}, [this] {
        Take_Typed_Values();
        Toolbar_->Click_Preview();
    });
    // When Click_Create returns false, Create_Sprite_Click runs in its place, but only with a
    // picture loaded; without one the key does no more than take the typed values.
    add(file, "Action_Create", tr("Create Sprite"), Keys_Of(QKeySequence::Save, {ctrl(Qt::Key_S)}),
        [this] {
            Take_Typed_Values();
            // Before a Preview, Create previews and writes in one step.
            if (!Toolbar_->Click_Create() && state_.Picture_Loaded)
                Create_Sprite_Click();
        });
    add(file, "Action_Create_As", tr("Create Sprite As\u2026"),
        Keys_Of(QKeySequence::SaveAs, {ctrl_shift(Qt::Key_S)}), [this] {
            Take_Typed_Values();
            Create_Sprite_As();
        });
    add(file, "Action_Add_To_Recipe", tr("Add to Recipe"), {ctrl(Qt::Key_R)}, [this] {
        Take_Typed_Values();
        Add_To_Recipe();
    });
    file->addSeparator();
    // Where the platform gives Quit no key (Windows, a bare X server), Ctrl+Q as elsewhere.
    add(file, "Action_Quit", tr("Quit"), Keys_Of(QKeySequence::Quit, {ctrl(Qt::Key_Q)}),
        [this] { Toolbar_->On_Exit(); });

    QMenu* edit = Menu_Bar_->addMenu(tr("Edit"));
    // Kept so that Window_Takes_Key can leave the key to a text box that has an edit to undo or a
    // selection.
    Undo_Action_ =
        add(edit, "Action_Undo", tr("Undo"), Keys_Of(QKeySequence::Undo, {ctrl(Qt::Key_Z)}),
            [this] { undo_stack_->undo(); });
    // The two own keys differ in a text box with edits of its own: Ctrl+Y stays with the box,
    // while Ctrl+Shift+Z still goes to the window.
    Redo_Action_ = add(edit, "Action_Redo", tr("Redo"),
                       Keys_Of(QKeySequence::Redo, {ctrl_shift(Qt::Key_Z), ctrl(Qt::Key_Y)}),
                       [this] { undo_stack_->redo(); });
    edit->addSeparator();
    // Window_Takes_Key never claims this one from a text box, so there the key is left to copy the
    // box's own text.
    Copy_Action_ = add(edit, "Action_Copy", tr("Copy Sprite Text"),
                       Keys_Of(QKeySequence::Copy, {ctrl(Qt::Key_C)}), [this] {
                           Take_Typed_Panel_Number();
                           Copy_Sprite_Text();
                       });
    add(edit, "Action_Area_Corner", tr("Area Corner\u2026"), {ctrl(Qt::Key_L)},
        [this] { Ask_Area_Corner(); });

    QMenu* view = Menu_Bar_->addMenu(tr("View"));
    // Plus shares a key with the equals sign on many keyboards, so the press may arrive as either,
    // with or without Shift; all four forms are listed. Action_Of drops the keypad modifier, which
    // lets the keypad's plus match too.
    add(view, "Action_Zoom_In", tr("Zoom In"),
        Keys_Of(QKeySequence::ZoomIn, {ctrl(Qt::Key_Plus), ctrl(Qt::Key_Equal),
                                       ctrl_shift(Qt::Key_Plus), ctrl_shift(Qt::Key_Equal)}),
        [this] {
            Zoom_View_About_Centre(workspace_, 1);
            Show_View_Moved();
        });
    add(view, "Action_Zoom_Out", tr("Zoom Out"),
        Keys_Of(QKeySequence::ZoomOut, {ctrl(Qt::Key_Minus), ctrl_shift(Qt::Key_Minus)}), [this] {
            Zoom_View_About_Centre(workspace_, -1);
            Show_View_Moved();
        });
    add(view, "Action_Fit", tr("Fit the Picture"), {ctrl(Qt::Key_0)}, [this] {
        Fit_View(workspace_);
        Show_View_Moved();
    });
    add(view, "Action_Actual_Size", tr("100 %"), {ctrl(Qt::Key_1)}, [this] {
        Actual_Size_View(workspace_);
        Show_View_Moved();
    });
    add(view, "Action_Centre_On_Frame", tr("Centre on the Frame"), {ctrl(Qt::Key_F)}, [this] {
        Centre_On_Frame(workspace_);
        Show_View_Moved();
    });
    view->addSeparator();
    // An empty key list leaves the command to the menu alone, with a blank Keys cell in the list
    // of shortcuts.
    add(view, "Action_Browser", tr("Show or Hide the Picture Browser"), {}, [this] {
        Toggle_Browser(workspace_);
        Show_Damage();
    });
    // The button is looked up by object name at each trigger, so renaming it in the panel would
    // silently turn this command into one that does nothing.
    add(view, "Action_Fold_Panel", tr("Fold or Unfold the Sprite Panel"), {}, [this] {
        Click_If_Shown(Panel_->findChild<QPushButton*>(QStringLiteral("Panel_Toggle")));
    });
    add(view, "Action_Compare_Dithers", tr("Show or Hide the Dithers Compared"),
        {ctrl_shift(Qt::Key_D)}, [this] {
            Click_If_Shown(Panel_->findChild<QPushButton*>(QStringLiteral("Compare_Toggle")));
        });

    QMenu* sprite = Menu_Bar_->addMenu(tr("Sprite"));
    add(sprite, "Action_Play", tr("Play or Pause the Frames"), {},
        [this] { Click_If_Shown(Panel_->findChild<QPushButton*>(QStringLiteral("Play_Frames"))); });
    add(sprite, "Action_Next_Frame", tr("Next Frame"), {},
        [this] { Click_If_Shown(Panel_->findChild<QPushButton*>(QStringLiteral("Next_Frame"))); });
    add(sprite, "Action_Previous_Frame", tr("Previous Frame"), {}, [this] {
        Click_If_Shown(Panel_->findChild<QPushButton*>(QStringLiteral("Previous_Frame")));
    });

    QMenu* help = Menu_Bar_->addMenu(tr("Help"));
    // Only the platform's help keys are used, so the list may be empty.
    add(help, "Action_Shortcuts", tr("Keyboard Shortcuts"),
        QKeySequence::keyBindings(QKeySequence::HelpContents), [this] { Show_Shortcuts(); });
    add(help, "Action_About", tr("About Tavimo"), {}, [this] { Show_About(); });
}

// Call it once per control, after its tooltip is set: a tooltip "Load" with Ctrl+O becomes "Load
// (Ctrl+O)", and a second call would add the key again. The action must not be null; only the
// control is checked.
void Main_Window::Name_Key(QWidget* control, const QAction* action) {
    if (!control || action->shortcuts().isEmpty())
        return;
    const QString key = action->shortcuts().front().toString(QKeySequence::NativeText);
    control->setToolTip(control->toolTip().isEmpty() ? key
                                                     : tr("%1 (%2)").arg(control->toolTip(), key));
}

void Main_Window::Show_Shortcuts() {
    // Opened, not run: the window goes on behind the dialog.
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("Keyboard_Shortcuts"));
    dialog->setWindowTitle(tr("Keyboard Shortcuts"));
    // The window is the dialog's parent and would otherwise keep every closed dialog until it is
    // destroyed itself, as each call makes a new one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* table = new QTableWidget(0, 2, dialog);
    table->setObjectName(QStringLiteral("Shortcut_Table"));
    table->setHorizontalHeaderLabels({tr("Command"), tr("Keys")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const QAction* action : actions_) {
        QStringList keys;
        for (const QKeySequence& key : action->shortcuts())
            keys << key.toString(QKeySequence::NativeText);
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, 0, new QTableWidgetItem(action->text()));
        table->setItem(row, 1, new QTableWidgetItem(keys.join(QStringLiteral(", "))));
    }
    // The nudges are no commands, but keys all the same.
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, new QTableWidgetItem(tr("Move the frame by one pixel")));
    table->setItem(row, 1, new QTableWidgetItem(tr("Arrow keys, keypad 2 4 6 8")));
    // Done after the last row is in, since the widths are measured from the cells present; the
    // last column then takes what room is left.
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(table);
    layout->addWidget(buttons);
    dialog->resize(520, 560);
    dialog->open();
}

void Main_Window::Show_About() {
    // This is the Qt the program was compiled against, in keeping with "Built with", and not
    // necessarily the one loaded at run time.
    QStringList libraries{tr("Qt %1").arg(QStringLiteral(QT_VERSION_STR))};
    for (const Library_Version& library : Built_Library_Versions())
        libraries << (library.version.empty()
                          ? QString::fromStdString(library.name)
                          : tr("%1 %2").arg(QString::fromStdString(library.name),
                                            QString::fromStdString(library.version)));
    // Both values go in through one arg call, so a percent sign and digit inside a version or
    // library name is not taken for a placeholder.
    const QString text =
        tr("<h3>Tavimo %1</h3>"
           "<p>Turns an area of a picture into a sprite file of four grey levels.</p>"
           "<p>Released under the MIT licence. Copyright \u00a9 2026 the Tavimo developers.</p>"
           "<p>Built with %2.</p>")
            .arg(QStringLiteral(TAVIMO_VERSION), libraries.join(QStringLiteral(", ")));
    // Opened, not run: the window goes on behind the box.
    auto* box =
        new QMessageBox(QMessageBox::NoIcon, tr("About Tavimo"), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("About_Tavimo"));
    box->setTextFormat(Qt::RichText);
    box->setIconPixmap(windowIcon().pixmap(64, 64));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
