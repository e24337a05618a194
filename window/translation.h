#pragma once

#include <QLocale>

#include "host/message.h"
#include "host/result.h"

#include <QString>

class QCoreApplication;

/// Installs the window's translation for `locale` into `app` (the program carries its .qm
/// files inside); true when there is one. Without one, as in the C locale, the texts stay the
/// program's own English.
bool Install_Window_Translation(QCoreApplication& app, const QLocale& locale);

/// A message of core/ or host/ in the language of the installed translation, each argument
/// filled in (a message among them translated too); plain text and paths as the system's
/// bytes. Without a translation it is the message's own English.
QString Translated(const Message& message);
/// A failure's message as above; empty on success.
QString Translated(const Status& status);
