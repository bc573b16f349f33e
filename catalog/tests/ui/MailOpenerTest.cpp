// The mail command through the real desktop opener: a stand-in mail program registered for
// "mailto" in a private XDG environment receives the URI exactly as the window builds it.
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "catalog/core/MailTo.h"
#include "platform/QtPlatform.h"

class MailOpenerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void mailProgramReceivesBothAddresses();

private:
    QTemporaryDir m_dir;
    QString m_received;
};

void MailOpenerTest::initTestCase() {
    if (QStandardPaths::findExecutable("xdg-open").isEmpty()) QSKIP("xdg-open is not installed");
    QVERIFY(m_dir.isValid());
    const QString root = m_dir.path();
    m_received = root + "/received.txt";
    QDir().mkpath(root + "/data/applications");
    QDir().mkpath(root + "/config");
    const QString handler = root + "/mail-handler.sh";
    {
        QFile f(handler);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.part' && mv '%1.part' '%1'\n")
                    .arg(m_received).toUtf8());
    }
    QFile::setPermissions(handler, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    {
        QFile f(root + "/data/applications/almanaquia-test-mail.desktop");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Correio de teste\nExec=%1 %u\n"
                               "MimeType=x-scheme-handler/mailto;\nNoDisplay=true\n").arg(handler).toUtf8());
    }
    {
        QFile f(root + "/config/mimeapps.list");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Default Applications]\nx-scheme-handler/mailto=almanaquia-test-mail.desktop\n");
    }
    // Only this environment decides which program handles the scheme.
    qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
    qputenv("XDG_DATA_DIRS", (root + "/data").toUtf8());
    qputenv("XDG_CONFIG_DIRS", (root + "/config").toUtf8());
    for (const char* v : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "BROWSER"})
        qunsetenv(v);
}

void MailOpenerTest::mailProgramReceivesBothAddresses() {
    const std::string uri = catalog::mailtoUri("ana@exemplo.com.br", "josé.lima@trabalho.com");
    platform::QtUrlOpener opener;
    if (!opener.openUrl(QString::fromStdString(uri)))
        QSKIP("this platform has no desktop opener (no xdg-open through Qt's services)");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_received), 15000);
    QFile f(m_received);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("mailto:ana@exemplo.com.br,jos%C3%A9.lima@trabalho.com"));
}

QTEST_MAIN(MailOpenerTest)
#include "MailOpenerTest.moc"
