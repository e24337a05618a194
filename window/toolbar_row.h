#pragma once

#include "core/editor_state.h"
#include "host/rect.h"
#include "settings.h"

#include <QPoint>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;

/// The toolbar row across the window's top: EXIT (EX1T), Load Image, the three value boxes
/// (Text1 .. Text3) with their steppers (Up1 .. Down3), Preview Sprite and Create Sprite, each
/// at its place of Window_Layout in window pixels (the row lies at the window's top left). The
/// row is only where its controls are: the status texts between and right of them show from
/// the window beneath, which paints them from its surface as the workspace draws them. A value
/// box takes what was typed on Enter, on leaving it or when the window asks
/// (before a click elsewhere counts); the window keeps the values and is told of every change
/// through the handlers.
class Toolbar_Row final : public QWidget {
    Q_OBJECT

public:
    /// The row reaches one pixel into the picture view: the buttons' lower edges lie over the
    /// view's first row, which shows beside them.
    static constexpr int Height = 25;

    explicit Toolbar_Row(QWidget* parent);

    /// EXIT and Load Image.
    std::function<void()> On_Exit;
    std::function<void()> On_Load;
    /// A stepper was clicked (or Up/Down pressed in its box); the box shows the value after.
    std::function<void(Sprite_Setting, Step_Direction)> On_Step;
    /// A value typed into a box, read and held to its range, differs from the one set.
    std::function<void(Sprite_Setting, int value)> On_Value_Typed;
    /// After a typed value was taken: why it was not taken as typed, or empty.
    std::function<void(const QString& note)> On_Typed_Note;
    std::function<void()> On_Preview;
    std::function<void()> On_Create;
    /// The value now set for a box; the boxes show it.
    std::function<int(Sprite_Setting)> Value_Of;

    /// The boxes show the values set.
    void Show_Values();
    void Show_Value(Sprite_Setting setting);
    /// The scale box's text as the workspace writes it.
    void Set_Scale_Text(const QString& text);
    /// Takes what was typed into `focus` when it is one of the value boxes; false otherwise.
    bool Take_Typed_Value_In(QWidget* focus);
    /// Takes what was typed into any of the boxes and not yet taken, so that the boxes show
    /// the values set.
    void Take_Typed_Values();
    /// A stepper held down stops stepping; it steps again only when pressed anew.
    void Stop_Steppers();
    /// From now on nothing typed is taken (the window is going).
    void Stop_Taking_Values();

    /// Ctrl+O, Ctrl+P and Ctrl+S: a click on the button; false (nothing clicked) when Preview
    /// or Create is hidden.
    void Click_Load();
    bool Click_Preview();
    bool Click_Create();
    void Focus_Load();
    /// Where a menu under Load Image opens, in screen pixels.
    QPoint Below_Load_Button() const;

    void Set_Preview_Shown(bool shown);
    /// A focused Create that hides hands the focus on along the tab order, past the controls
    /// inside `pass_by` (which would take the arrow keys meant for the frame).
    void Set_Create_Shown(bool shown, const QWidget* pass_by);
    /// A nudge by the keyboard must not leave a button pressed or the default.
    void Release_Buttons();

    /// The controls in the order the Tab key visits them.
    std::vector<QWidget*> Controls_In_Tab_Order() const;
    /// The parts of these window rectangles (window pixels) that show through the row: its
    /// background and status texts, which the window paints from the surface; the value boxes
    /// and steppers cover what lies under them.
    QRegion Shown_Through(const std::vector<Rect>& changed) const;

private:
    bool showing_value_ = false;

    QPushButton* Exit_Button_ = nullptr;
    QPushButton* Load_Button_ = nullptr;
    QLineEdit* Width_Box_ = nullptr;
    QLineEdit* Height_Box_ = nullptr;
    QLineEdit* Scale_Box_ = nullptr;
    QPushButton* Width_Up_ = nullptr;
    QPushButton* Width_Down_ = nullptr;
    QPushButton* Height_Up_ = nullptr;
    QPushButton* Height_Down_ = nullptr;
    QPushButton* Scale_Up_ = nullptr;
    QPushButton* Scale_Down_ = nullptr;
    QPushButton* Preview_Button_ = nullptr;
    QPushButton* Create_Button_ = nullptr;

    QLineEdit* Box_Of(Sprite_Setting setting) const;
    /// Up or Down in a value box: steps from what was typed, as leaving the box and clicking
    /// its stepper would.
    void Step_Value_Box(const QWidget* box, Step_Direction direction);
    /// Which setting `widget` is the box of; none for any other widget.
    std::optional<Sprite_Setting> Setting_Of(const QWidget* widget) const;
    /// Sets the box's setting from its text when the text is a value, else shows the setting
    /// again; either way the note says what was not taken as typed.
    void Take_Typed_Value(Sprite_Setting setting);
};
