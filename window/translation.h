#pragma once

#include <QLocale>

class QCoreApplication;

/// Installs the window's translation for `locale` into `app` (the program carries its .qm
/// files inside); true when there is one. Without one, as in the C locale, the texts stay the
/// program's own English.
bool Install_Window_Translation(QCoreApplication& app, const QLocale& locale);
