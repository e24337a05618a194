#pragma once

#include <QFont>
#include <QString>

#include <vector>

/// A text of the status row and the room the toolbar leaves it before the next item.
struct Status_Text_Room {
    QString text;
    int room = 0;
};

/// The status row's texts at their widest, each with its room in pixels.
std::vector<Status_Text_Room> Status_Text_Rooms();

/// The status row is erased line by line; a text taller than this would leave traces.
int Status_Row_Height();

/// The window's layout is fixed in pixels, so its font must fit it: the largest pixel size of
/// `base`'s family, no larger than `base`, at which every status text fits its room and a line
/// fits the status row. If none does, the smallest size tried.
QFont Fitted_Window_Font(const QFont& base);
