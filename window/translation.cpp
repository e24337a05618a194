#include "translation.h"

#include <QCoreApplication>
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
    return app.installTranslator(translator);
}

QString Translated(const Message& message) {
    const std::string& source = message.Template();
    if (!message.Translatable())
        return QString::fromLocal8Bit(source.data(), static_cast<qsizetype>(source.size()));
    const QString pattern = QCoreApplication::translate(message.Context(), source.c_str());
    std::vector<QString> arguments;
    for (const Message& argument : message.Arguments())
        arguments.push_back(Translated(argument));
    // One pass with the same rule as Fill_In, so that a % in a path stays as it is.
    QString text;
    text.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' &&
            pattern[i + 1] <= u'9') {
            const std::size_t n = std::size_t(pattern[i + 1].unicode() - u'1');
            if (n < arguments.size()) {
                text += arguments[n];
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}

QString Translated(const Status& status) {
    return status.ok() ? QString() : Translated(status.text());
}
