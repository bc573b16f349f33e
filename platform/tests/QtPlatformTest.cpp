#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "platform/PortugueseFileDialog.h"
#include "platform/QtPlatform.h"

using namespace platform;

namespace {

// Runs `look` on the dialog the next call opens, then closes that dialog.
void whenADialogOpens(std::function<void(QWidget*)> look) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, look] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        poll->stop();
        poll->deleteLater();
        look(dialog);
        if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
    });
    poll->start(10);
}

QString textAt(const QAbstractItemModel& model, const QModelIndex& parent, const QString& name, int column) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        if (model.index(row, 0, parent).data().toString() == name)
            return model.index(row, column, parent).data().toString();
    }
    return QStringLiteral("<%1 not listed>").arg(name);
}

}  // namespace

class QtPlatformTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // The fault only shows where the system's own locale is another one.
        if (QLocale::system().name() == QStringLiteral("pt_BR")) QSKIP("the system locale is Brazilian already");
    }

    // The columns Qt fills from the system locale and from an untranslated text read as a
    // Brazilian user expects them, whatever the machine's language.
    void fileListIsPortugueseOnAnotherLocale() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Contas")));
        QFile file(dir.filePath(QStringLiteral("Casa.za")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1536, 'x'));
        QVERIFY(file.flush());
        const QDateTime christmasEve(QDate(2026, 12, 24), QTime(14, 54));
        QVERIFY(file.setFileTime(christmasEve, QFileDevice::FileModificationTime));
        file.close();

        QFileDialog dialog(nullptr, QStringLiteral("Abrir"), dir.path());
        makePortuguese(dialog);
        QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
        QAbstractItemModel* shown = dialog.proxyModel();
        QVERIFY(shown);
        auto* files = qobject_cast<QFileSystemModel*>(dialog.proxyModel()->sourceModel());
        QVERIFY(files);
        const QModelIndex folder = dialog.proxyModel()->mapFromSource(files->index(dir.path()));
        QTRY_COMPARE(shown->rowCount(folder), 2);

        QCOMPARE(textAt(*shown, folder, QStringLiteral("Contas"), 2), QStringLiteral("Pasta"));
        QCOMPARE(textAt(*shown, folder, QStringLiteral("Casa.za"), 3), QStringLiteral("24/12/2026 14:54"));
        QCOMPARE(textAt(*shown, folder, QStringLiteral("Casa.za"), 1), QStringLiteral("1,50 KiB"));
        QCOMPARE(textAt(*shown, folder, QStringLiteral("Contas"), 1), QString());
    }

    // A dialog opens over the window that asked for it: a modal dialog first, then the window
    // the user works in, then the agenda window, and never over a hidden window.
    void dialogsOpenOverTheWindowThatAsked() {
        QMainWindow agenda;
        QMainWindow catalog;
        agenda.show();
        catalog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&catalog));

        catalog.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &catalog);
        QCOMPARE(dialogParent(&agenda), &catalog);

        QDialog modal(&catalog);
        modal.setModal(true);
        modal.show();
        QTRY_COMPARE(QApplication::activeModalWidget(), &modal);
        QCOMPARE(dialogParent(&agenda), &modal);
        modal.hide();

        QApplication::setActiveWindow(nullptr);
        QCOMPARE(QApplication::activeWindow(), nullptr);
        QCOMPARE(dialogParent(&agenda), &agenda);
        agenda.hide();
        QCOMPARE(dialogParent(&agenda), nullptr);
    }

    // Through the real services: a message and a file dialog asked from the catalog window
    // while the agenda window is the fallback.
    void theServicesUseTheWindowThatAsked() {
        QMainWindow agenda;
        QMainWindow catalog;
        agenda.show();
        catalog.show();
        catalog.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &catalog);
        QtPlatform desktop;
        desktop.setFallbackParent(&agenda);

        QPointer<QWidget> seen;
        whenADialogOpens([&](QWidget* d) {
            QVERIFY(qobject_cast<QMessageBox*>(d));
            seen = d->parentWidget();
        });
        QCOMPARE(desktop.services().messages->show(MessageKind::Confirmation, QStringLiteral("Confirma ?"),
                                                   MessageButtons::YesNo),
                 Answer::No);
        QCOMPARE(seen.data(), &catalog);

        // The offscreen platform hands activation to the first window when a dialog closes.
        catalog.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &catalog);
        seen = nullptr;
        whenADialogOpens([&](QWidget* d) {
            QVERIFY(qobject_cast<QFileDialog*>(d));
            seen = d->parentWidget();
        });
        QCOMPARE(desktop.services().files->openFile(QStringLiteral("Abrir"), QDir::tempPath(), QString()), QString());
        QCOMPARE(seen.data(), &catalog);
    }
};

QTEST_MAIN(QtPlatformTest)
#include "QtPlatformTest.moc"
