// A sprite file that cannot be written: the earlier file of that name stays byte for byte, a
// message names the file and the reason, and Create_Sprite stays shown for another try.

#include "window_test_support.h"

#include "window/main_window.h"

#include "tests/host/failing_disks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#ifndef Q_OS_WIN
#include <unistd.h>

namespace {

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
#endif

class Sprite_Write_Failure_Test : public Window_Test_Fixture {
    Q_OBJECT

    Full_Disk_Text_File_Output output_;
    bool read_only_ = false;

    // Clicks hopper.bmp in the picture list as a user would, then Preview and Create.
    bool Load_Hopper_And_Create() {
        Click("Load_Image");
        auto* files = Child<QListWidget>("File1");
        QListWidgetItem* hopper = Line_Of(files, QStringLiteral("hopper.bmp"));
        if (!hopper)
            return false;
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                          files->visualItemRect(hopper).center());
        Click("Preview_Sprite");
        Click("Create_Sprite");
        return true;
    }

private slots:
    void init() {
        Set_Up();
        QVERIFY(
            QFile::copy(QStringLiteral(TAVIMO_TEST_DATA "/testimages/good/bmp/pillow/hopper.bmp"),
                        folder_->filePath(QStringLiteral("hopper.bmp"))));
        output_.Simulate_Full_Disk_After(-1);
        Open_Form({.output = &output_});
    }

    void cleanup() {
        form_.reset();
#ifndef Q_OS_WIN
        if (read_only_)
            Make_Writable(folder_->path());
#endif
        read_only_ = false;
        Tear_Down();
    }

    void earlierFileIsKept_data() {
        QTest::addColumn<bool>("full_disk");
        QTest::addColumn<QString>("reason");
#ifndef Q_OS_WIN
        // Windows keeps no write permission on a folder for its files.
        QTest::newRow("read-only folder") << false << QStringLiteral("permission");
#endif
        QTest::newRow("full disk") << true << QStringLiteral("the disk is full");
    }

    void earlierFileIsKept() {
        QFETCH(bool, full_disk);
        QFETCH(QString, reason);

        QVERIFY(Load_Hopper_And_Create());
        const QString sprite = folder_->filePath(QStringLiteral("hopper.Sprite"));
        const QByteArray earlier = Read_Bytes(sprite);
        QVERIFY(earlier.startsWith("' Tavimo v1.0\r\n"));
        QVERIFY(Child("Create_Sprite")->isHidden());

        if (full_disk) {
            output_.Simulate_Full_Disk_After(100);
        } else {
#ifndef Q_OS_WIN
            read_only_ = Make_Read_Only(folder_->path());
            if (!read_only_)
                QSKIP("this file system cannot make a folder read-only for this user");
#endif
        }
        // Another sprite, so that a write that went through would change the file.
        Click("Up1");
        Click("Preview_Sprite");
        Click("Create_Sprite");

        QCOMPARE(Read_Bytes(sprite), earlier);
        QVERIFY(!Child("Create_Sprite")->isHidden());
        const QString message = form_->Last_Failure();
        QVERIFY2(message.contains(QDir::toNativeSeparators(sprite)), qPrintable(message));
        QVERIFY2(message.contains(reason, Qt::CaseInsensitive), qPrintable(message));
        QVERIFY(form_->findChild<QMessageBox*>() != nullptr);
        // Nothing half-written is left beside it.
        QStringList left = QDir(folder_->path()).entryList(QDir::Files);
        left.sort();
        QCOMPARE(left,
                 (QStringList{QStringLiteral("hopper.Sprite"), QStringLiteral("hopper.bmp")}));
    }

#ifndef Q_OS_WIN
    // A link that names a file is POSIX's (QFile::link makes a shortcut on Windows).
    void pictureIsNeverOverwritten() {
        // The sprite file's name is a link to the picture: writing would destroy the picture.
        const QString picture = folder_->filePath(QStringLiteral("hopper.bmp"));
        const QString sprite = folder_->filePath(QStringLiteral("hopper.Sprite"));
        QVERIFY(QFile::link(QStringLiteral("hopper.bmp"), sprite));
        const QByteArray before = Read_Bytes(picture);

        QVERIFY(Load_Hopper_And_Create());

        QCOMPARE(Read_Bytes(picture), before);
        QVERIFY(QFileInfo(sprite).isSymLink());
        QVERIFY(!Child("Create_Sprite")->isHidden());
        const QString message = form_->Last_Failure();
        QVERIFY2(message.contains(sprite), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("it is the picture itself")), qPrintable(message));
    }
#endif
};

QTEST_MAIN(Sprite_Write_Failure_Test)
#include "sprite_write_failure_test.moc"
