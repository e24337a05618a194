#include "settings.h"

#include "core/editor_state.h"
#include "core/sprite_file.h"
#include "core/sprite_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

struct Setting_Range {
    const char* name;
    int low;
    int high;
    int step;
};

Setting_Range Range_Of(Sprite_Setting setting) {
    switch (setting) {
    case Sprite_Setting::Width:
        return {QT_TRANSLATE_NOOP("Typed_Value", "Width"), Min_Sprite_Width, Max_Sprite_Width,
                Sprite_Width_Step};
    case Sprite_Setting::Height:
        return {QT_TRANSLATE_NOOP("Typed_Value", "Height"), Min_Sprite_Height, Max_Sprite_Height,
                1};
    case Sprite_Setting::Scale:
        break;
    }
    return {QT_TRANSLATE_NOOP("Typed_Value", "Scale"), Min_Sprite_Scale, Max_Sprite_Scale, 1};
}

// Rounds to the nearest step (halves up) and holds the result to the range.
int Held(const Setting_Range& range, long long value) {
    // Far past either end is the same as just past it, and rounds without overflow.
    value = std::clamp<long long>(value, range.low - range.step, range.high + range.step);
    if (range.step > 1)
        value = (value + range.step / 2) / range.step * range.step;
    return static_cast<int>(std::clamp<long long>(value, range.low, range.high));
}

// A stored whole number as it is, however large; nothing when the text is no whole number.
// Numbers past what a long long holds count as that far out, which no setting comes near.
std::optional<long long> Stored_Number(const QSettings& store, const QString& key) {
    const QString text = store.value(key).toString().trimmed();
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    if (ok)
        return value;
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.startsWith(u'-') ? std::numeric_limits<long long>::min()
                                 : std::numeric_limits<long long>::max();
}

int Stored_Value(const QSettings& store, const QString& key, Sprite_Setting setting, int first) {
    const std::optional<long long> value = Stored_Number(store, key);
    return value ? Held(Range_Of(setting), *value) : first;
}

// The conversion options are remembered under the keys of the table of settings, each read as
// its option's value is read.
bool Remembered_Option(const Setting_Entry& setting) {
    return setting.remembered_key.starts_with("options/");
}

QString Key_Of(const Setting_Entry& setting) {
    return QString::fromLatin1(setting.remembered_key.data(),
                               qsizetype(setting.remembered_key.size()));
}

QString Text_Of(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The options as stored, or none when any of them cannot be read or the core refuses them.
std::optional<Conversion_Options> Stored_Options(const QSettings& store) {
    Sprite_Settings settings;
    for (const Setting_Entry& setting : Sprite_Setting_Table()) {
        if (!Remembered_Option(setting) || !store.contains(Key_Of(setting)))
            continue;
        const QVariant stored = store.value(Key_Of(setting));
        if (setting.takes == Setting_Takes::Nothing) {
            if (stored.toBool())
                setting.read(settings, {});
            continue;
        }
        const std::string text = stored.toString().trimmed().toStdString();
        // A number option left unset (no transparent level) is stored as -1.
        if (setting.takes == Setting_Takes::Number && setting.default_value.empty() && text == "-1")
            continue;
        if (!setting.read(settings, text))
            return std::nullopt;
    }
    if (!Check_Sprite_Settings(Min_Sprite_Width, Min_Sprite_Height, Min_Sprite_Scale,
                               settings.options))
        return std::nullopt;
    return settings.options;
}

} // namespace

Window_Settings Read_Window_Settings(const QSettings& store, int screen_width) {
    Window_Settings settings;
    const QString folder = store.value(QStringLiteral("browser/folder")).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        settings.folder = folder;
    settings.width =
        Stored_Value(store, QStringLiteral("sprite/width"), Sprite_Setting::Width, settings.width);
    settings.height = Stored_Value(store, QStringLiteral("sprite/height"), Sprite_Setting::Height,
                                   settings.height);
    settings.scale =
        Stored_Value(store, QStringLiteral("sprite/scale"), Sprite_Setting::Scale, settings.scale);
    if (const std::optional<Conversion_Options> options = Stored_Options(store))
        settings.options = *options;
    // Each number as stored, held to its range; one that is no number keeps the single frame's.
    const auto stored = [&store](const char* key, long long first) {
        const std::optional<long long> value = Stored_Number(store, QString::fromLatin1(key));
        return static_cast<int>(std::clamp<long long>(value.value_or(first), -1, 1LL << 30));
    };
    settings.frames = Held_Frame_Grid({stored("frames/columns", 1), stored("frames/rows", 1),
                                       stored("frames/step_x", 0), stored("frames/step_y", 0)},
                                      Max_Frames);
    settings.gif_frames =
        store.value(QStringLiteral("frames/gif"), false).toBool() && settings.frames.Count() == 1;
    settings.frame_rate =
        std::clamp(stored("frames/rate", Default_Frame_Rate), Least_Frame_Rate, Most_Frame_Rate);
    settings.panel_shown =
        store.value(QStringLiteral("panel/shown"), screen_width >= Narrow_Screen_Width).toBool();
    settings.grid_shown = store.value(QStringLiteral("panel/grid"), false).toBool();
    settings.near_cut_shown = store.value(QStringLiteral("panel/near_cut"), false).toBool();
    settings.compare_shown = store.value(QStringLiteral("panel/compare"), false).toBool();
    for (const QString& path : store.value(QStringLiteral("browser/recent")).toStringList())
        if (!path.isEmpty() && !settings.recent_pictures.contains(path) &&
            settings.recent_pictures.size() < Most_Recent_Pictures)
            settings.recent_pictures << path;
    settings.browser_width =
        std::clamp(store.value(QStringLiteral("browser/width"), Default_Browser_Width).toInt(),
                   Least_Browser_Width, Most_Browser_Width);
    return settings;
}

void Write_Window_Settings(QSettings& store, const Window_Settings& settings) {
    store.setValue(QStringLiteral("browser/folder"), settings.folder);
    store.setValue(QStringLiteral("sprite/width"), settings.width);
    store.setValue(QStringLiteral("sprite/height"), settings.height);
    store.setValue(QStringLiteral("sprite/scale"), settings.scale);
    Sprite_Settings sprite;
    sprite.options = settings.options;
    for (const Setting_Entry& setting : Sprite_Setting_Table()) {
        if (!Remembered_Option(setting))
            continue;
        const std::optional<std::string> value = setting.write(sprite);
        if (setting.takes == Setting_Takes::Nothing)
            store.setValue(Key_Of(setting), value.has_value());
        else if (setting.takes == Setting_Takes::Number && !value && setting.default_value.empty())
            store.setValue(Key_Of(setting), -1);
        else if (setting.takes == Setting_Takes::Number && !value)
            store.setValue(Key_Of(setting), Text_Of(setting.default_value).toInt());
        else if (setting.takes == Setting_Takes::Number)
            store.setValue(Key_Of(setting), Text_Of(*value).toInt());
        else
            store.setValue(Key_Of(setting),
                           Text_Of(value.value_or(std::string(setting.default_value))));
    }
    store.setValue(QStringLiteral("frames/columns"), settings.frames.columns);
    store.setValue(QStringLiteral("frames/rows"), settings.frames.rows);
    store.setValue(QStringLiteral("frames/step_x"), settings.frames.step_x);
    store.setValue(QStringLiteral("frames/step_y"), settings.frames.step_y);
    store.setValue(QStringLiteral("frames/rate"), settings.frame_rate);
    store.setValue(QStringLiteral("frames/gif"), settings.gif_frames);
    store.setValue(QStringLiteral("panel/shown"), settings.panel_shown);
    store.setValue(QStringLiteral("panel/grid"), settings.grid_shown);
    store.setValue(QStringLiteral("panel/near_cut"), settings.near_cut_shown);
    store.setValue(QStringLiteral("panel/compare"), settings.compare_shown);
    store.setValue(QStringLiteral("browser/recent"), settings.recent_pictures);
    store.setValue(QStringLiteral("browser/width"), settings.browser_width);
}

namespace {

// The notes are not a QObject's, so they name their translation context themselves.
QString Typed_Text(const char* text) { return QCoreApplication::translate("Typed_Value", text); }

} // namespace

Typed_Value Read_Typed_Value(Sprite_Setting setting, const QString& text) {
    const Setting_Range range = Range_Of(setting);
    const QString name = Typed_Text(range.name);
    const QString limits =
        Typed_Text(QT_TRANSLATE_NOOP("Typed_Value", "%1 to %2")).arg(range.low).arg(range.high);
    const QString trimmed = text.trimmed();
    bool ok = false;
    const long long number = trimmed.toLongLong(&ok);
    if (!ok) {
        const QString shown = trimmed.isEmpty()
                                  ? Typed_Text(QT_TRANSLATE_NOOP("Typed_Value", "nothing"))
                                  : QStringLiteral("\"%1\"").arg(trimmed);
        const QString kind =
            range.step > 1 ? Typed_Text(QT_TRANSLATE_NOOP("Typed_Value",
                                                          "a whole number from %1 in steps of %2"))
                                 .arg(limits)
                                 .arg(range.step)
                           : Typed_Text(QT_TRANSLATE_NOOP("Typed_Value", "a whole number from %1"))
                                 .arg(limits);
        return {false, 0,
                Typed_Text(QT_TRANSLATE_NOOP("Typed_Value", "%1 stays as it was: %2 is not %3."))
                    .arg(name, shown, kind)};
    }
    const int value = Held(range, number);
    if (value == number)
        return {true, value, QString()};
    const QString why =
        number < range.low || number > range.high
            ? Typed_Text(QT_TRANSLATE_NOOP("Typed_Value", "%1 lies outside %2"))
                  .arg(number)
                  .arg(limits)
            : Typed_Text(QT_TRANSLATE_NOOP("Typed_Value", "%1 is not a multiple of %2"))
                  .arg(number)
                  .arg(range.step);
    return {true, value,
            Typed_Text(QT_TRANSLATE_NOOP("Typed_Value", "%1 set to %2: %3."))
                .arg(name)
                .arg(value)
                .arg(why)};
}

Settings_Store::Settings_Store() = default;
Settings_Store::Settings_Store(Settings_Store&&) noexcept = default;
Settings_Store::~Settings_Store() = default;

QString Settings_File_Path() {
#ifdef Q_OS_WIN
    // An INI file rather than the registry, so that the settings can be read, copied and
    // removed as a file; in the roaming folder, as Windows keeps a user's settings.
    QString folder = qEnvironmentVariable("APPDATA");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir::fromNativeSeparators(folder) + QStringLiteral("/Tavimo/Tavimo.ini");
#else
    // Where QSettings keeps "Tavimo" "Tavimo" on this system.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tavimo/Tavimo.conf");
#endif
}

Settings_Store Open_Settings_Store() {
    Settings_Store store;
    // Looked at before QSettings opens it, since opening a pipe waits for a writer.
    const QString file = Settings_File_Path();
#ifdef Q_OS_WIN
    const QFileInfo info(file);
    if (!info.exists() || info.isFile()) {
        store.settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
#else
    struct stat info {};
    const QByteArray name = QFile::encodeName(file);
    if (stat(name.constData(), &info) != 0 || S_ISREG(info.st_mode)) {
        store.settings =
            std::make_unique<QSettings>(QStringLiteral("Tavimo"), QStringLiteral("Tavimo"));
#endif
        return store;
    }
    store.stand_in = std::make_unique<QTemporaryDir>();
    store.settings = std::make_unique<QSettings>(
        store.stand_in->filePath(QFileInfo(file).fileName()), QSettings::IniFormat);
    store.note = QCoreApplication::translate(
                     "Settings_Store",
                     "The settings file \"%1\" is not a regular file (a pipe, device or folder "
                     "is there); this run starts with the first-start settings and does not "
                     "keep them.")
                     .arg(QDir::toNativeSeparators(file));
    return store;
}
