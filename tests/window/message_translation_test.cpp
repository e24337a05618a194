// The messages of core/ and host/ as the window shows them: in German with the German
// translation, paths and numbers as they were; byte for byte the program's English in the C
// locale; and every template the window can show has a German entry with its placeholders.

#include "window_test_support.h"

#include "window/main_window.h"
#include "window/translation.h"

#include "core/sprite_file.h"
#include "host/clock.h"
#include "tests/host/failing_disks.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

#include <map>
#include <set>
#include <utility>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

// Gives the lowest byte first, as BMP fields store numbers: 100000 is 0x186A0, so four bytes come
// out as A0 86 01 00. The shift grows by 8 for each byte and must stay below the 32 bits of
// `value`, so `bytes` may be at most 4.
QByteArray Little_Endian(quint32 value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
    return out;
}

// A BMP header that states 100000 x 100000 pixels of 24 bits, and nothing after it.
QByteArray Huge_Bmp() {
    // The five fields take 4 + 4 + 4 + 2 + 2 = 16 bytes and the 24 zeros fill them up to the 40
    // that the first field states. At 3 bytes a pixel the stated size comes to about 30 GB, far
    // past the 512 MiB of the expected refusal.
    QByteArray info = Little_Endian(40, 4) + Little_Endian(100000, 4) + Little_Endian(100000, 4) +
                      Little_Endian(1, 2) + Little_Endian(24, 2) + QByteArray(24, '\0');
    // The file header is 2 + 4 + 4 + 4 = 14 bytes. Its size field, 14 + 40 + 16 = 70, is the true
    // length of the data, and 54 = 14 + 40 is where the pixels start, so only the stated width and
    // height are out of bounds.
    return "BM" + Little_Endian(14 + 40 + 16, 4) + QByteArray(4, '\0') + Little_Endian(54, 4) +
           info + QByteArray(16, '\0');
}

// The placeholders of a template or translation, each %N once, in order of N.
std::set<QString> Placeholders(const QString& text) {
    std::set<QString> found;
    // One digit from 1 to 9 counts, so neither "%%" alone nor the "100%" of a sentence is taken
    // for a placeholder.
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    for (const QRegularExpressionMatch& m : placeholder.globalMatch(text))
        found.insert(m.captured());
    return found;
}

// A C string literal's text, its escapes undone, a character named by its four hex digits
// (the dash of Floyd-Steinberg's caption) among them.
QString Unescaped(const QString& literal) {
    QString text;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal[i] == u'\\' && i + 5 < literal.size() && literal[i + 1] == u'u') {
            bool hex = false;
            const uint code = literal.mid(i + 2, 4).toUInt(&hex, 16);
            if (hex) {
                text += QChar(char16_t(code));
                i += 5;
                continue;
            }
        }
        if (literal[i] == u'\\' && i + 1 < literal.size())
            ++i;
        text += literal[i];
    }
    return text;
}

using Entry = std::pair<QString, QString>; // context, source

// Every TAVIMO_TEXT template in the sources of the folders the window shows messages from.
std::set<Entry> Marked_Templates() {
    std::set<Entry> found;
    // Group 1 is the context, group 2 the whole run of adjacent string literals, since long
    // templates are split over several lines. `\\.` lets an escaped quote pass without ending a
    // literal. The raw strings need the delimiter `re` because the patterns themselves contain a
    // parenthesis followed by a quote.
    static const QRegularExpression marked(
        QStringLiteral(R"re(TAVIMO_TEXT\(\s*"(\w+)"\s*,\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\))re"));
    static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    for (const char* folder : {"core", "host", "window"}) {
        // Reads the .cpp files that lie directly in the folder; without the Subdirectories flag
        // the iterator does not descend.
        QDirIterator files(QStringLiteral(TAVIMO_SOURCE_DIR "/") + QLatin1String(folder),
                           {QStringLiteral("*.cpp")}, QDir::Files);
        while (files.hasNext()) {
            const QString source = QString::fromUtf8(Read_Bytes(files.next()));
            for (const QRegularExpressionMatch& m : marked.globalMatch(source)) {
                // Joins the pieces as the compiler does, so "(%1 x %2 " and "pixels" on the next
                // line become one text. The result has to equal the template the program looks up,
                // character by character, or its translation is not found.
                QString text;
                for (const QRegularExpressionMatch& p : piece.globalMatch(m.captured(2)))
                    text += Unescaped(p.captured(1));
                // A template used in several places is kept once, as `found` is a set of context
                // and text.
                found.insert({m.captured(1), text});
            }
        }
    }
    return found;
}

// The German .ts file's finished translations by context and source.
std::map<Entry, QString> German_Entries() {
    std::map<Entry, QString> entries;
    QFile file(QStringLiteral(TAVIMO_SOURCE_DIR "/window/translations/tavimo_de.ts"));
    // With no file the map is empty, and everyTemplateHasAGermanEntry() then fails at its first
    // template.
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        // False here means that an element has ended, not that the file has; the loop goes on
        // until atEnd(), which is also true after an XML error. In this way one flat loop walks
        // through contexts and messages at every depth.
        if (!xml.readNextStartElement())
            continue;
        // Relies on the order within a .ts file: a context's name comes before its messages, and a
        // message's source before its translation. `context` and `source` therefore hold what
        // belongs to the translation being read.
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            // The attribute must be fetched before readElementText(), which moves the reader on to
            // the closing tag. Unfinished or empty translations get no entry, so the template
            // counts as having no German.
            const bool unfinished = xml.attributes().value(QStringLiteral("type")) == u"unfinished";
            const QString translation = xml.readElementText();
            if (!unfinished && !translation.isEmpty())
                entries[{context, source}] = translation;
        }
    }
    return entries;
}

} // namespace

// Most tests are a pair: the `_data` slot lists rows with a language and the expected text, and
// the slot of the same name runs once for each row between init() and cleanup(). Qt Test calls the
// `_data` slot before init(), when the row's folder is not yet made, so expected texts say <path>
// and the test puts the real path in. The two scans of the sources and
// plainFailuresStayAsTheyAre() have no rows.
class Message_Translation_Test : public Window_Test_Fixture {
    Q_OBJECT

public:
    Message_Translation_Test() : Window_Test_Fixture(Working_Folder::Unchanged) {}

private:
    QString odd_folder_;
    // The form gets this object's address in Use_Language(), so it must outlive the form. It is a
    // member of the test object, and cleanup() destroys the form after each row.
    Full_Disk_Text_File_Output output_;

    // The translation goes in before the form is opened, so that captions set while the form is
    // built are already in the language. The installer returns true when it found a translation:
    // expected for German, and false for the C locale, which keeps the English texts.
    void Use_Language(const QString& language) {
        const bool german = language == u"de";
        QCOMPARE(Install_Window_Translation(
                     *qApp, german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c()),
                 german);
        Open_Form({.output = &output_});
    }

    /// As the program names it, with the platform's separators.
    QString Path(const char* name) const {
        return QDir::toNativeSeparators(QDir(odd_folder_).filePath(QLatin1String(name)));
    }

    // These two columns come first in every table. A row's values must follow the order in which
    // the columns were added, so a test with more columns, such as pictureRefusals, adds them
    // after this call.
    static void Add_Languages() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
    }

    /// A table of one message: a row "C" that expects `english` and a row "de", `german`.
    static void Add_Language_Rows(const QString& english, const QString& german) {
        Add_Languages();
        QTest::newRow("C") << QStringLiteral("C") << english;
        QTest::newRow("de") << QStringLiteral("de") << german;
    }

private slots:
    void init() {
        Set_Up();
        // A % in the folder's name must come through the filling-in as it is.
        odd_folder_ = In_Folder(QStringLiteral("Ordner %1 zu 100%"));
        QVERIFY(QDir().mkpath(odd_folder_));
        output_.Simulate_Full_Disk_After(-1);
    }

    // The order matters. The form goes first, so no window is open when the translators are taken
    // out. The translators are found as children of the application; one left behind would turn
    // the next "C" row German. findChildren() returns a list of its own, so deleting the children
    // while walking it does no harm.
    void cleanup() {
        form_.reset();
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        Tear_Down();
    }

    void pictureRefusals_data() {
        Add_Languages();
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("bytes");
        // The length is given because the text contains zero bytes, at the first of which a plain
        // C string would end: 8 bytes of signature, 4 of chunk length and 4 of IHDR make 16. The
        // file thus starts as a PNG does, and the 30 bytes of 0xff after it spoil the header's
        // contents.
        const QByteArray png_start = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        const struct {
            const char* name;
            const char* file;
            QByteArray bytes;
            const char* english;
            const char* german;
        } cases[] = {
            {"too large", "huge.bmp", Huge_Bmp(),
             "Cannot open \"<path>\": the picture is too large (100000 x 100000 pixels, more "
             "than 512 MiB).",
             "\"<path>\" l\u00e4sst sich nicht \u00f6ffnen: das Bild ist zu gro\u00df (100000 x "
             "100000 Pixel, mehr als 512 MiB)."},
            {"damaged", "damaged.png", png_start + QByteArray(30, '\xff'),
             "Cannot open \"<path>\": the picture is damaged, or is a kind of PNG that cannot be "
             "read.",
             "\"<path>\" l\u00e4sst sich nicht \u00f6ffnen: das Bild ist besch\u00e4digt oder "
             "eine Art PNG, die sich nicht lesen l\u00e4sst."},
            {"no picture", "words.gif", QByteArray("hello, this is text\n"),
             "Cannot open \"<path>\": it is not a picture of a supported kind (BMP, JPEG, GIF or "
             "PNG).",
             "\"<path>\" l\u00e4sst sich nicht \u00f6ffnen: es ist kein Bild einer "
             "unterst\u00fctzten Art (BMP, JPEG, GIF oder PNG)."},
#ifndef Q_OS_WIN
            // No bytes: a pipe of that name.
            {"pipe", "pipe.png", QByteArray(),
             "Cannot open \"<path>\": it is a pipe, not a regular file.",
             "\"<path>\" l\u00e4sst sich nicht \u00f6ffnen: es ist eine Pipe, keine "
             "gew\u00f6hnliche Datei."},
#endif
        };
        // Each case becomes two rows, such as "damaged, C" and "damaged, de", with the same file
        // and bytes but another expected text.
        for (const auto& c : cases) {
            QTest::addRow("%s, C", c.name) << QStringLiteral("C") << QString::fromUtf8(c.english)
                                           << QByteArray(c.file) << c.bytes;
            QTest::addRow("%s, de", c.name) << QStringLiteral("de") << QString::fromUtf8(c.german)
                                            << QByteArray(c.file) << c.bytes;
        }
    }

    void pictureRefusals() {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, bytes);
        const QString path = Path(file.constData());
#ifndef Q_OS_WIN
        // Null, not merely empty, marks the pipe, so a case with an empty file would need a
        // QByteArray that is not null. Nothing ever writes to the pipe; opening it for reading in
        // the usual way would wait without end, so it has to be refused before that. On Windows
        // the write below stands alone, elsewhere it is the body of the `else`.
        if (bytes.isNull())
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
#endif
            QVERIFY(Write_Bytes(path, bytes));
        Use_Language(language);
        QVERIFY(!form_->Open_Picture(path));
        // replace() changes `expected` itself, which is this row's own copy from QFETCH.
        QCOMPARE(form_->Last_Failure(), expected.replace(QStringLiteral("<path>"), path));
        // The message box says the same.
        auto* box = form_->findChild<QMessageBox*>(QStringLiteral("Failure_Message"));
        QVERIFY(box);
        QCOMPARE(box->text(), form_->Last_Failure());
    }

    void writeFailure_data() {
        Add_Language_Rows(QStringLiteral("Cannot write the sprite file \"<path>\": the disk "
                                         "is full (no space is left on the device)."),
                          QStringLiteral("Die Sprite-Datei \"<path>\" l\u00e4sst sich nicht "
                                         "schreiben: der Datentr\u00e4ger ist voll (auf dem "
                                         "Ger\u00e4t ist kein Platz mehr)."));
    }

    void writeFailure() {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        // Works on a copy because the sprite file is written beside its picture, here into the
        // row's own folder and not into the test data.
        const QString picture = Path("hopper.bmp");
        QVERIFY(QFile::copy(
            QStringLiteral(TAVIMO_TEST_DATA "/testimages/good/bmp/pillow/hopper.bmp"), picture));
        Use_Language(language);
        QVERIFY(form_->Open_Picture(picture));
        // Set only now because init() puts the value back to -1 before each row; it has to be in
        // place before Create_Sprite is clicked.
        output_.Simulate_Full_Disk_After(100);
        Click("Preview_Sprite");
        Click("Create_Sprite");
        QCOMPARE(form_->Last_Failure(),
                 expected.replace(QStringLiteral("<path>"), Path("hopper.Sprite")));
        // A write that fails part way must leave no file under the sprite's name.
        QVERIFY(!QFile::exists(Path("hopper.Sprite")));
    }

    void settingsRefusal_data() {
        Add_Language_Rows(QStringLiteral("Cannot read the sprite file \"<path>\": line 7: the "
                                         "width must be a multiple of 8 from 8 to 128, not "
                                         "12."),
                          QStringLiteral("Die Sprite-Datei \"<path>\" l\u00e4sst sich nicht "
                                         "lesen: Zeile 7: die Breite muss ein Vielfaches "
                                         "von 8 zwischen 8 und 128 sein, nicht 12."));
    }

    void settingsRefusal() {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        // A sprite file whose line 7 states a width no setting allows.
        const Sprite_Levels levels{16, 1, std::vector<std::uint8_t>(16, 1)};
        std::string text =
            Sprite_File_Text(levels, "/art/ship.bmp", "/art/ship.Sprite", Test_Moment, "Sprite1");
        // The text comes from the program's own writer, so the width is the one thing wrong with
        // it. Old and new text are both six characters long, which leaves the rest of the file
        // where it was. If the writer's format changes, the check on `at` fails here before
        // replace() is given a position past the end.
        const std::size_t at = text.find("X= 16 ");
        QVERIFY(at != std::string::npos);
        text.replace(at, 6, "X= 12 ");
        const QString path = Path("narrow.Sprite");
        QVERIFY(Write_Bytes(path, QByteArray::fromStdString(text)));
        Use_Language(language);
        QVERIFY(!form_->Open_Sprite_File(path));
        QCOMPARE(form_->Last_Failure(), expected.replace(QStringLiteral("<path>"), path));
    }

    void menusAndCommands_data() {
        Add_Language_Rows(
            QStringLiteral("File|Edit|View|Sprite|Help / Undo / Keyboard Shortcuts"),
            QStringLiteral("Datei|Bearbeiten|Ansicht|Sprite|Hilfe / R\u00fcckg\u00e4ngig / "
                           "Tastenk\u00fcrzel"));
    }

    void menusAndCommands() {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        Use_Language(language);
        QStringList titles;
        // The titles are compared with text() as it is, so an & for an Alt key in a menu's title
        // would show up here and fail the row.
        for (QAction* menu : Child<QMenuBar>("Menu_Bar")->actions())
            titles << menu->text();
        const auto text_of = [this](const char* name) {
            return form_->findChild<QAction*>(QString::fromLatin1(name))->text();
        };
        QCOMPARE(titles.join(u'|') + QStringLiteral(" / ") + text_of("Action_Undo") +
                     QStringLiteral(" / ") + text_of("Action_Shortcuts"),
                 expected);
    }

    void recipeOptionRefusal_data() {
        Add_Language_Rows(QStringLiteral("tavimo.toml line 4, key \"transparent\": the "
                                         "transparent level must be from 0 to 3, not 7"),
                          QStringLiteral("tavimo.toml Zeile 4, Schl\u00fcssel "
                                         "\"transparent\": die transparente Stufe muss "
                                         "zwischen 0 und 3 liegen, nicht 7"));
    }

    void recipeOptionRefusal() {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        const QString picture = Path("hopper.bmp");
        QVERIFY(QFile::copy(
            QStringLiteral(TAVIMO_TEST_DATA "/testimages/good/bmp/pillow/hopper.bmp"), picture));
        QVERIFY(Write_Bytes(Path("tavimo.toml"),
                            "[[sprite]]\npicture = \"hopper.bmp\"\nwidth = 16\ntransparent = 7\n"));
        Use_Language(language);
        QVERIFY(form_->Open_Picture(picture));
        auto* list = form_->findChild<QListWidget*>(QStringLiteral("Recipe_List"));
        QVERIFY(list);
        // The toggle is clicked only while the list is hidden, and the wait after it lets the
        // events run until the list is shown, since the click below needs the item's place on the
        // screen.
        if (!list->isVisible())
            Click("Recipe_Toggle");
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->count(), 1);
        const int width = form_->State().Sprite.width;
        // visualItemRect() is in the viewport's coordinates, and the viewport is the widget that
        // receives an item view's mouse events, so the click goes there and not to the list
        // itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        QCOMPARE(form_->Last_Failure(), expected);
        // The refused sprite changes nothing.
        QCOMPARE(form_->State().Sprite.width, width);
    }

    void everyTemplateHasAGermanEntry() {
        // Were this set empty, the loop over it further down would pass without having checked
        // anything; the known entries rule that out.
        const std::set<Entry> marked = Marked_Templates();
        // The scan itself must work: these are among the messages users meet most.
        for (const Entry& known :
             {Entry{QStringLiteral("Picture_File"), QStringLiteral("Cannot open \"%1\": %2")},
              Entry{QStringLiteral("File_Output"),
                    QStringLiteral("Cannot write the sprite file \"%1\": %2.")},
              Entry{QStringLiteral("Settings"),
                    QStringLiteral("the height must be from 1 to 96, not %1")},
              Entry{QStringLiteral("Recipe"), QStringLiteral("%1 line %2, key \"%3\": %4")},
              Entry{QStringLiteral("Sprite_File"),
                    QStringLiteral("literal %1 (%2) is not %% and eight base-4 digits")}})
            QVERIFY2(marked.count(known), qPrintable(known.second));
        const std::map<Entry, QString> german = German_Entries();
        // Asked directly and never installed, so the application's language stays as it is. The
        // load tries the names for de_DE first and then the shorter one for de.
        QTranslator translator;
        QVERIFY(translator.load(QLocale(QLocale::German, QLocale::Germany),
                                QStringLiteral("tavimo"), QStringLiteral("_"),
                                QStringLiteral(":/i18n")));
        for (const auto& [context, source] : marked) {
            const QString shown = context + QStringLiteral(": ") + source;
            const auto found = german.find({context, source});
            // Returns from the test when there is no entry, so `found->second` below is never read
            // from the map's end.
            QVERIFY2(found != german.end(), qPrintable(shown + QStringLiteral(" has no German")));
            // Compares sets, so a translation may put %2 before %1 or repeat one, but may neither
            // lose a placeholder nor add one.
            QVERIFY2(Placeholders(found->second) == Placeholders(source),
                     qPrintable(shown + QStringLiteral(" -> ") + found->second));
            // The program carries what the file says.
            QCOMPARE(
                translator.translate(context.toUtf8().constData(), source.toUtf8().constData()),
                found->second);
        }
    }

    void noPlainFailuresInTheLayersBelow() {
        // Plain text bypasses the translation; below the window only the converter's own
        // messages and the tests' in-memory forms may use it.
        const QStringList converter_only = {
            QStringLiteral("host/clock.cpp"),          QStringLiteral("host/png_file_output.cpp"),
            QStringLiteral("host/picture_decoder.h"),  QStringLiteral("host/picture_output.h"),
            QStringLiteral("host/text_file_output.h"), QStringLiteral("host/result.h")};
        // Captures the word right after the opening parenthesis, also across a line break.
        // Failed(Message(...)) gives "Message"; a string literal gives an empty word and
        // std::string(...) gives "std", and both of these fail the check.
        static const QRegularExpression failed(QStringLiteral(R"(Status::Failed\(\s*(\w*))"));
        int checked = 0;
        for (const char* folder : {"core", "host"}) {
            QDirIterator files(QStringLiteral(TAVIMO_SOURCE_DIR "/") + QLatin1String(folder),
                               {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
            while (files.hasNext()) {
                const QString path = files.next();
                // Relative paths come with forward slashes on every platform, as the names in the
                // list above are written.
                const QString name = QDir(QStringLiteral(TAVIMO_SOURCE_DIR)).relativeFilePath(path);
                if (converter_only.contains(name))
                    continue;
                const QString source = QString::fromUtf8(Read_Bytes(path));
                for (const QRegularExpressionMatch& m : failed.globalMatch(source)) {
                    ++checked;
                    QVERIFY2(m.captured(1) == u"Message" || m.captured(1) == u"TAVIMO_TEXT",
                             qPrintable(name + QStringLiteral(": ") + m.captured()));
                }
            }
        }
        // Guards against a scan that finds nothing: if the pattern or the folders no longer
        // matched, no check would run and the test would pass.
        QVERIFY(checked > 10);
    }

    void plainFailuresStayAsTheyAre() {
        // The plain text tested next is letter for letter a template that has a German entry. That
        // it comes back in English shows that the kind of failure decides, not a match of the
        // words. No form is opened; cleanup() takes the translator out again.
        QVERIFY(Install_Window_Translation(*qApp, QLocale(QLocale::German, QLocale::Germany)));
        // Text that is no template (a library's words, a path) is never looked up.
        QCOMPARE(Translated(Status::Failed(std::string("Cannot open \"%1\": %2"))),
                 QStringLiteral("Cannot open \"%1\": %2"));
        QCOMPARE(Translated(Status::Ok()), QString());
        // A % in an argument is not filled in again, and a number stays a number.
        const Message nested =
            Message(TAVIMO_TEXT("Picture_File", "Cannot open \"%1\": %2"))
                .Arg("/a/%2 b")
                .Arg(Message(TAVIMO_TEXT("Picture_File", "the picture is too large (%1 x %2 "
                                                         "pixels, more than %3 MiB)."))
                         .Arg(7)
                         .Arg(8)
                         .Arg(9));
        // If the arguments were filled in one after another, the %2 inside "/a/%2 b" would be
        // replaced by the reason as well. The inner message is an argument too, but is translated
        // with its own 7, 8 and 9 before it takes the place of %2.
        QCOMPARE(Translated(nested), QStringLiteral("\"/a/%2 b\" l\u00e4sst sich nicht "
                                                    "\u00f6ffnen: das Bild ist zu gro\u00df (7 x "
                                                    "8 Pixel, mehr als 9 MiB)."));
    }
};

// Makes the main function with a QApplication, which widgets need. The .moc file is included after
// it because the Q_OBJECT class is defined in a .cpp file, and moc's code has to see the whole
// class.
QTEST_MAIN(Message_Translation_Test)
#include "message_translation_test.moc"
