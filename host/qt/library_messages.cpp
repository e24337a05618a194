/*
 * Replaces Qt's process-wide message handler with one that prints fatal messages to standard error
 * and discards the rest.
 */
#include "library_messages.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace {

void Drop_Unless_Fatal(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

void Keep_Library_Messages_Quiet() { qInstallMessageHandler(Drop_Unless_Fatal); }
