#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "agenda/core/RoruzaStorage.h"
#include "common/DateText.h"
#include "sync/net/CurlTransport.h"
#include "sync/ui/SyncRunner.h"

using namespace davsync;

namespace {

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

}  // namespace

class SyncRunnerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_radicale;
    int m_port = 0;
    QString m_agenda;

    SyncAccount account(int port, const char* password = "segredo") const {
        return {*parseDavUrl("http://127.0.0.1:" + std::to_string(port) + "/ana/agenda/"), "ana", password, {}};
    }

private slots:
    void initTestCase() {
        const QString radicale = QStandardPaths::findExecutable("radicale");
        if (radicale.isEmpty()) QSKIP("radicale is not installed");
        m_port = freePort();
        const std::string dir = m_dir.path().toStdString();
        std::ofstream(dir + "/users") << "ana:segredo\n";
        std::ofstream(dir + "/config") << "[server]\nhosts = 127.0.0.1:" << m_port << "\n[auth]\ntype = htpasswd\n"
                                       << "htpasswd_filename = " << dir << "/users\nhtpasswd_encryption = plain\n"
                                       << "[storage]\nfilesystem_folder = " << dir << "/col\n[logging]\nlevel = warning\n";
        m_radicale.start(radicale, {"--config", m_dir.filePath("config")});
        QVERIFY(m_radicale.waitForStarted());
        CurlTransport http({"ana", "segredo", {}});
        bool made = false;
        for (int i = 0; i < 100 && !made; ++i) {
            auto r = http.send({"MKCALENDAR", account(m_port).url.text(), {}, {}});
            made = r.ok() && r->status == 201;
            if (!made) QTest::qWait(100);
        }
        QVERIFY(made);

        agenda::RoruzaDocument doc;
        doc.add({*common::parseDateTime("05/01/2027 10:00:00"), "Dentista", 6});
        m_agenda = m_dir.filePath("casa.za");
        doc.fileName = m_agenda.toStdString();
        QDir().mkpath(m_dir.filePath("scratch"));
        QVERIFY(agenda::saveAgenda(doc, m_dir.filePath("scratch").toStdString(), *common::parseDate("02/01/2027")).ok());
    }

    void cleanupTestCase() {
        m_radicale.terminate();
        m_radicale.waitForFinished();
    }

    void syncsAwayFromTheWindowThread() {
        SyncRunner runner;
        QSignalSpy finished(&runner, &SyncRunner::finished);
        int ticks = 0;
        QTimer clock;
        connect(&clock, &QTimer::timeout, [&] { ++ticks; });
        clock.start(1);
        QVERIFY(runner.start(CollectionKind::Calendar, m_agenda, account(m_port)));
        QVERIFY(runner.running());
        QVERIFY(!runner.start(CollectionKind::Calendar, m_agenda, account(m_port)));  // one at a time
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QVERIFY(ticks > 0);  // the event loop went on while the sync ran
        QVERIFY(!runner.running());
        QVERIFY2(finished[0][0].toBool(), qPrintable(finished[0][1].toStringList().join('\n')));
        QCOMPARE(finished[0][1].toStringList().value(0), "Enviados ao servidor: 1 novos, 0 alterados, 0 excluídos.");

        // Started again, with nothing new on either side.
        QVERIFY(runner.start(CollectionKind::Calendar, m_agenda, account(m_port)));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 30000);
        QCOMPARE(finished[1][1].toStringList().value(0), "Enviados ao servidor: 0 novos, 0 alterados, 0 excluídos.");
    }

    void failuresComeBackAsMessages() {
        struct Case {
            int port;
            const char* password;
            const char* says;
        };
        for (const Case& c : {Case{freePort(), "segredo", "não foi possível conectar"},
                              Case{m_port, "errada", "recusou o usuário ou a senha"}}) {
            SyncRunner runner;
            QSignalSpy finished(&runner, &SyncRunner::finished);
            QVERIFY(runner.start(CollectionKind::Calendar, m_agenda, account(c.port, c.password)));
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
            QVERIFY(!finished[0][0].toBool());
            QVERIFY2(finished[0][1].toStringList().join('\n').contains(QString::fromUtf8(c.says)),
                     qPrintable(finished[0][1].toStringList().join('\n')));
        }
    }

    void aProtectedFileSyncsOnlyWithItsPassword() {
        agenda::RoruzaDocument doc;
        doc.add({*common::parseDateTime("06/01/2027 09:00:00"), "Reunião", 5});
        doc.password = "SEGREDO";
        const QString file = m_dir.filePath("protegida.za");
        doc.fileName = file.toStdString();
        QVERIFY(agenda::saveAgenda(doc, m_dir.filePath("scratch").toStdString(), *common::parseDate("02/01/2027")).ok());
        struct Case {
            const char* filePassword;
            bool ok;
            const char* says;
        };
        // No password known (the catalog before its window loaded it) is told apart from a wrong one.
        for (const Case& c : {Case{"", false, "é protegido por senha: abra-o na sua janela"},
                              Case{"OUTRA", false, "não confere"},
                              Case{"SEGREDO", true, "Enviados ao servidor: 1 novos"}}) {
            SyncRunner runner;
            QSignalSpy finished(&runner, &SyncRunner::finished);
            QVERIFY(runner.start(CollectionKind::Calendar, file, account(m_port), QString::fromUtf8(c.filePassword)));
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
            const QString said = finished[0][1].toStringList().join('\n');
            QCOMPARE(finished[0][0].toBool(), c.ok);
            QVERIFY2(said.contains(QString::fromUtf8(c.says)), qPrintable(said));
        }
    }

    void aRunnerDestroyedMidSyncStopsCleanly() {
        auto* runner = new SyncRunner;
        QVERIFY(runner->start(CollectionKind::Calendar, m_agenda, account(m_port)));
        delete runner;  // cancels and waits; no signal reaches a dead object
        QTest::qWait(50);
    }
};

QTEST_GUILESS_MAIN(SyncRunnerTest)
#include "SyncRunnerTest.moc"
