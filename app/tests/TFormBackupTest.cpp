#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <filesystem>
#include <fstream>

#include "app/TFormBackup.h"
#include "platform/testing/FakePlatform.h"

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

}  // namespace

class TFormBackupTest : public QObject {
    Q_OBJECT

    platform::testing::FakePlatform fakes;
    QTemporaryDir tmp;
    fs::path dir() const { return fs::path(tmp.path().toStdString()); }

    std::unique_ptr<TFormBackup> makeDialog() {
        fakes.clock.moment = *common::encodeDate(2026, 12, 7) + 0.4;
        auto d = std::make_unique<TFormBackup>(fakes.services());
        d->agendaFile = [this] { return dir() / "Agenda.za"; };
        d->catalogFile = [this] { return dir() / "Clientes.zc"; };
        return d;
    }

private slots:
    void init() {
        fakes.messages.clear();
        fs::remove_all(dir() / "destino");
        fs::remove(dir() / "Agenda.za");
        fs::remove(dir() / "Clientes.zc");
    }

    void showingPutsThePathsAndEmptiesTheGauge() {
        auto d = makeDialog();
        d->GaugeBackup->setValue(12);
        d->show();
        QCOMPARE(d->LbNomeAgenda->text(), QString::fromStdString((dir() / "Agenda.za").string()));
        QCOMPARE(d->LbNomeCatalogo->text(), QString::fromStdString((dir() / "Clientes.zc").string()));
        QCOMPARE(d->GaugeBackup->value(), 0);
        QCOMPARE(d->windowTitle(), QStringLiteral("Cópia de segurança"));
    }

    void noFileWarnsAndCopiesNothing() {
        auto d = makeDialog();
        fs::create_directories(dir() / "destino");
        d->show();
        d->setDestination(QString::fromStdString((dir() / "destino").string()));
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
        QCOMPARE(fakes.messages.texts(), QStringList{QStringLiteral("Arquivos não encontrados.")});
        QCOMPARE(fakes.messages.shown[0].kind, platform::MessageKind::Warning);
        QVERIFY(fs::is_empty(dir() / "destino"));
        QVERIFY(!d->TimerDummy.isActive());
    }

    void bothCopiedOneMessageSaysWhereAndTheGaugeRuns() {
        auto d = makeDialog();
        writeFile(dir() / "Agenda.za", "agenda");
        writeFile(dir() / "Clientes.zc", "catálogo");
        fs::create_directories(dir() / "destino");
        d->show();
        // The chooser answers with the destination.
        fakes.files.script = {QString::fromStdString((dir() / "destino").string())};
        QTest::mouseClick(d->ButProcurar, Qt::LeftButton);
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
        QVERIFY(fs::exists(dir() / "destino" / "07122026_Agenda.za"));
        QVERIFY(fs::exists(dir() / "destino" / "07122026_Clientes.zc"));
        QCOMPARE(fakes.messages.shown.size(), std::size_t{1});
        QCOMPARE(fakes.messages.shown[0].kind, platform::MessageKind::Information);
        QVERIFY(fakes.messages.last().contains(QString::fromStdString((dir() / "destino" / "07122026_Agenda.za").string())));
        QVERIFY(fakes.messages.last().contains(QStringLiteral("07122026_Clientes.zc")));
        QTRY_COMPARE(d->GaugeBackup->value(), TFormBackup::kGaugeMax);
        QTRY_VERIFY(!d->TimerDummy.isActive());
    }

    // The folder tree reads (and watches) folders only while the window shows.
    void theFolderTreeLivesOnlyWhileShown() {
        auto d = makeDialog();
        QVERIFY(d->findChildren<QFileSystemModel*>().isEmpty());
        QVERIFY(d->DirectoryTree->model() == nullptr);
        const QString destino = QString::fromStdString((dir() / "destino").string());
        fs::create_directories(dir() / "destino");
        d->setDestination(destino);
        for (int i = 0; i < 2; ++i) {
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d.get()));
            QCOMPARE(d->findChildren<QFileSystemModel*>().size(), 1);
            // Made afresh, it opens at the destination, which the tree taking focus leaves as it is.
            d->DirectoryTree->setFocus();
            auto* model = qobject_cast<QFileSystemModel*>(d->DirectoryTree->model());
            QTRY_COMPARE(model->filePath(d->DirectoryTree->currentIndex()), destino);
            QCOMPARE(d->destination(), destino);
            d->hide();
            QVERIFY(d->findChildren<QFileSystemModel*>().isEmpty());
        }
    }

    // What is typed is looked for in the tree as it is typed, and the text stays as typed.
    void theTreeFollowsATypedDestination() {
        auto d = makeDialog();
        fs::create_directories(dir() / "destino" / "mês de dezembro");
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        const auto current = [&] {
            auto* model = qobject_cast<QFileSystemModel*>(d->DirectoryTree->model());
            return model->filePath(d->DirectoryTree->currentIndex());
        };
        const QString folder = QString::fromStdString((dir() / "destino" / "mês de dezembro").string());
        const QString typed = folder + QStringLiteral("/nova");   // not there yet
        d->Ed_Destino->clear();
        d->Ed_Destino->setFocus();
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, d->Ed_Destino, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(d->Ed_Destino->text(), typed);
        QTRY_COMPARE(current(), folder);
        QCOMPARE(d->Ed_Destino->text(), typed);
        // Another folder typed over it: the tree goes there.
        const QString parent = QString::fromStdString((dir() / "destino").string());
        d->Ed_Destino->selectAll();
        for (const QChar c : parent)
            QTest::sendKeyEvent(QTest::Click, d->Ed_Destino, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTRY_COMPARE(current(), parent);
        QCOMPARE(d->destination(), parent);
    }

    void aFailureIsReportedWithTheFileAndWhy() {
        auto d = makeDialog();
        writeFile(dir() / "Clientes.zc", "catálogo");
        d->show();
        d->setDestination(QString::fromStdString((dir() / "sumiu").string()));
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
        QCOMPARE(fakes.messages.shown.size(), std::size_t{1});
        QCOMPARE(fakes.messages.shown[0].kind, platform::MessageKind::Error);
        QVERIFY(fakes.messages.last().startsWith(QStringLiteral("Não foi possível copiar:")));
        QVERIFY(fakes.messages.last().contains(QString::fromStdString((dir() / "Clientes.zc").string())));
        QVERIFY(fakes.messages.last().contains(QStringLiteral("não existe")));
    }
};

QTEST_MAIN(TFormBackupTest)
#include "TFormBackupTest.moc"
