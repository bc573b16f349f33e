// The "Sincronização" page of "Configurações Gerais", driven through its widgets against a real
// Radicale and a real (or absent) secret service, both set up by SyncAccountTest.py, which runs
// each group of cases in a process of its own: the secret service a process sees is fixed once
// it first asks for it.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

#include "platform/testing/FakePlatform.h"
#include "scheduling/ui/TFormLimpeza.h"
#include "sync/net/CurlTransport.h"
#include "sync/net/ServerCertificate.h"
#include "sync/ui/SyncAccountPage.h"
#include "sync/ui/SyncPassword.h"

using namespace davsync;

namespace {

QString env(const char* name) { return qEnvironmentVariable(name); }
QString iniPath() { return env("SYNC_TEST_INI"); }

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under the program's folder that holds the text.
QStringList filesHolding(const QString& folder, const QByteArray& text) {
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (readAll(f).contains(text)) out << f;
    }
    return out;
}

// The general-settings window with the page added, as the program puts it together.
struct Window {
    platform::testing::FakeMessages messages;
    scheduling::TFormLimpeza dialog{iniPath().toStdString(), &messages};
    SyncAccountPage* page = new SyncAccountPage(iniPath().toStdString(), &messages);

    Window() {
        dialog.addPage(page, QString::fromUtf8(SyncAccountPage::kTitle), [p = page] { p->load(); },
                       [p = page] { return p->save(); });
        dialog.show();
        dialog.PageControl->setCurrentWidget(page);
    }
    void type(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void account(const QString& server, const QString& user, const QString& password) {
        type(page->EdServidor, server);
        type(page->EdUsuario, user);
        type(page->EdSenha, password);
    }
    // Clicks "Procurar" and waits for the outcome; the window keeps handling events meanwhile.
    bool search() {
        QSignalSpy done(page, &SyncAccountPage::searchFinished);
        QTest::mouseClick(page->ButProcurar, Qt::LeftButton);
        return done.wait(30000);
    }
    QStringList urls(QComboBox* combo) const {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i) out << combo->itemData(i).toString();
        return out;
    }
    void choose(QComboBox* combo, const QString& url) { combo->setCurrentIndex(combo->findData(url)); }
};

// Answers the password dialog when it comes up; records each time it did.
struct PasswordAnswerer {
    int asked = 0;
    bool rememberEnabled = true;
    std::function<void(QDialog*)> answer;
    QTimer timer;

    explicit PasswordAnswerer(std::function<void(QDialog*)> how) : answer(std::move(how)) {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != "SyncPasswordDialog" || dialog->property("answered").toBool())
                return;
            dialog->setProperty("answered", true);
            ++asked;
            rememberEnabled = dialog->findChild<QCheckBox*>("CBoxLembrar")->isEnabled();
            answer(dialog);
        });
        timer.start();
    }
};

void typePassword(QDialog* dialog, const QString& password) {
    QTest::keyClicks(dialog->findChild<QLineEdit*>("EdSenha"), password);
    QTest::mouseClick(dialog->findChild<QPushButton*>("Ok"), Qt::LeftButton);
}

SyncSettings settingsNow() { return readSyncSettings(iniPath().toStdString()); }

SyncAccount accountFromSettings(const QString& password) {
    const SyncSettings s = settingsNow();
    SyncAccount a;
    a.url = *parseDavUrl(s.agendaCollection);
    a.user = s.user;
    a.password = password.toStdString();
    a.pinnedCertificate = s.acceptedCertificate;
    return a;
}

}  // namespace

class SyncAccountPageTest : public QObject {
    Q_OBJECT

    const QString origin = env("SYNC_TEST_ORIGIN");
    const QString password = env("SYNC_TEST_PASSWORD");

private slots:
    // An address that cannot carry a password safely, or is no address: told, and nothing written.
    void refusedAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("told");
        QTest::newRow("http to another machine") << "http://agenda.exemplo.com.br/dav/" << "use https";
        QTest::newRow("not an address") << "agenda.exemplo.com.br" << "não é válido";
        QTest::newRow("another scheme") << "ftp://agenda.exemplo.com.br/" << "não é válido";
    }
    void refusedAddresses() {
        QFETCH(QString, address);
        QFETCH(QString, told);
        const QByteArray before = readAll(iniPath());
        Window w;
        w.account(address, "ana", "x");
        QTest::mouseClick(w.page->ButProcurar, Qt::LeftButton);
        QVERIFY(!w.page->searching());
        QCOMPARE(w.messages.shown.size(), std::size_t(1));
        QVERIFY2(w.messages.last().contains(told), qPrintable(w.messages.last()));
        w.dialog.PageControl->setCurrentIndex(0);
        QTest::mouseClick(w.dialog.Ok, Qt::LeftButton);
        QVERIFY(w.dialog.isVisible());  // kept open, on the page that needs fixing
        QCOMPARE(w.dialog.PageControl->currentWidget(), w.page);
        QCOMPARE(w.messages.shown.size(), std::size_t(2));
        QCOMPARE(readAll(iniPath()), before);
    }

    // With a secret service: the lists come from the server, "Ok" writes the choice beside the
    // other sections, and the password goes to the secret service only.
    void searchAndSaveWithSecretService() {
        QVERIFY(secretServiceAvailable());
        const QByteArray before = readAll(iniPath());
        Window w;
        w.account(origin + "/", "ana", password);
        // The click returns while the search runs (the window keeps handling events), and a
        // second and third click meanwhile start nothing.
        QSignalSpy done(w.page, &SyncAccountPage::searchFinished);
        QTest::mouseClick(w.page->ButProcurar, Qt::LeftButton);
        QVERIFY(w.page->searching());
        QVERIFY(!w.page->ButProcurar->isEnabled());
        w.page->ButProcurarClick();
        w.page->ButProcurarClick();
        QVERIFY(done.wait(30000));
        QTest::qWait(300);
        QCOMPARE(done.count(), 1);
        QVERIFY2(w.messages.shown.empty(), qPrintable(w.messages.texts().join('\n')));
        QVERIFY2(w.urls(w.page->ComboAgenda).contains(origin + "/ana/agenda/"),
                 qPrintable(w.urls(w.page->ComboAgenda).join(' ')));
        QVERIFY(!w.urls(w.page->ComboAgenda).contains(origin + "/ana/contatos/"));
        QVERIFY(w.urls(w.page->ComboCatalogo).contains(origin + "/ana/contatos/"));
        QVERIFY(!w.page->searching());
        QVERIFY(w.page->ButProcurar->isEnabled());
        w.choose(w.page->ComboAgenda, origin + "/ana/agenda/");
        w.choose(w.page->ComboCatalogo, origin + "/ana/contatos/");
        w.page->CBoxSincronizar->setFocus();
        QTest::keyClick(w.page->CBoxSincronizar, Qt::Key_Space);
        QTest::mouseClick(w.dialog.Ok, Qt::LeftButton);
        QVERIFY(!w.dialog.isVisible());

        const SyncSettings s = settingsNow();
        QCOMPARE(QString::fromStdString(s.server), origin + "/");
        QCOMPARE(s.user, std::string("ana"));
        QCOMPARE(QString::fromStdString(s.agendaCollection), origin + "/ana/agenda/");
        QCOMPARE(QString::fromStdString(s.catalogCollection), origin + "/ana/contatos/");
        QVERIFY(s.syncOnOpenAndSave);
        const QByteArray after = readAll(iniPath());
        for (const QByteArray& line : before.split('\n'))
            QVERIFY2(after.contains(line), line.constData());  // every other line kept
        QCOMPARE(filesHolding(QFileInfo(iniPath()).path(), password.toUtf8()), QStringList());
        QVERIFY(hasStoredSyncPassword(s));

        // Shown again: what was written, and the password said to be kept, not shown.
        w.dialog.show();
        QCOMPARE(w.page->ComboAgenda->currentData().toString(), origin + "/ana/agenda/");
        QVERIFY(w.page->CBoxSincronizar->isChecked());
        QVERIFY(w.page->EdSenha->text().isEmpty());
        QVERIFY2(w.page->LabelSenha->text().contains("guardada"), qPrintable(w.page->LabelSenha->text()));
    }

    // Another process (the next start of the program) gets the password without asking.
    void storedPasswordIsUsedWithoutAsking() {
        PasswordAnswerer answerer([](QDialog* d) { d->reject(); });
        const auto account = syncAccountFor(CollectionKind::Calendar, iniPath().toStdString(), nullptr);
        QVERIFY(account.has_value());
        QCOMPARE(answerer.asked, 0);
        QCOMPARE(QString::fromStdString(account->password), password);
        QCOMPARE(QString::fromStdString(account->url.text()), origin + "/ana/agenda/");
        QVERIFY(discoverCollections(*account, CollectionKind::Calendar).ok());

        // Asked again on demand (the server refused it), with the stored one still there.
        answerer.answer = [](QDialog* d) { d->reject(); };
        QVERIFY(!syncPassword(settingsNow(), nullptr, true).has_value());
        QCOMPARE(answerer.asked, 1);
        forgetSyncPassword(settingsNow());
        QVERIFY(!hasStoredSyncPassword(settingsNow()));
    }

    void wrongPasswordIsTold() {
        Window w;
        w.account(origin + "/", "ana", "nao e esta");
        const QStringList before = w.urls(w.page->ComboCatalogo);
        QVERIFY(w.search());
        QVERIFY2(w.page->LabelEstado->text().contains("recusou o usuário ou a senha"),
                 qPrintable(w.page->LabelEstado->text()));
        QCOMPARE(w.urls(w.page->ComboCatalogo), before);
    }

    // No secret service: the page says so, the search uses the typed password, nothing keeps
    // it, and each sync asks for it ("Lembrar" cannot be ticked).
    void withoutSecretServiceAskedEachTime() {
        QVERIFY(!secretServiceAvailable());
        Window w;
        QVERIFY2(w.page->LabelSenha->text().contains("pedida a cada"), qPrintable(w.page->LabelSenha->text()));
        w.account(origin, "ana", password);
        QVERIFY(w.search());
        w.choose(w.page->ComboAgenda, origin + "/ana/agenda/");
        w.choose(w.page->ComboCatalogo, QString());
        QTest::mouseClick(w.dialog.Ok, Qt::LeftButton);
        QVERIFY(!w.dialog.isVisible());
        QCOMPARE(filesHolding(QFileInfo(iniPath()).path(), password.toUtf8()), QStringList());

        PasswordAnswerer answerer([this](QDialog* d) { typePassword(d, password); });
        for (int i = 1; i <= 2; ++i) {
            const auto account = syncAccountFor(CollectionKind::Calendar, iniPath().toStdString(), nullptr);
            QVERIFY(account.has_value());
            QCOMPARE(answerer.asked, i);
            QCOMPARE(QString::fromStdString(account->password), password);
        }
        QVERIFY(!answerer.rememberEnabled);
        // The catalog was left unsynced: nothing is asked for it.
        QVERIFY(!syncAccountFor(CollectionKind::AddressBook, iniPath().toStdString(), nullptr).has_value());
        QCOMPARE(answerer.asked, 2);
        answerer.answer = [](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>("Cancelar"), Qt::LeftButton); };
        QVERIFY(!syncAccountFor(CollectionKind::Calendar, iniPath().toStdString(), nullptr).has_value());
        QCOMPARE(filesHolding(QFileInfo(iniPath()).path(), password.toUtf8()), QStringList());
    }

    // A self-signed certificate: refused with what it is, accepted on "Sim", then trusted.
    void certificateAcceptedOnce() {
        Window w;
        w.account(origin + "/", "ana", password);
        w.messages.script = {platform::Answer::No};
        QVERIFY(w.search());
        QCOMPARE(w.messages.shown.size(), std::size_t(1));
        const QString told = w.messages.last();
        for (const QString& part : {QString("não é confiável"), QString("CN=127.0.0.1"), QString("Válido de"),
                                    "SHA-256: " + env("SYNC_TEST_FINGERPRINT")})
            QVERIFY2(told.contains(part), qPrintable(told));
        QVERIFY(w.page->LabelEstado->text().contains("não é confiável"));
        QCOMPARE(w.page->ComboAgenda->count(), 1);

        w.messages.script = {platform::Answer::Yes};
        QSignalSpy done(w.page, &SyncAccountPage::searchFinished);
        QTest::mouseClick(w.page->ButProcurar, Qt::LeftButton);
        QVERIFY(done.wait(30000));
        QCOMPARE(w.messages.shown.size(), std::size_t(2));
        QVERIFY2(w.urls(w.page->ComboAgenda).contains(origin + "/ana/agenda/"), qPrintable(w.page->LabelEstado->text()));
        w.choose(w.page->ComboAgenda, origin + "/ana/agenda/");
        QTest::mouseClick(w.dialog.Ok, Qt::LeftButton);

        const auto pin = parseCertificatePin(settingsNow().acceptedCertificate);
        QVERIFY(pin.has_value());
        QVERIFY(!pin->anyHost);
        QVERIFY(discoverCollections(accountFromSettings(password), CollectionKind::Calendar).ok());
        SyncAccount unpinned = accountFromSettings(password);
        unpinned.pinnedCertificate.clear();
        const auto refused = discoverCollections(unpinned, CollectionKind::Calendar);
        QVERIFY(!refused.ok());
        QVERIFY2(isCertificateError(refused.error()), refused.error().message.c_str());
    }

    // The same key under a certificate of another name: the name is still checked; the user
    // may accept that too.
    void sameKeyOtherNameRefused() {
        const std::string acceptedBefore = settingsNow().acceptedCertificate;
        SyncAccount account = accountFromSettings(password);
        CurlOptions options;
        options.user = account.user;
        options.password = account.password;
        options.pinnedCertificate = account.pinnedCertificate;
        auto reply = CurlTransport(options).send({"OPTIONS", account.url.text(), {}, {}});
        QVERIFY(!reply.ok());
        QVERIFY2(isCertificateError(reply.error()), reply.error().message.c_str());

        Window w;
        w.type(w.page->EdSenha, password);
        w.messages.script = {platform::Answer::Yes};
        QVERIFY(w.search());
        QVERIFY2(w.messages.last().contains("não é do nome 127.0.0.1"), qPrintable(w.messages.last()));
        QTest::mouseClick(w.dialog.Ok, Qt::LeftButton);
        const auto pin = parseCertificatePin(settingsNow().acceptedCertificate);
        QVERIFY(pin && pin->anyHost);
        QCOMPARE(pin->publicKey, parseCertificatePin(acceptedBefore)->publicKey);
        QVERIFY(discoverCollections(accountFromSettings(password), CollectionKind::Calendar).ok());
    }

    // Another certificate (another key) later: refused again, and offered with its own print.
    void newCertificateRefusedAgain() {
        const std::string acceptedBefore = settingsNow().acceptedCertificate;
        const auto refused = discoverCollections(accountFromSettings(password), CollectionKind::Calendar);
        QVERIFY(!refused.ok());
        QVERIFY2(refused.error().message.find("não é o que foi aceito") != std::string::npos,
                 refused.error().message.c_str());

        Window w;
        w.type(w.page->EdSenha, password);
        w.messages.script = {platform::Answer::No};
        QVERIFY(w.search());
        QCOMPARE(w.messages.shown.size(), std::size_t(1));
        QVERIFY2(w.messages.last().contains("SHA-256: " + env("SYNC_TEST_FINGERPRINT")), qPrintable(w.messages.last()));
        QTest::mouseClick(w.dialog.Ok, Qt::LeftButton);
        QCOMPARE(settingsNow().acceptedCertificate, acceptedBefore);

        // A window's sync that met it offers the same question, and "Sim" keeps it at once.
        platform::testing::FakeMessages messages;
        messages.script = {platform::Answer::No};
        QVERIFY(!offerServerCertificate(iniPath().toStdString(), messages));
        QCOMPARE(settingsNow().acceptedCertificate, acceptedBefore);
        messages.script = {platform::Answer::Yes};
        QVERIFY(offerServerCertificate(iniPath().toStdString(), messages));
        QVERIFY(messages.last().contains("SHA-256: " + env("SYNC_TEST_FINGERPRINT")));
        QVERIFY(discoverCollections(accountFromSettings(password), CollectionKind::Calendar).ok());
    }
};

QTEST_MAIN(SyncAccountPageTest)
#include "SyncAccountPageTest.moc"
