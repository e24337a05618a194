#include "translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <vector>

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
    if (!app.installTranslator(translator))
        return false;
    // Qt's own texts (a file dialog's labels and buttons) in the same language; without them
    // the dialogs stay half English. A program shipped with its Qt (the Windows zip) carries
    // them in translations\ beside it, where Qt itself would look one folder up; elsewhere
    // they are where the system keeps Qt's translations.
    auto* qt_texts = new QTranslator(&app);
    const QString folders[] = {QCoreApplication::applicationDirPath() +
                                   QStringLiteral("/translations"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString& folder : folders)
        if (qt_texts->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            app.installTranslator(qt_texts);
            return true;
        }
    delete qt_texts;
    return true;
}

QString Translated(const Message& message) {
    const std::string& source = message.Template();
    if (!message.Translatable())
        return QString::fromLocal8Bit(source.data(), static_cast<qsizetype>(source.size()));
    const QString pattern = QCoreApplication::translate(message.Context(), source.c_str());
    // Filled in by the same one pass as the English text, so that a % in a path stays as it is.
    std::vector<std::string> arguments;
    for (const Message& argument : message.Arguments())
        arguments.push_back(Translated(argument).toStdString());
    return QString::fromStdString(Fill_In(pattern.toStdString(), arguments));
}

QString Translated(const Status& status) {
    return status.ok() ? QString() : Translated(status.text());
}
