#include "archive/core/Archive.h"
#include "resources/LibraryPictures.h"
#include "tools/LibraryArchive.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

namespace fs = std::filesystem;

class LibraryArchiveTest : public QObject {
    Q_OBJECT

private slots:
    void archiveUnpacksToEveryPictureInOrder();
    void rebuildingDropsEntriesOfAnOlderArchive();
    void unwritableTargetIsReportedAndLeavesNothing();
};

void LibraryArchiveTest::archiveUnpacksToEveryPictureInOrder()
{
    QTemporaryDir dir;
    const fs::path kor = fs::path(dir.path().toStdString()) / "AgBiblioteca.kor";
    QCOMPARE(QString::fromStdString(tools::makeLibraryArchive(kor)), QString());

    // The launcher unpacks whatever the entry list names, in archive order.
    QStringList listed;
    for (const archive::ZipEntry& e : archive::List(kor))
        listed << QString::fromStdString(e.name);
    QCOMPARE(listed, resources::libraryPictureNames());

    const fs::path out = fs::path(dir.path().toStdString()) / "AgBiblioteca";
    fs::create_directory(out);
    archive::Extract(kor, out);
    for (const QString& name : resources::libraryPictureNames()) {
        QFile f(QString::fromStdString((out / name.toStdString()).string()));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
        QVERIFY2(f.readAll() == resources::libraryPictureBmp(name), qPrintable(name));
    }
}

void LibraryArchiveTest::rebuildingDropsEntriesOfAnOlderArchive()
{
    QTemporaryDir dir;
    const fs::path base(dir.path().toStdString());
    const fs::path stale = base / "velho.txt";
    {
        QFile f(QString::fromStdString(stale.string()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("sobra de uma versão anterior");
    }
    const fs::path kor = base / "AgBiblioteca.kor";
    archive::Pack(kor, {stale});
    QCOMPARE(QString::fromStdString(tools::makeLibraryArchive(kor)), QString());
    QStringList listed;
    for (const archive::ZipEntry& e : archive::List(kor))
        listed << QString::fromStdString(e.name);
    QCOMPARE(listed, resources::libraryPictureNames());
    QVERIFY(!fs::exists(base / "AgBiblioteca.kor.new"));
}

void LibraryArchiveTest::unwritableTargetIsReportedAndLeavesNothing()
{
    QTemporaryDir dir;
    const fs::path kor = fs::path(dir.path().toStdString()) / "falta" / "AgBiblioteca.kor";
    const QString error = QString::fromStdString(tools::makeLibraryArchive(kor));
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.contains(QStringLiteral("falta")), qPrintable(error));  // says where
    QVERIFY(!fs::exists(kor));
}

QTEST_MAIN(LibraryArchiveTest)
#include "LibraryArchiveTest.moc"
