/*
 * Finds, reads and extends the recipe beside a picture, and lists its sprites in a foldable panel.
 * Reading and adding are free functions that give failures back as values; the panel turns them
 * into a note or a refused row. Adding builds the new text in memory, reads it back as a recipe
 * and only then hands it to the output. Show_Recipe fills sprites_ and the rows together, each
 * usable row holding its index into sprites_, which Choose uses to find the sprite for On_Chosen.
 * Paths travel in the file system's encoding, while text from inside a recipe is UTF-8.
 */
#include "recipe_list.h"

#include "push_button.h"
#include "translation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The converter reads recipes up to this size; a larger file is no recipe of ours.
constexpr qint64 Largest_Recipe = qint64(1) << 22;

// In the encoding the system uses for file names, which need not be UTF-8; text taken from a
// recipe goes through From_Utf8 instead.
std::string Local_Path(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString From_Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Both size checks in Read_Recipe_File give this reason; the 4 MiB in it is Largest_Recipe, 1 <<
// 22 = 4194304 bytes, so the two change together.
Message Too_Large() { return TAVIMO_TEXT("Recipe", "it is larger than a recipe may be (4 MiB)."); }

std::string Reason_Of(const QFile& file) { return file.errorString().toLocal8Bit().toStdString(); }

/// The list answers Enter as a click, for the keyboard's user.
class Recipe_Sprite_List final : public QListWidget {
public:
    using QListWidget::QListWidget;
    std::function<void(QListWidgetItem*)> On_Enter;

protected:
    // Enter is taken only when there is a handler and a current row; otherwise the key goes on to
    // the list's own handling, as every other key does.
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && On_Enter &&
            currentItem()) {
            On_Enter(currentItem());
            return;
        }
        QListWidget::keyPressEvent(event);
    }
};

} // namespace

// Works on the path alone, so the recipe need not exist: /a/b/cat.png gives /a/b/tavimo.toml.
QString Recipe_Path_Of(const QString& picture_path) {
    return QFileInfo(picture_path).absoluteDir().filePath(QString::fromLatin1(Folder_Recipe_Name));
}

Result<std::string> Read_Recipe_File(const QString& path) {
    const QFileInfo info(path);
    const std::string name = Local_Path(QDir::toNativeSeparators(path));
    // exists() follows links, so a link whose target is gone counts as missing. Asking isSymLink()
    // too sends such a link on to the refusal below, instead of having it read as an empty recipe.
    if (!info.exists() && !info.isSymLink())
        return std::string();
    // Must come before the open: opening a pipe for reading can wait for a writer and hold up the
    // window.
    if (!info.isFile())
        return Status::Failed(Message(TAVIMO_TEXT("Recipe", "Cannot read the recipe \"%1\": %2"))
                                  .Arg(name)
                                  .Arg(TAVIMO_TEXT("Recipe", "it is not a file.")));
    if (info.size() > Largest_Recipe)
        return Status::Failed(Message(TAVIMO_TEXT("Recipe", "Cannot read the recipe \"%1\": %2"))
                                  .Arg(name)
                                  .Arg(Too_Large()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::Failed(Message(TAVIMO_TEXT("Recipe", "Cannot read the recipe \"%1\": %2"))
                                  .Arg(name)
                                  .Arg(Message(TAVIMO_TEXT("Recipe", "%1.")).Arg(Reason_Of(file))));
    // Asks for one byte more than is allowed, since the file may have grown after its size was
    // looked at: 4194305 bytes read means too large, 4194304 still passes.
    const QByteArray bytes = file.read(Largest_Recipe + 1);
    if (bytes.size() > Largest_Recipe)
        return Status::Failed(Message(TAVIMO_TEXT("Recipe", "Cannot read the recipe \"%1\": %2"))
                                  .Arg(name)
                                  .Arg(Too_Large()));
    return bytes.toStdString();
}

// Works on the whole text in memory: read, append, read back, write. Each failure returns before
// the write, so the file on disk is not touched by it. A missing recipe reads as empty text, and
// the same path then makes it.
Status Add_To_Recipe_File(const QString& recipe_path, const QString& picture_path,
                          const Area_Settings& settings, Text_File_Output& output) {
    const QString recipe_name = QFileInfo(recipe_path).fileName();
    const Result<std::string> before = Read_Recipe_File(recipe_path);
    if (!before)
        return before.status();
    // The recipe names its pictures from where it lies, in UTF-8 as TOML holds text.
    const QString relative = QFileInfo(recipe_path)
                                 .absoluteDir()
                                 .relativeFilePath(QFileInfo(picture_path).absoluteFilePath());
    // A name survives the trip to the file system's bytes and back only when it is valid text. The
    // replacement character is looked for as well, as it can stand for bytes that could not be
    // decoded.
    const QByteArray local = QFile::encodeName(relative);
    if (QFile::decodeName(local) != relative || relative.contains(QChar::ReplacementCharacter))
        return Status::Failed(
            Message(TAVIMO_TEXT("Recipe", "Cannot add \"%1\" to the recipe \"%2\": its name is not "
                                          "valid text, which a recipe cannot hold."))
                .Arg(Local_Path(picture_path))
                .Arg(Local_Path(recipe_path)));
    const std::string picture = relative.toUtf8().toStdString();
    const std::string name = Local_Path(QDir::toNativeSeparators(recipe_path));
    const Result<std::string> after =
        Append_Recipe_Entry(before.value(), Recipe_Entry_Text(picture, settings), name);
    if (!after)
        return Status::Failed(
            Message(TAVIMO_TEXT("Recipe", "The recipe was left as it is: %1")).Arg(after.text()));
    // An entry the recipe's readers would refuse (a picture linked in from outside the folder)
    // is not added.
    const Result<Recipe> added = Read_Recipe_Text(after.value(), name);
    // The entry was appended at the end, so back() is the new sprite. A text that failed to read
    // passes its status on, so the one check below covers both failures.
    const Result<Recipe_Files> files =
        added ? Recipe_Sprite_Files(added.value().sprites.back(),
                                    Local_Path(QFileInfo(recipe_path).absolutePath()), name)
              : Result<Recipe_Files>(added.status());
    if (!files)
        return Status::Failed(
            Message(TAVIMO_TEXT("Recipe", "The recipe was left as it is: %1")).Arg(files.text()));
    return output.Write_Text_File(Local_Path(recipe_path), after.value());
}

// The widgets are made first, then connected, and Show_Recipe comes last because it uses the
// toggle, the list and the note.
Recipe_List::Recipe_List(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Recipe_Part"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // One row while folded, so that the sprite above keeps its room on a low screen.
    auto* row = new QHBoxLayout;
    Toggle_ = new Push_Button(this);
    Toggle_->setObjectName(QStringLiteral("Recipe_Toggle"));
    Toggle_->setCheckable(true);
    Toggle_->setToolTip(tr("Shows or hides the sprites of the recipe of the picture's folder"));
    row->addWidget(Toggle_, 1);
    Add_Button_ = new Push_Button(tr("Add to recipe"), this);
    Add_Button_->setObjectName(QStringLiteral("Add_To_Recipe"));
    Add_Button_->setToolTip(
        tr("Adds the picture, the area, the sizes and the options to the recipe of the "
           "picture's folder, tavimo.toml"));
    Add_Button_->setEnabled(false);
    row->addWidget(Add_Button_);
    column->addLayout(row);
    // Kept under its own type as well, since On_Enter is not a member of the QListWidget that
    // List_ points to.
    auto* list = new Recipe_Sprite_List(this);
    List_ = list;
    List_->setObjectName(QStringLiteral("Recipe_List"));
    List_->setAccessibleName(tr("Sprites of the recipe"));
    List_->setToolTip(tr("Click a sprite of the recipe to load its picture and set its "
                         "frame and options"));
    List_->setFixedHeight(100);
    List_->hide();
    column->addWidget(List_);
    Note_ = new QLabel(this);
    Note_->setObjectName(QStringLiteral("Recipe_Note"));
    Note_->setWordWrap(true);
    Note_->hide();
    column->addWidget(Note_);
    // toggled comes from a click and from Set_Open alike, so both fold the list through
    // Show_Parts.
    connect(Toggle_, &QPushButton::toggled, this, [this] { Show_Parts(); });
    connect(Add_Button_, &QPushButton::clicked, this, [this] {
        if (On_Add)
            On_Add();
    });
    connect(List_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Choose(item); });
    list->On_Enter = [this](QListWidgetItem* item) { Choose(item); };
    Show_Recipe(QString());
}

void Recipe_List::Set_Open(bool open) { Toggle_->setChecked(open); }

bool Recipe_List::Open() const { return Toggle_->isChecked(); }

// Chains before, toggle, add button and list in that order, and returns the list for the caller to
// go on from.
QWidget* Recipe_List::Take_Tab_Order_After(QWidget* before) {
    for (QWidget* w : {static_cast<QWidget*>(Toggle_), static_cast<QWidget*>(Add_Button_),
                       static_cast<QWidget*>(List_)}) {
        w->setFocusPolicy(Qt::StrongFocus);
        setTabOrder(before, w);
        before = w;
    }
    return before;
}

// Derives the toggle's text and what is visible from the check state, sprites_, the note's text
// and fault_, so it must run after any of them changes.
void Recipe_List::Show_Parts() {
    const bool open = Toggle_->isChecked();
    Toggle_->setText(tr("Recipe (%1)").arg(sprites_.size()) +
                     (open ? QStringLiteral(" \u25be") : QStringLiteral(" \u25b8")));
    List_->setVisible(open);
    // A recipe that cannot be read says so even while folded.
    Note_->setVisible(!Note_->text().isEmpty() && (open || fault_));
}

void Recipe_List::Set_Add_Enabled(bool enabled) { Add_Button_->setEnabled(enabled); }

// Clears the old rows and sprites first, so that each early return leaves an empty list and a
// count of 0. Each way out ends in note(), which brings the visible parts up to date.
void Recipe_List::Show_Recipe(const QString& path) {
    path_ = path;
    sprites_.clear();
    List_->clear();
    const QString file_name = QFileInfo(path).fileName();
    Toggle_->setEnabled(!path.isEmpty());
    fault_ = false;
    // The text is set before Show_Parts, which hides an empty note; fault_ must be set before this
    // is called, for the same reason.
    const auto note = [this](const QString& text) {
        Note_->setText(text);
        Note_->setToolTip(text);
        Show_Parts();
    };
    if (path.isEmpty()) {
        note(QString());
        return;
    }
    // Asked here because Read_Recipe_File gives empty text for a missing recipe, which would end
    // in the note for a recipe without sprites.
    if (!QFileInfo::exists(path)) {
        note(tr("No recipe in this folder yet: Add to recipe makes %1.").arg(file_name));
        return;
    }
    const Result<std::string> text = Read_Recipe_File(path);
    if (!text) {
        fault_ = true;
        note(Translated(text.status()));
        return;
    }
    const Result<Recipe> recipe = Read_Recipe_Text(text.value(), Local_Path(file_name));
    if (!recipe) {
        fault_ = true;
        note(Translated(recipe.status()));
        return;
    }
    sprites_ = recipe.value().sprites;
    const std::string folder = Local_Path(QFileInfo(path).absolutePath());
    // Refused sprites stay in sprites_ too, so the indexes match the recipe's order and the
    // toggle's count includes them.
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        const Recipe_Sprite& sprite = sprites_[i];
        // A sprite whose files lie outside the recipe's folder is shown with the reason and
        // never set.
        const Result<Recipe_Files> files =
            Recipe_Sprite_Files(sprite, folder, Local_Path(file_name));
        // The label and the area as the sprite sets them; what it leaves out is the
        // converter's default.
        QString label = QString::fromLatin1(Default_Sprite_Label.data(),
                                            static_cast<qsizetype>(Default_Sprite_Label.size()));
        QString left, top;
        QString width = QStringLiteral("48"), height = QStringLiteral("48");
        QString scale = QStringLiteral("1");
        // Values are shown as written, without being checked as numbers; keys not named here do
        // not appear in the row.
        for (const Recipe_Setting& setting : sprite.settings) {
            const QString value = From_Utf8(setting.value);
            if (setting.key == "label")
                label = value;
            else if (setting.key == "left")
                left = value;
            else if (setting.key == "top")
                top = value;
            else if (setting.key == "width")
                width = value;
            else if (setting.key == "height")
                height = value;
            else if (setting.key == "scale")
                scale = value;
        }
        const QString place =
            left.isEmpty() || top.isEmpty() ? tr("centred") : tr("at %1, %2").arg(left, top);
        const QString picture = QFileInfo(From_Utf8(sprite.picture)).fileName();
        if (!files) {
            const QString reason = Translated(files.status());
            auto* item = new QListWidgetItem(tr("%1 \u2013 refused: %2").arg(label, reason), List_);
            // No index is -1, so Choose turns this row away even if it is reached; the flags below
            // also grey it out.
            item->setData(Qt::UserRole, -1);
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            item->setToolTip(reason);
            continue;
        }
        // A sprite of cat.png labelled Cat that sets nothing else reads "Cat – cat.png, 48 × 48
        // centred, scale 1". One arg call fills all the places in a single pass, so a %1 inside a
        // label stays as it is.
        auto* item = new QListWidgetItem(tr("%1 \u2013 %2, %3 \u00d7 %4 %5, scale %6")
                                             .arg(label, picture, width, height, place, scale),
                                         List_);
        item->setData(Qt::UserRole, static_cast<int>(i));
        // The picture's name goes in last, so a percent sign in it is not taken for a place to
        // fill.
        item->setToolTip(tr("Line %1: %2").arg(sprite.line).arg(From_Utf8(sprite.picture)));
    }
    note(sprites_.empty() ? tr("The recipe lists no sprites yet.") : QString());
}

// Both a click and Enter end here. The row gives only an index, which is checked against sprites_
// before use.
void Recipe_List::Choose(QListWidgetItem* item) {
    if (!item || !On_Chosen)
        return;
    const int index = item->data(Qt::UserRole).toInt();
    if (index < 0 || index >= static_cast<int>(sprites_.size()))
        return;
    // A copy: the choice may list the recipe again.
    const Recipe_Sprite sprite = sprites_[static_cast<std::size_t>(index)];
    On_Chosen(path_, sprite);
}
