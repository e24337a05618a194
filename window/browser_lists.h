#pragma once

#include <QListWidget>

#include <functional>

/// The directory list: a click on a line opens that folder (the caller re-lists), Enter
/// opens the current line. A double-click opens nothing more, since its first click has
/// already re-listed the lines under the pointer.
class Folder_List final : public QListWidget {
public:
    /// Item data roles: the folder's full path, and how deep it lies (0 for the root).
    static constexpr int Path_Role = Qt::UserRole;
    static constexpr int Depth_Role = Qt::UserRole + 1;
    /// Pixels of indentation per level of depth.
    static constexpr int Indent_Per_Level = 8;

    explicit Folder_List(QWidget* parent = nullptr);

    /// Called with the line the user opened by Enter.
    std::function<void(QListWidgetItem*)> On_Enter;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

/// The file list. It tells whether the current line is being changed by a key press, which
/// loads the file as a click does; a change by focus or by the program does not.
class Picture_File_List final : public QListWidget {
public:
    /// Item data role: the file's name as the file system holds it, byte for byte.
    static constexpr int Name_Bytes_Role = Qt::UserRole;

    explicit Picture_File_List(QWidget* parent = nullptr);

    /// True while a key press is being handled.
    bool In_Key_Press() const { return in_key_press_; }
    /// The lines were just filled: the first Down goes to the first line.
    void Mark_Fresh() { fresh_ = true; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void mousePressEvent(QMouseEvent* event) override;

    bool in_key_press_ = false;
    bool fresh_ = false;
};
