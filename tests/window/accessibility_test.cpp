// What assistive tools and a German user meet: every control the keyboard reaches has a name
// through Qt's accessibility interface, and the Create As dialog is German throughout,
// Qt's own labels and buttons included.

#include "window_test_support.h"

#include "window/main_window.h"
#include "window/translation.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTranslator>

namespace {

QString Accessible_Name(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

/// A part of another control (a spin box's or combo box's own line edit and list) speaks for
/// that control, which is the one named.
bool Part_Of_A_Control(const QWidget* widget) {
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QComboBox*>(up))
            return true;
    return false;
}

} // namespace

class Accessibility_Test : public Window_Test_Fixture {
    Q_OBJECT

    /// The window's controls that the keyboard can reach, shown or not.
    QList<QWidget*> Focusable() const {
        QList<QWidget*> controls;
        for (QWidget* widget : form_->findChildren<QWidget*>()) {
            if (widget->window() != form_.get() || widget->focusPolicy() == Qt::NoFocus ||
                widget->focusProxy() || Part_Of_A_Control(widget))
                continue;
            controls << widget;
        }
        return controls;
    }

    void Remove_Translations() {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

private slots:
    void init() { Set_Up(); }
    void cleanup() {
        Tear_Down();
        Remove_Translations();
    }

    void everyControlHasAName_data() {
        QTest::addColumn<bool>("german");
        QTest::newRow("English") << false;
        QTest::newRow("German") << true;
    }

    void everyControlHasAName() {
        QFETCH(bool, german);
        if (german)
            QVERIFY(Install_Window_Translation(*qApp, QLocale(QLocale::German, QLocale::Germany)));
        Open_With_Picture(Painted_Image(64, 48, [](int x, int y) { return QColor(x, y, 90); }));
        Click("Load_Image");
        const QList<QWidget*> controls = Focusable();
        // The controls named in this test are among them, so the walk cannot pass by missing
        // them all.
        QSet<QString> seen;
        for (QWidget* control : controls)
            seen << control->objectName();
        for (const char* name : {"Text1", "Text2", "Text3", "Cut_2", "Cut_3", "Frame_Rows",
                                 "Frame_Step_Y", "Drive1", "Dir1", "File1", "Picture_View"})
            QVERIFY2(seen.contains(QString::fromLatin1(name)), name);
        QHash<QString, QString> named;
        QStringList faults;
        for (QWidget* control : controls) {
            const QString name = Accessible_Name(control);
            const QString who = control->objectName().isEmpty()
                                    ? QString::fromLatin1(control->metaObject()->className())
                                    : control->objectName();
            if (name.trimmed().isEmpty())
                faults << who + QStringLiteral(" has no name");
            // Told apart by their names: three boxes called "Cut" would leave a user guessing.
            else if (named.contains(name))
                faults << QStringLiteral("%1 and %2 are both called \"%3\"")
                              .arg(named.value(name), who, name);
            named.insert(name, who);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        if (german) {
            QCOMPARE(Accessible_Name(Child("Text1")), QStringLiteral("Breite des Sprites"));
            QCOMPARE(Accessible_Name(Child("Picture_View")), QStringLiteral("Bild"));
        }
    }

    void createAsIsGermanThroughout() {
        QVERIFY(Install_Window_Translation(*qApp, QLocale(QLocale::German, QLocale::Germany)));
        Open_With_Picture(Painted_Image(64, 48, [](int x, int y) { return QColor(x, y, 90); }));
        Click("Preview_Sprite");
        Focus_Toolbar();
        Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        auto* dialog = form_->findChild<QFileDialog*>(QStringLiteral("Create_As_Dialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Sprite erstellen als"));
        // Qt's own parts of the dialog, from Qt's translation.
        auto* look_in = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"));
        QVERIFY(look_in);
        QCOMPARE(look_in->text(), QStringLiteral("Suchen in:"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(buttons);
        QStringList captions;
        for (QAbstractButton* button : buttons->buttons())
            captions << button->text().remove(u'&');
        captions.sort();
        QCOMPARE(captions, (QStringList{QStringLiteral("Abbrechen"), QStringLiteral("Speichern")}));
        dialog->reject();
        // Taken from translations/ beside the program, as a Windows user's copy has them.
        QStringList files;
        for (QTranslator* translator : qApp->findChildren<QTranslator*>())
            files << QFileInfo(translator->filePath()).absoluteFilePath();
        QVERIFY2(files.contains(QFileInfo(QCoreApplication::applicationDirPath() +
                                          QStringLiteral("/translations/qtbase_de.qm"))
                                    .absoluteFilePath()),
                 qPrintable(files.join(u' ')));
    }
};

QTEST_MAIN(Accessibility_Test)
#include "accessibility_test.moc"
