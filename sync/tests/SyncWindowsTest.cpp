// "Sincronizar" from the agenda and catalog windows, against a real Radicale started here with
// python3-caldav playing the user's phone on the other side.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "agenda/core/RoruzaStorage.h"
#include "agenda/ui/TFormMain.h"
#include "catalog/core/CatalogStorage.h"
#include "catalog/ui/CatalogListModel.h"
#include "catalog/ui/TCatalogList.h"
#include "catalog/ui/TFormCatalogo.h"
#include "common/DateText.h"
#include "platform/testing/FakePlatform.h"
#include "sync/ui/SyncController.h"

using namespace davsync;
using platform::Answer;
using platform::MessageKind;

namespace fs = std::filesystem;

namespace {

constexpr int kBigCollection = 2000;
constexpr int kWait = 60000;

int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    return ntohs(a.sin_port);
}

common::Moment at(int y, int m, int d, int h = 0, int mi = 0) {
    return common::combine(*common::encodeDate(y, m, d), *common::encodeTime(h, mi, 0));
}

// A calendar that another client filled long ago: its members written straight into the
// server's folder before it starts, as many as a first sync must fetch.
void fillCalendarFolder(const fs::path& folder, int count) {
    fs::create_directories(folder);
    std::ofstream(folder / ".Radicale.props") << R"({"C:supported-calendar-component-set": "VEVENT", "tag": "VCALENDAR"})";
    for (int i = 0; i < count; ++i) {
        char start[32];
        std::snprintf(start, sizeof start, "2027%02d%02dT%02d0000", 1 + i % 12, 1 + i % 28, 8 + i % 10);
        std::ofstream(folder / ("item-" + std::to_string(i) + ".ics"), std::ios::binary)
            << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Celular//Celular//EN\r\nBEGIN:VEVENT\r\nUID:grande-" << i
            << "\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:" << start << "\r\nSUMMARY:Item " << i
            << "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    }
}

// The agenda and catalog windows over one private working directory, wired to one controller
// as the program wires them; the account is the test's, its password from a script.
struct Rig {
    QTemporaryDir dir;
    platform::testing::FakePlatform fake;
    agenda::RoruzaDocument agendaDoc;
    catalog::CatalogDocument catalogDoc;
    std::unique_ptr<TFormMain> agenda;
    std::unique_ptr<catalog::TFormCatalogo> catalogo;
    std::unique_ptr<SyncController> sync;
    std::string calendarUrl, bookUrl;
    std::deque<std::string> passwords;   // one taken per account asked; "segredo" when empty
    int accountsAsked = 0, passwordsForgotten = 0, settingsOpened = 0;
    bool onOpenAndSave = false;

    fs::path work() const { return dir.path().toStdString(); }
    QString file(const char* name) const { return dir.filePath(name); }

    Rig(std::string calendar, std::string book) : calendarUrl(std::move(calendar)), bookUrl(std::move(book)) {
        fake.clock.moment = at(2027, 1, 10, 9);
        agenda = std::make_unique<TFormMain>(agendaDoc, fake.services(), work());
        catalogo = std::make_unique<catalog::TFormCatalogo>(catalogDoc, fake.services(), work());
        catalogo->settingsInForce = [this] {
            agenda::Settings s;
            s.catalogo.catalogoDefault = file("contatos.zc").toStdString();
            return s;
        };
        sync = std::make_unique<SyncController>(fake.messages);
        sync->isSetUp = [this](CollectionKind k) {
            return !(k == CollectionKind::Calendar ? calendarUrl : bookUrl).empty();
        };
        sync->accountFor = [this](CollectionKind k) -> std::optional<SyncAccount> {
            ++accountsAsked;
            std::string password = "segredo";
            if (!passwords.empty()) {
                password = passwords.front();
                passwords.pop_front();
            }
            if (password.empty()) return std::nullopt;   // the password question cancelled
            return SyncAccount{*parseDavUrl(k == CollectionKind::Calendar ? calendarUrl : bookUrl), "ana", password, {}};
        };
        sync->forgetPassword = [this](CollectionKind) { ++passwordsForgotten; };
        sync->syncOnOpenAndSave = [this] { return onOpenAndSave; };
        sync->openSettings = [this] { ++settingsOpened; };

        TFormMain& a = *agenda;
        sync->setSide(CollectionKind::Calendar,
                      {"a agenda", "da agenda", [&a] { return a.SalvaParaSincronizar(); },
                       [this] { return QString::fromStdString(agenda::resolvedPath(agendaDoc, work()).string()); },
                       [this] { return QString::fromStdString(agendaDoc.password); },
                       [&a] { return a.RecarregaSeAlterado(); },
                       [&a](const QString& t, bool r) { a.MostraSincronizacao(t, r); }});
        a.onSincronizar = [this] { sync->synchronize(CollectionKind::Calendar); };
        a.onCancelarSincronizacao = [this] { sync->cancel(CollectionKind::Calendar); };
        a.onArquivoAberto = a.onArquivoSalvo = [this] { sync->afterOpenOrSave(CollectionKind::Calendar); };

        catalog::TFormCatalogo& c = *catalogo;
        sync->setSide(CollectionKind::AddressBook,
                      {"o catálogo", "do catálogo", [&c] { return c.SalvaParaSincronizar(); },
                       [this] {
                           // The document's name once the window has named it, as the program has it.
                           if (catalogDoc.fileName.empty()) return file("contatos.zc");
                           return QString::fromStdString(catalog::resolvedPath(catalogDoc, work()).string());
                       },
                       [this] { return QString::fromStdString(catalogDoc.password); },
                       [&c] { return c.RecarregaSeAlterado(); },
                       [&c](const QString& t, bool r) { c.MostraSincronizacao(t, r); }});
        c.onSincronizar = [this] { sync->synchronize(CollectionKind::AddressBook); };
        c.onCancelarSincronizacao = [this] { sync->cancel(CollectionKind::AddressBook); };
        c.onArquivoAberto = c.onArquivoSalvo = [this] { sync->afterOpenOrSave(CollectionKind::AddressBook); };
    }

    // An agenda file on disk, opened with "Abrir" as the user does.
    void openAgenda(std::vector<agenda::Activity> list) {
        agenda::RoruzaDocument other;
        other.activities = std::move(list);
        other.fileName = file("casa.za").toStdString();
        QVERIFY(agenda::saveAgenda(other, work(), at(2027, 1, 2)).ok());
        agenda->show();
        QCoreApplication::processEvents();
        fake.files.script.push_back(file("casa.za"));
        agenda->Menu_Abrir->trigger();
        QCOMPARE(agendaDoc.fileName, file("casa.za").toStdString());
    }

    void click(QAction* a) const { a->trigger(); }
    bool agendaRunning() const { return sync->running(CollectionKind::Calendar); }
    QStringList dayTree() const {
        QStringList out;
        for (QTreeWidgetItemIterator it(agenda->TreeView); *it; ++it)
            if ((*it)->data(0, TFormMain::KindRole).toInt() == TFormMain::ActivityNode) out << (*it)->text(0);
        return out;
    }
};

}  // namespace

class SyncWindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_server;
    QProcess m_radicale;
    QString m_origin;
    int m_port = 0;

    QString calendar(const char* name) const { return m_origin + "/ana/" + name + "/"; }

    // The phone's side: DavPeer.py with python3-caldav.
    QJsonArray peer(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(SYSTEM_PYTHON), QStringList{QStringLiteral(DAV_PEER), "ana", "segredo"} + args);
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            qWarning("peer %s: %s", qPrintable(args.join(' ')), p.readAllStandardError().constData());
            return {};
        }
        return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    }
    QStringList summaries(const QJsonArray& events, const char* key = "summary") const {
        QStringList out;
        for (const auto& e : events) out << e.toObject()[key].toString();
        out.sort();
        return out;
    }
    void mkcol(const QString& url, const char* method, const QByteArray& body = {}) {
        QProcess p;
        QStringList args{"-s", "-o", "/dev/null", "-w", "%{http_code}", "-u", "ana:segredo", "-X", method, url};
        if (!body.isEmpty()) args << "-H" << "Content-Type: application/xml" << "--data-binary" << body;
        p.start("curl", args);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.readAllStandardOutput(), QByteArray("201"));
    }

private slots:
    void initTestCase() {
        const QString radicale = QStandardPaths::findExecutable("radicale");
        if (radicale.isEmpty()) QSKIP("radicale is not installed");
        if (QProcess::execute(SYSTEM_PYTHON, {"-c", "import caldav, requests"}) != 0)
            QSKIP("python3-caldav is not installed");
        m_port = freePort();
        m_origin = QString("http://127.0.0.1:%1").arg(m_port);
        const std::string dir = m_server.path().toStdString();
        std::ofstream(dir + "/users") << "ana:segredo\n";
        std::ofstream(dir + "/config") << "[server]\nhosts = 127.0.0.1:" << m_port << "\n[auth]\ntype = htpasswd\n"
                                       << "htpasswd_filename = " << dir << "/users\nhtpasswd_encryption = plain\n"
                                       << "[storage]\nfilesystem_folder = " << dir << "/col\n[logging]\nlevel = warning\n";
        fillCalendarFolder(fs::path(dir) / "col/collection-root/ana/grande", kBigCollection);
        m_radicale.start(radicale, {"--config", m_server.filePath("config")});
        QVERIFY(m_radicale.waitForStarted());
        for (int i = 0; i < 100; ++i) {
            QProcess p;
            p.start("curl", {"-s", "-o", "/dev/null", "-w", "%{http_code}", "-u", "ana:segredo", "-X", "PROPFIND",
                             "-H", "Depth: 0", m_origin + "/ana/"});
            p.waitForFinished(5000);
            if (p.readAllStandardOutput() == "207") break;
            QTest::qWait(100);
        }
        for (const char* name : {"agenda", "editada", "durante", "senha", "conflito", "salva"}) mkcol(calendar(name), "MKCALENDAR");
        mkcol(calendar("contatos"), "MKCOL",
              R"(<?xml version="1.0"?><d:mkcol xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:carddav"><d:set><d:prop>)"
              R"(<d:resourcetype><d:collection/><c:addressbook/></d:resourcetype></d:prop></d:set></d:mkcol>)");
    }

    void cleanupTestCase() {
        m_radicale.terminate();
        m_radicale.waitForFinished();
    }

    void anEventOfThePhoneArrivesInTheDayTree() {
        peer({"event", calendar("agenda"), "celular-1", "20270110T153000", "Consulta"});
        Rig rig(calendar("agenda").toStdString(), {});
        rig.openAgenda({{at(2027, 1, 10, 8), "Feira", 6}});
        QCOMPARE(rig.dayTree(), QStringList{"Feira"});

        rig.click(rig.agenda->Menu_Sincronizar);
        QVERIFY(rig.agendaRunning());
        QVERIFY(rig.agenda->ButCancelarSincronizacao->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!rig.agendaRunning(), kWait);

        QCOMPARE(rig.dayTree(), (QStringList{"Feira", "Consulta"}));
        QVERIFY(!rig.agenda->ButCancelarSincronizacao->isVisible());
        QVERIFY(!rig.agendaDoc.modified);
        // One message says what went each way.
        QCOMPARE(rig.fake.messages.shown.size(), std::size_t(1));
        const QString told = rig.fake.messages.last();
        QVERIFY2(told.contains("Enviados ao servidor: 1 novos") && told.contains("Recebidos do servidor: 1 novos"),
                 qPrintable(told));
        QCOMPARE(summaries(peer({"events", calendar("agenda")})), (QStringList{"Consulta", "Feira"}));

        // Nothing new on either side: the status line says so, and no message.
        rig.click(rig.agenda->Menu_Sincronizar);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.agendaRunning(), kWait);
        QCOMPARE(rig.fake.messages.shown.size(), std::size_t(1));
        QCOMPARE(rig.agenda->LbSincronizacao->text(), QString("Sincronizado: 0 enviados, 0 recebidos."));

        // A toolbar button's tip in the status line (the mouse still on "Salvar") while the sync
        // tells its end: the line of the sync is never drawn over the tip.
        QStatusBar* bar = rig.agenda->statusBar();
        bar->showMessage(QString::fromUtf8("Salvar arquivo"));
        rig.agenda->MostraSincronizacao(QString::fromUtf8("Sincronizado: 1 enviados, 0 recebidos."), false);
        QCoreApplication::processEvents();
        QVERIFY(rig.agenda->LbSincronizacao->isVisible());
        QVERIFY(rig.agenda->LbSincronizacao->x() > bar->fontMetrics().horizontalAdvance(QString::fromUtf8("Salvar arquivo")));
        bar->clearMessage();
        QCoreApplication::processEvents();
        QVERIFY(rig.agenda->LbTotal->isVisible());
    }

    void anEditSavedWithSyncOnSaveIsOneUpdateOfTheSameItem() {
        Rig rig(calendar("editada").toStdString(), {});
        rig.onOpenAndSave = true;
        rig.openAgenda({{at(2027, 1, 10, 8), "Dentista", 6}});
        // The open is followed by a quiet sync: the activity goes up, and nothing is asked.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.agendaRunning(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(peer({"events", calendar("editada")}).size(), qsizetype(1), kWait);
        const QString uid = peer({"events", calendar("editada")})[0].toObject()["uid"].toString();

        // The text edited in place in the day tree, then "Salvar".
        QTreeWidgetItem* node = nullptr;
        for (QTreeWidgetItemIterator it(rig.agenda->TreeView); *it; ++it)
            if ((*it)->text(0) == "Dentista") node = *it;
        QVERIFY(node);
        rig.agenda->TreeView->setCurrentItem(node);
        rig.agenda->TreeView->editItem(node, 0);
        QCoreApplication::processEvents();
        auto* editor = rig.agenda->TreeView->viewport()->findChild<QLineEdit*>("TreeEditor");
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "Dentista (retorno)");
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(rig.agendaDoc.modified);
        rig.click(rig.agenda->Menu_Salvar);
        QTRY_VERIFY_WITH_TIMEOUT(rig.agendaRunning(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.agendaRunning(), kWait);

        const QJsonArray events = peer({"events", calendar("editada")});
        QCOMPARE(events.size(), qsizetype(1));
        QCOMPARE(events[0].toObject()["uid"].toString(), uid);
        QCOMPARE(events[0].toObject()["summary"].toString(), QString("Dentista (retorno)"));
        QVERIFY2(rig.fake.messages.shown.empty(), qPrintable(rig.fake.messages.texts().join('\n')));
        QCOMPARE(rig.agenda->LbSincronizacao->text(), QString("Sincronizado: 1 enviados, 0 recebidos."));
    }

    void bothSidesChangedTheSameItemAndTheMessageNamesBoth() {
        Rig rig(calendar("conflito").toStdString(), {});
        rig.onOpenAndSave = true;
        rig.openAgenda({{at(2027, 1, 10, 8), "Reunião", 6}});
        QTRY_VERIFY_WITH_TIMEOUT(!rig.agendaRunning(), kWait);
        const QJsonArray first = peer({"events", calendar("conflito")});
        QCOMPARE(first.size(), qsizetype(1));
        peer({"edit", calendar("conflito"), first[0].toObject()["uid"].toString(), "Reunião na sala 2"});

        // Changed here too, and saved: the quiet sync finds both changes.
        rig.agendaDoc.activities[0].Texto = "Reunião adiada";
        rig.agenda->Modificado(true);
        rig.click(rig.agenda->Menu_Salvar);
        QTRY_VERIFY_WITH_TIMEOUT(rig.agendaRunning(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.agendaRunning(), kWait);

        QCOMPARE(rig.fake.messages.shown.size(), std::size_t(1));
        QCOMPARE(rig.fake.messages.shown[0].kind, MessageKind::Warning);
        const QString told = rig.fake.messages.last();
        QVERIFY2(told.contains(QString::fromUtf8("Reunião na sala 2")) && told.contains(QString::fromUtf8("Reunião adiada")),
                 qPrintable(told));
        // Both versions are kept, here and there.
        QCOMPARE(rig.dayTree(), (QStringList{QString::fromUtf8("Reunião adiada"), QString::fromUtf8("Reunião na sala 2")}));
        QCOMPARE(summaries(peer({"events", calendar("conflito")})),
                 (QStringList{QString::fromUtf8("Reunião adiada"), QString::fromUtf8("Reunião na sala 2")}));
    }

    void anEditDuringTheSyncIsKeptBesideTheFile() {
        peer({"event", calendar("durante"), "celular-2", "20270110T170000", "Cinema"});
        Rig rig(calendar("durante").toStdString(), {});
        rig.openAgenda({{at(2027, 1, 10, 8), "Feira", 6}});
        rig.click(rig.agenda->Menu_Sincronizar);
        // Edited while the sync runs; the sync brings the phone's event into the file.
        rig.agendaDoc.activities[0].Texto = "Feira livre";
        rig.agenda->Modificado(true);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.agendaRunning(), kWait);

        QCOMPARE(rig.dayTree(), (QStringList{"Feira", "Cinema"}));
        // The edit is in a copy beside the file, which a message names.
        const QString told = rig.fake.messages.texts().join('\n');
        QStringList copies = QDir(rig.dir.path()).entryList({"casa (alterações não gravadas *.za"});
        QCOMPARE(copies.size(), qsizetype(1));
        QVERIFY2(told.contains(copies[0]), qPrintable(told));
        agenda::RoruzaDocument copy;
        copy.fileName = rig.dir.filePath(copies[0]).toStdString();
        (void)agenda::loadAgenda(copy, rig.work());
        QCOMPARE(copy.activities.at(0).Texto.str(), std::string("Feira livre"));
    }

    void aSaveDuringTheSyncIsFollowedByAnotherOne() {
        peer({"event", calendar("salva"), "celular-3", "20270110T190000", "Jantar"});
        Rig rig(calendar("salva").toStdString(), {});
        rig.openAgenda({{at(2027, 1, 10, 8), "Feira", 6}});
        rig.click(rig.agenda->Menu_Sincronizar);
        // Saved while the sync runs: the sync cannot write what came in over that save, and
        // goes once more from the file as saved, without asking anything.
        rig.agendaDoc.activities[0].Texto = "Feira livre";
        rig.agenda->Modificado(true);
        rig.click(rig.agenda->Menu_Salvar);
        QTRY_VERIFY_WITH_TIMEOUT(rig.agenda->LbSincronizacao->text().startsWith("Sincronizado:"), kWait);

        QCOMPARE(rig.dayTree(), (QStringList{"Feira livre", "Jantar"}));
        QCOMPARE(summaries(peer({"events", calendar("salva")})), (QStringList{"Feira livre", "Jantar"}));
        QCOMPARE(rig.accountsAsked, 1);
        QCOMPARE(rig.fake.messages.shown.size(), std::size_t(1));
        QCOMPARE(rig.fake.messages.shown[0].kind, MessageKind::Information);
        QVERIFY(QDir(rig.dir.path()).entryList({"casa (*"}).isEmpty());
    }

    void aCancelledFirstSyncFinishesLaterWithoutDuplicates() {
        Rig rig(calendar("grande").toStdString(), {});
        rig.openAgenda({});
        int ticks = 0;
        QTimer clock;
        connect(&clock, &QTimer::timeout, [&] { ++ticks; });
        clock.start(10);
        rig.click(rig.agenda->Menu_Sincronizar);
        rig.click(rig.agenda->Menu_Sincronizar);   // a second one while it runs does nothing
        QCOMPARE(rig.accountsAsked, 1);
        // Stopped twice in the middle: by the status line's "Cancelar", then by Esc in the window.
        for (const bool byEsc : {false, true}) {
            if (byEsc) rig.click(rig.agenda->Menu_Sincronizar);
            QTRY_VERIFY_WITH_TIMEOUT(rig.agenda->LbSincronizacao->text().contains("Recebendo"), kWait);
            QVERIFY(ticks > 0);   // the window's event loop goes on meanwhile
            QVERIFY(rig.agenda->ButCancelarSincronizacao->isVisible());
            if (byEsc)
                QTest::keyClick(rig.agenda.get(), Qt::Key_Escape);
            else
                QTest::mouseClick(rig.agenda->ButCancelarSincronizacao, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!rig.agendaRunning(), kWait);
            QCOMPARE(rig.agenda->LbSincronizacao->text(), QString::fromUtf8("Sincronização cancelada."));
            QVERIFY(!rig.agenda->ButCancelarSincronizacao->isVisible());
            ticks = 0;
        }
        QVERIFY2(rig.fake.messages.shown.empty(), qPrintable(rig.fake.messages.texts().join('\n')));
        // The file is whole: it opens, with at most what the first part brought.
        agenda::RoruzaDocument onDisk;
        onDisk.fileName = rig.file("casa.za").toStdString();
        const auto loaded = agenda::loadAgenda(onDisk, rig.work());
        QVERIFY2(loaded.ok(), loaded.ok() ? "" : loaded.error().message.c_str());
        QVERIFY(onDisk.activities.size() < std::size_t(kBigCollection));

        rig.click(rig.agenda->Menu_Sincronizar);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.agendaRunning(), 300000);
        std::set<std::string> texts;
        for (const auto& a : rig.agendaDoc.activities) texts.insert(a.Texto.str());
        QCOMPARE(rig.agendaDoc.activities.size(), std::size_t(kBigCollection));
        QCOMPARE(texts.size(), std::size_t(kBigCollection));
        QCOMPARE(peer({"events", calendar("grande")}).size(), qsizetype(kBigCollection));
    }

    void aRefusedPasswordIsAskedOnceMore() {
        struct Case {
            const char* name;
            std::deque<std::string> passwords;
            int asked;
            bool fails;
        };
        for (const Case& c : {Case{"then right", {"errada", "segredo"}, 2, false},
                              Case{"wrong twice", {"errada", "outra"}, 2, true}}) {
            Rig rig(calendar("senha").toStdString(), {});
            rig.passwords = c.passwords;
            rig.openAgenda({});
            rig.click(rig.agenda->Menu_Sincronizar);
            QTRY_VERIFY_WITH_TIMEOUT(!rig.agendaRunning(), kWait);
            QCOMPARE(rig.accountsAsked, c.asked);
            QCOMPARE(rig.passwordsForgotten, 1);
            const QString told = rig.fake.messages.texts().join('\n');
            QVERIFY2(told.contains("recusou o usuário ou a senha") == c.fails, c.name);
            if (c.fails) QCOMPARE(rig.fake.messages.shown.back().kind, MessageKind::Error);
        }
    }

    void failuresAreToldInPortuguese() {
        // Nothing listens there.
        Rig rig(QString("http://127.0.0.1:%1/ana/agenda/").arg(freePort()).toStdString(), {});
        rig.openAgenda({{at(2027, 1, 10, 8), "Feira", 6}});
        rig.click(rig.agenda->Menu_Sincronizar);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.agendaRunning(), kWait);
        QCOMPARE(rig.fake.messages.shown.size(), std::size_t(1));
        QCOMPARE(rig.fake.messages.shown[0].kind, MessageKind::Error);
        QVERIFY2(rig.fake.messages.last().startsWith("Não foi possível sincronizar a agenda:") &&
                     rig.fake.messages.last().contains("não foi possível conectar"),
                 qPrintable(rig.fake.messages.last()));
        QCOMPARE(rig.dayTree(), QStringList{"Feira"});
    }

    void withoutAnAccountItOffersTheSettings() {
        for (const Answer answer : {Answer::Yes, Answer::No}) {
            Rig rig({}, {});
            rig.openAgenda({});
            rig.fake.messages.script.push_back(answer);
            rig.click(rig.agenda->Menu_Sincronizar);
            QVERIFY(!rig.agendaRunning());
            QCOMPARE(rig.fake.messages.shown.size(), std::size_t(1));
            QCOMPARE(rig.fake.messages.shown[0].kind, MessageKind::Confirmation);
            QVERIFY(rig.fake.messages.last().startsWith("A sincronização da agenda não está configurada."));
            QCOMPARE(rig.settingsOpened, answer == Answer::Yes ? 1 : 0);
            QCOMPARE(rig.accountsAsked, 0);
        }
    }

    void aContactOfThePhoneArrivesInTheList() {
        peer({"card", calendar("contatos"), "maria-1", "Maria Souza"});
        Rig rig({}, calendar("contatos").toStdString());
        rig.catalogo->show();
        QCoreApplication::processEvents();
        rig.click(rig.catalogo->Menu_Sincronizar);
        QVERIFY(rig.sync->running(CollectionKind::AddressBook));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.sync->running(CollectionKind::AddressBook), kWait);
        QStringList names;
        auto* persons = rig.catalogo->ListViewFisica->proxy();
        for (int r = 0; r < persons->rowCount(); ++r) names << persons->index(r, 0).data().toString();
        QCOMPARE(names, QStringList{"Maria Souza"});
        QVERIFY(!rig.catalogDoc.modified);
        QVERIFY2(rig.fake.messages.last().contains("Recebidos do servidor: 1 novos"), qPrintable(rig.fake.messages.last()));
    }
};

QTEST_MAIN(SyncWindowsTest)
#include "SyncWindowsTest.moc"
