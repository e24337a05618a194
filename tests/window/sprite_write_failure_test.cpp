// A sprite file that cannot be written: the earlier file of that name stays byte for byte, a
// message names the file and the reason, and Create_Sprite stays shown for another try.

#include "window/main_window.h"

#include "host/system_text_file_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

namespace {

QByteArray Read_All(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes a folder refuse new files, also for root, where permission bits do not: the
// immutable attribute stops everyone. Returns false where the file system cannot do it.
bool Make_Read_Only(const QString& folder) {
    if (::geteuid() != 0)
        return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
}

void Make_Writable(const QString& folder) {
    if (::geteuid() == 0)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

class Sprite_Write_Failure_Test : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Main_Window> form_;
    Fixed_Clock clock_{Date_Time{2007, 1, 31, 14, 5, 9}};
    System_Text_File_Output output_;
    QString start_folder_;
    bool read_only_ = false;

    template <class T = QWidget> T* Child(const char* name) const {
        return form_->findChild<T*>(QString::fromLatin1(name));
    }

    void Click(const char* name) { QTest::mouseClick(Child<QPushButton>(name), Qt::LeftButton); }

    // Clicks hopper.bmp in the picture list as a user would, then Preview and Create.
    bool Load_Hopper_And_Create() {
        Click("Load_Image");
        auto* files = Child<QListWidget>("File1");
        const QList<QListWidgetItem*> hopper = files->findItems("hopper.bmp", Qt::MatchExactly);
        if (hopper.size() != 1)
            return false;
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                          files->visualItemRect(hopper.front()).center());
        Click("Preview_Sprite");
        Click("Create_Sprite");
        return true;
    }

private slots:
    void init() {
        start_folder_ = QDir::currentPath();
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        QVERIFY(
            QFile::copy(QStringLiteral(TAVIMO_TEST_DATA "/testimages/good/bmp/pillow/hopper.bmp"),
                        folder_->filePath(QStringLiteral("hopper.bmp"))));
        QVERIFY(QDir::setCurrent(folder_->path()));
        output_.Simulate_Full_Disk_After(-1);
        form_ = std::make_unique<Main_Window>();
        form_->Use_Clock(clock_);
        form_->Use_File_Output(output_);
        form_->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    void cleanup() {
        form_.reset();
        if (read_only_)
            Make_Writable(folder_->path());
        read_only_ = false;
        QDir::setCurrent(start_folder_);
        folder_.reset();
    }

    void earlierFileIsKept_data() {
        QTest::addColumn<bool>("full_disk");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only folder") << false << QStringLiteral("permission");
        QTest::newRow("full disk") << true << QStringLiteral("the disk is full");
    }

    void earlierFileIsKept() {
        QFETCH(bool, full_disk);
        QFETCH(QString, reason);

        QVERIFY(Load_Hopper_And_Create());
        const QString sprite = folder_->filePath(QStringLiteral("hopper.Sprite"));
        const QByteArray earlier = Read_All(sprite);
        QVERIFY(earlier.startsWith("' Tavimo v1.0\r\n"));
        QVERIFY(Child("Create_Sprite")->isHidden());

        if (full_disk) {
            output_.Simulate_Full_Disk_After(100);
        } else {
            read_only_ = Make_Read_Only(folder_->path());
            if (!read_only_)
                QSKIP("this file system cannot make a folder read-only for this user");
        }
        // Another sprite, so that a write that went through would change the file.
        Click("Up1");
        Click("Preview_Sprite");
        Click("Create_Sprite");

        QCOMPARE(Read_All(sprite), earlier);
        QVERIFY(!Child("Create_Sprite")->isHidden());
        const QString message = form_->Last_Failure();
        QVERIFY2(message.contains(sprite), qPrintable(message));
        QVERIFY2(message.contains(reason, Qt::CaseInsensitive), qPrintable(message));
        QVERIFY(form_->findChild<QMessageBox*>() != nullptr);
        // Nothing half-written is left beside it.
        QStringList left = QDir(folder_->path()).entryList(QDir::Files);
        left.sort();
        QCOMPARE(left,
                 (QStringList{QStringLiteral("hopper.Sprite"), QStringLiteral("hopper.bmp")}));
    }

    void pictureIsNeverOverwritten() {
        // The sprite file's name is a link to the picture: writing would destroy the picture.
        const QString picture = folder_->filePath(QStringLiteral("hopper.bmp"));
        const QString sprite = folder_->filePath(QStringLiteral("hopper.Sprite"));
        QVERIFY(QFile::link(QStringLiteral("hopper.bmp"), sprite));
        const QByteArray before = Read_All(picture);

        QVERIFY(Load_Hopper_And_Create());

        QCOMPARE(Read_All(picture), before);
        QVERIFY(QFileInfo(sprite).isSymLink());
        QVERIFY(!Child("Create_Sprite")->isHidden());
        const QString message = form_->Last_Failure();
        QVERIFY2(message.contains(sprite), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("it is the picture itself")), qPrintable(message));
    }
};

QTEST_MAIN(Sprite_Write_Failure_Test)
#include "sprite_write_failure_test.moc"
