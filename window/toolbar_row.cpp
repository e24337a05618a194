/*
 * Builds the toolbar's controls at the places the window layout gives and turns clicks, arrow keys
 * and typed text into calls of handlers the owner sets. The row keeps no sprite values of its own:
 * it reads them through Value_Of, hands a wish for change to On_Step or On_Value_Typed, and then
 * reads the value back into the box, so a box ends up showing what the owner really set. Steps
 * from the keyboard first take any typed text and then click the matching stepper, so they share
 * its path. Each handler is tested before its call and may be left empty.
 */
#include "toolbar_row.h"

#include "push_button.h"

#include "workspace/window_layout.h"

#include <QByteArray>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QRegion>

namespace {

namespace Layout = Window_Layout;

QRect To_QRect(const Rect& r) { return {r.left, r.top, r.width, r.height}; }

// The steppers have no caption; a small arrow tells up from down.
QIcon Stepper_Arrow(bool up, const QColor& colour) {
    QPixmap arrow(7, 4);
    // A new pixmap's pixels are undefined, so they are cleared before the arrow is drawn;
    // otherwise the icon's corners could show garbage.
    arrow.fill(Qt::transparent);
    QPainter painter(&arrow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QPolygon shape = up ? QPolygon({QPoint(0, 4), QPoint(7, 4), QPoint(3, 0), QPoint(4, 0)})
                              : QPolygon({QPoint(0, 0), QPoint(7, 0), QPoint(4, 4), QPoint(3, 4)});
    painter.drawPolygon(shape);
    // Ends painting before the icon takes the pixmap, so that it gets the finished drawing and no
    // painter is still at work on it.
    painter.end();
    return QIcon(arrow);
}

// A value box that steps its value with Up and Down, as its steppers do; a line edit of its
// own leaves both keys unused.
class Value_Box final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void(Step_Direction)> On_Step_Key;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
        // Arrow keys on the number pad carry KeypadModifier, so that one is masked out. With
        // Shift, Ctrl or Alt held, or with no handler set, the key goes on to the line edit as
        // usual.
        if (arrow && On_Step_Key && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            On_Step_Key(event->key() == Qt::Key_Up ? Step_Direction::Up : Step_Direction::Down);
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

} // namespace

Toolbar_Row::Toolbar_Row(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Toolbar"));
    // The row paints nothing of its own: its background and status texts are the window's,
    // from the surface, and under the buttons' lower edges the picture view shows its first
    // row.

    const auto button = [this](const char* name, const QString& caption, QRect place) {
        auto* b = new Push_Button(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // The place counts from the row's own corner, not the window's; Shown_Through adds the
        // row's position when it needs the other.
        b->setGeometry(place);
        return b;
    };
    const auto value_box = [this](const char* name, QRect place) {
        auto* box = new Value_Box(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(place);
        // The handler is stored in the very box it captures, so it cannot outlive that pointer.
        box->On_Step_Key = [this, box](Step_Direction direction) {
            Step_Value_Box(box, direction);
        };
        return box;
    };
    // The steppers carry no caption; their names are for assistive tools.
    const auto stepper = [&](const char* name, const QString& role, QRect place) {
        QPushButton* b = button(name, QString(), place);
        b->setToolTip(role);
        b->setAccessibleName(role);
        // The object name picks the arrow: "Up1" gets the upward one, and a name with any other
        // beginning, such as "Down1", the downward one. Renaming a stepper can therefore turn its
        // arrow.
        b->setIcon(Stepper_Arrow(QByteArray(name).startsWith("Up"),
                                 b->palette().color(QPalette::ButtonText)));
        b->setIconSize(QSize(7, 4));
        // Held down, a stepper goes on stepping.
        b->setAutoRepeat(true);
        return b;
    };

    Exit_Button_ = button("EX1T", tr("EXIT"), To_QRect(Layout::Exit_Button));
    Load_Button_ = button("Load_Image", tr("Load Image"), To_QRect(Layout::Load_Button));
    Width_Box_ = value_box("Text1", To_QRect(Layout::Width_Box));
    Width_Up_ = stepper("Up1", tr("Width up"), To_QRect(Layout::Width_Up));
    Width_Down_ = stepper("Down1", tr("Width down"), To_QRect(Layout::Width_Down));
    Height_Box_ = value_box("Text2", To_QRect(Layout::Height_Box));
    Height_Up_ = stepper("Up2", tr("Height up"), To_QRect(Layout::Height_Up));
    Height_Down_ = stepper("Down2", tr("Height down"), To_QRect(Layout::Height_Down));
    Scale_Box_ = value_box("Text3", To_QRect(Layout::Scale_Box));
    Scale_Up_ = stepper("Up3", tr("Scale up"), To_QRect(Layout::Scale_Up));
    Scale_Down_ = stepper("Down3", tr("Scale down"), To_QRect(Layout::Scale_Down));
    Preview_Button_ =
        button("Preview_Sprite", tr("Preview Sprite"), To_QRect(Layout::Preview_Button));
    Create_Button_ = button("Create_Sprite", tr("Create Sprite"), To_QRect(Layout::Create_Button));
    // The boxes' captions are texts the window paints beside them, which no assistive tool
    // can read.
    Width_Box_->setAccessibleName(tr("Sprite width"));
    Height_Box_->setAccessibleName(tr("Sprite height"));
    Scale_Box_->setAccessibleName(tr("Sprite scale"));

    Exit_Button_->setToolTip(tr("Ends Tavimo at once"));
    Load_Button_->setToolTip(tr("Shows or hides the picture browser"));
    Width_Box_->setToolTip(
        tr("Sprite width, 8 to 128 in steps of 8: type a value and press Enter"));
    Height_Box_->setToolTip(tr("Sprite height, 1 to 96: type a value and press Enter"));
    Scale_Box_->setToolTip(
        tr("Picture pixels per sprite pixel, 1 to 20: type a value and press Enter"));
    Preview_Button_->setToolTip(tr("Paints the area in the sprite's four greys"));
    Create_Button_->setToolTip(tr("Writes the sprite file beside the picture"));

    // The handlers are looked up at the click, not when connected, so the owner can set them after
    // the row is built.
    const auto report = [](const std::function<void()>& handler) {
        if (handler)
            handler();
    };
    connect(Exit_Button_, &QPushButton::clicked, this, [this, report] { report(On_Exit); });
    connect(Load_Button_, &QPushButton::clicked, this, [this, report] { report(On_Load); });
    connect(Preview_Button_, &QPushButton::clicked, this, [this, report] { report(On_Preview); });
    connect(Create_Button_, &QPushButton::clicked, this, [this, report] { report(On_Create); });

    struct Stepper_Wiring {
        QPushButton* button;
        Sprite_Setting setting;
        Step_Direction direction;
    };
    for (const Stepper_Wiring& w : {
             Stepper_Wiring{Width_Up_, Sprite_Setting::Width, Step_Direction::Up},
             Stepper_Wiring{Width_Down_, Sprite_Setting::Width, Step_Direction::Down},
             Stepper_Wiring{Height_Up_, Sprite_Setting::Height, Step_Direction::Up},
             Stepper_Wiring{Height_Down_, Sprite_Setting::Height, Step_Direction::Down},
             Stepper_Wiring{Scale_Up_, Sprite_Setting::Scale, Step_Direction::Up},
             Stepper_Wiring{Scale_Down_, Sprite_Setting::Scale, Step_Direction::Down},
         }) {
        // The wiring is captured by copy because the list it comes from ends with the loop. A held
        // stepper repeats this for each click it signals, and the value is read back every time,
        // so a step the owner did not carry out leaves the box at the old number.
        connect(w.button, &QPushButton::clicked, this, [this, w] {
            if (On_Step)
                On_Step(w.setting, w.direction);
            Show_Value(w.setting);
        });
    }
    // Enter, or leaving the box, takes what was typed.
    for (const Sprite_Setting setting :
         {Sprite_Setting::Width, Sprite_Setting::Height, Sprite_Setting::Scale})
        connect(Box_Of(setting), &QLineEdit::editingFinished, this,
                [this, setting] { Take_Typed_Value(setting); });

    // The row's height; its width follows the window.
    resize(Layout::Area_Text_Box.Right(), Height);
    // The row is only where its controls are: a change of the status texts between them is
    // painted by the window alone, and a frame move costs no paint of the row's own.
    QRegion controls;
    // Needs all controls to exist already. Hidden ones count too, so showing Preview or Create
    // later needs no new mask. Outside the mask the row neither paints nor gets the mouse.
    for (const QWidget* control : Controls_In_Tab_Order())
        controls += control->geometry();
    setMask(controls);
}

// Scale leaves the switch and shares the final return, so every path yields a box. A setting added
// without its own case would silently get the scale box.
QLineEdit* Toolbar_Row::Box_Of(Sprite_Setting setting) const {
    switch (setting) {
    case Sprite_Setting::Width:
        return Width_Box_;
    case Sprite_Setting::Height:
        return Height_Box_;
    case Sprite_Setting::Scale:
        break;
    }
    return Scale_Box_;
}

// The reverse of Box_Of, by comparing pointers. Null, or a widget that is none of the three boxes,
// gives no setting.
std::optional<Sprite_Setting> Toolbar_Row::Setting_Of(const QWidget* widget) const {
    if (!widget)
        return std::nullopt;
    for (const Sprite_Setting setting :
         {Sprite_Setting::Width, Sprite_Setting::Height, Sprite_Setting::Scale})
        if (widget == Box_Of(setting))
            return setting;
    return std::nullopt;
}

void Toolbar_Row::Show_Values() {
    for (const Sprite_Setting setting :
         {Sprite_Setting::Width, Sprite_Setting::Height, Sprite_Setting::Scale})
        Show_Value(setting);
}

void Toolbar_Row::Show_Value(Sprite_Setting setting) {
    // While setText runs, its signals may lead back here; the flag makes such a nested call return
    // at once.
    if (showing_value_ || !Value_Of)
        return;
    QLineEdit* box = Box_Of(setting);
    const QString text = QString::number(Value_Of(setting));
    // Setting an equal text would still move the cursor and drop the selection and the undo
    // history. Skipping it also leaves the box's modified flag as it was, which is why
    // Take_Typed_Value clears that flag itself.
    if (box->text() == text)
        return;
    showing_value_ = true;
    box->setText(text);
    showing_value_ = false;
}

// Bypasses Value_Of, so the box may hold a text that is not the current scale until the next
// Show_Value replaces it.
void Toolbar_Row::Set_Scale_Text(const QString& text) { Scale_Box_->setText(text); }

// With 64 set and "72" typed and accepted, On_Value_Typed gets 72 and the box then shows whatever
// Value_Of answers. A refused text calls no On_Value_Typed, and the box goes back to 64.
void Toolbar_Row::Take_Typed_Value(Sprite_Setting setting) {
    if (!Value_Of)
        return;
    QLineEdit* box = Box_Of(setting);
    const int set = Value_Of(setting);
    // Enter and then leaving the box can both lead here. The second time the text already equals
    // the value, so this returns early and the note from the first time stays up.
    if (box->text() == QString::number(set)) {
        box->setModified(false);
        return;
    }
    const Typed_Value typed = Read_Typed_Value(setting, box->text());
    if (typed.ok && typed.value != set && On_Value_Typed)
        On_Value_Typed(setting, typed.value);
    Show_Value(setting);
    // Taken: the box shows the value set, typed as it may have been.
    box->setModified(false);
    // A value taken as typed leaves no earlier note about the boxes standing.
    if (On_Typed_Note)
        On_Typed_Note(typed.note);
}

// True means that the focus was in a value box, not that its value changed.
bool Toolbar_Row::Take_Typed_Value_In(QWidget* focus) {
    const std::optional<Sprite_Setting> setting = Setting_Of(focus);
    if (!setting)
        return false;
    Take_Typed_Value(*setting);
    return true;
}

void Toolbar_Row::Take_Typed_Values() {
    for (const Sprite_Setting setting :
         {Sprite_Setting::Width, Sprite_Setting::Height, Sprite_Setting::Scale})
        if (Box_Of(setting)->isModified())
            Take_Typed_Value(setting);
}

void Toolbar_Row::Stop_Steppers() {
    // Up, its repeat stops too; the release of the hold that follows clicks nothing.
    for (QPushButton* b :
         {Width_Up_, Width_Down_, Height_Up_, Height_Down_, Scale_Up_, Scale_Down_})
        if (b->isDown())
            b->setDown(false);
}

void Toolbar_Row::Step_Value_Box(const QWidget* box, Step_Direction direction) {
    const std::optional<Sprite_Setting> setting = Setting_Of(box);
    if (!setting)
        return;
    const bool up = direction == Step_Direction::Up;
    QPushButton* stepper = *setting == Sprite_Setting::Width    ? (up ? Width_Up_ : Width_Down_)
                           : *setting == Sprite_Setting::Height ? (up ? Height_Up_ : Height_Down_)
                                                                : (up ? Scale_Up_ : Scale_Down_);
    // The typed value must be taken before the step: with 64 set and 72 typed, Up steps from 72.
    // The other way round, the step would start from 64 and its read-back would overwrite the
    // typed text.
    Take_Typed_Value(*setting);
    // A click rather than a direct On_Step call, so a disabled stepper also blocks the key.
    stepper->click();
}

// Cuts the editingFinished connections, which the constructor alone makes. Direct calls to
// Take_Typed_Value still work, and so do the Up and Down keys, whose handler is not a signal
// connection.
void Toolbar_Row::Stop_Taking_Values() {
    for (QLineEdit* box : {Width_Box_, Height_Box_, Scale_Box_})
        disconnect(box, nullptr, this, nullptr);
}

void Toolbar_Row::Click_Load() { Load_Button_->click(); }

bool Toolbar_Row::Click_Preview() {
    // A button is also not visible while its window is hidden. False tells the caller that nothing
    // was clicked.
    if (!Preview_Button_->isVisible())
        return false;
    Preview_Button_->click();
    return true;
}

bool Toolbar_Row::Click_Create() {
    if (!Create_Button_->isVisible())
        return false;
    Create_Button_->click();
    return true;
}

void Toolbar_Row::Focus_Load() { Load_Button_->setFocus(); }

QPoint Toolbar_Row::Below_Load_Button() const {
    // The button's height as y is the first pixel row under it, so this is a screen position
    // directly below its left edge.
    return Load_Button_->mapToGlobal(QPoint(0, Load_Button_->height()));
}

void Toolbar_Row::Set_Preview_Shown(bool shown) { Preview_Button_->setVisible(shown); }

void Toolbar_Row::Set_Create_Shown(bool shown, const QWidget* pass_by) {
    // The focus leaving a hidden Create goes on along the toolbar as it always did.
    if (!shown && window()->focusWidget() == Create_Button_) {
        // Runs before the button is hidden, since hiding a focused widget makes Qt move the focus
        // by its own choice. The focus chain is a ring, so the search ends at Create itself if no
        // widget qualifies, and the focus is then left alone. Widgets inside pass_by are skipped.
        QWidget* next = Create_Button_->nextInFocusChain();
        while (next != Create_Button_ &&
               ((pass_by && pass_by->isAncestorOf(next)) || !next->isVisible() ||
                !next->isEnabled() || !(next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        if (next != Create_Button_)
            next->setFocus(Qt::TabFocusReason);
    }
    Create_Button_->setVisible(shown);
}

void Toolbar_Row::Release_Buttons() {
    for (QPushButton* b :
         {Load_Button_, Width_Up_, Height_Up_, Scale_Up_, Width_Down_, Height_Down_, Scale_Down_})
        b->setDefault(false);
    // Raises the button without clicking it, so no handler runs.
    Preview_Button_->setDown(false);
    Create_Button_->setDown(false);
}

std::vector<QWidget*> Toolbar_Row::Controls_In_Tab_Order() const {
    // This order differs from the order of creation, where Exit comes first. The constructor
    // builds the row's mask from this same list, so a control left out here would be neither seen
    // nor clickable.
    return {Load_Button_, Exit_Button_, Preview_Button_, Width_Box_,  Height_Box_,
            Scale_Box_,   Width_Up_,    Height_Up_,      Width_Down_, Height_Down_,
            Scale_Up_,    Scale_Down_,  Create_Button_};
}

// Takes and returns areas in the coordinates of the row's parent. Changes that miss the toolbar
// give an empty region.
QRegion Toolbar_Row::Shown_Through(const std::vector<Rect>& changed) const {
    const QPoint at = pos();
    const Rect row{at.x(), at.y(), width(), Layout::Toolbar_Height};
    QRegion shown;
    for (const Rect& r : changed)
        if (const Rect part = r.Intersected(row); !part.Empty())
            shown += To_QRect(part);
    // The value boxes and the steppers cover what the surface holds under them: they need no
    // repaint for it.
    if (!shown.isEmpty())
        for (const QWidget* control :
             {static_cast<QWidget*>(Width_Box_), static_cast<QWidget*>(Height_Box_),
              static_cast<QWidget*>(Scale_Box_), static_cast<QWidget*>(Width_Up_),
              static_cast<QWidget*>(Width_Down_), static_cast<QWidget*>(Height_Up_),
              static_cast<QWidget*>(Height_Down_), static_cast<QWidget*>(Scale_Up_),
              static_cast<QWidget*>(Scale_Down_)})
            if (control->isVisible())
                shown -= control->geometry().translated(at);
    return shown;
}
