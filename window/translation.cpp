#include "translation.h"

#include <QCoreApplication>
#include <QTranslator>

bool Install_Window_Translation(QCoreApplication& app, const QLocale& locale) {
    if (locale.language() == QLocale::C)
        return false;
    // Owned by the application, so it lives as long as the texts it gives.
    auto* translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("tavimo"), QStringLiteral("_"),
                          QStringLiteral(":/i18n"))) {
        delete translator;
        return false;
    }
    return app.installTranslator(translator);
}
