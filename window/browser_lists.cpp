#include "browser_lists.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace {

// Indents each line by its depth, icon included, as a classic directory list does.
class Indenting_Delegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem shifted = option;
        shifted.rect.setLeft(option.rect.left() + Indent_Of(index));
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(Indent_Of(index), 0);
    }

private:
    static int Indent_Of(const QModelIndex& index) {
        return Folder_List::Indent_Per_Level * index.data(Folder_List::Depth_Role).toInt();
    }
};

} // namespace

Folder_List::Folder_List(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new Indenting_Delegate(this));
}

void Folder_List::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem() &&
        On_Enter) {
        On_Enter(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void Folder_List::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

Picture_File_List::Picture_File_List(QWidget* parent) : QListWidget(parent) {}

void Picture_File_List::keyPressEvent(QKeyEvent* event) {
    in_key_press_ = true;
    // Qt makes the first line current, unmarked, when the list takes the focus, so the first
    // Down in a freshly filled list would pass over it; there Down chooses the first line.
    if (fresh_ && event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier &&
        count() > 0) {
        {
            const QSignalBlocker quiet(this);
            setCurrentRow(-1);
        }
        setCurrentRow(0);
        event->accept();
    } else {
        QListWidget::keyPressEvent(event);
    }
    fresh_ = false;
    in_key_press_ = false;
}

void Picture_File_List::mousePressEvent(QMouseEvent* event) {
    fresh_ = false;
    QListWidget::mousePressEvent(event);
}
