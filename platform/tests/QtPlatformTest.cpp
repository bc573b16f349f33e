#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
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

// Runs `look` on the dialog the next call opens, then cancels that dialog.
void whenADialogOpens(std::function<void(QWidget*)> look) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, look] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        poll->stop();
        poll->deleteLater();
        look(dialog);
        // Unless `look` answered it already.
        if (auto* d = qobject_cast<QDialog*>(dialog); d && d->isVisible()) d->reject();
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
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    // The columns Qt fills from the system locale and from an untranslated text read as a
    // Brazilian user expects them, whatever the machine's language.
    void fileListIsPortugueseOnAnotherLocale() {
        // The fault only shows where the system's own locale is another one.
        if (QLocale::system().name() == QStringLiteral("pt_BR")) QSKIP("the system locale is Brazilian already");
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

    // Every kind of question through the real message box: the buttons it shows, and the
    // answer each of them (and Escape) gives back to the window that asked.
    void everyQuestionKindAnswersWithTheButtonPressed_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("press");   // a standard button, or NoButton for Escape
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("icon");
        using B = QMessageBox::StandardButton;
        const int ok = int(MessageButtons::Ok), okCancel = int(MessageButtons::OkCancel),
                  yesNo = int(MessageButtons::YesNo), yesNoCancel = int(MessageButtons::YesNoCancel);
        const int warning = int(MessageKind::Warning), error = int(MessageKind::Error),
                  info = int(MessageKind::Information), question = int(MessageKind::Confirmation);
        QTest::newRow("warning, OK") << warning << ok << int(B::Ok) << int(Answer::Ok) << int(QMessageBox::Warning);
        QTest::newRow("error, OK") << error << ok << int(B::Ok) << int(Answer::Ok) << int(QMessageBox::Critical);
        QTest::newRow("information, Escape") << info << ok << int(B::NoButton) << int(Answer::Ok)
                                             << int(QMessageBox::Information);
        QTest::newRow("OK/Cancel answered OK") << question << okCancel << int(B::Ok) << int(Answer::Ok)
                                               << int(QMessageBox::Question);
        QTest::newRow("OK/Cancel answered Cancel") << question << okCancel << int(B::Cancel) << int(Answer::Cancel)
                                                   << int(QMessageBox::Question);
        QTest::newRow("OK/Cancel, Escape") << question << okCancel << int(B::NoButton) << int(Answer::Cancel)
                                           << int(QMessageBox::Question);
        QTest::newRow("Yes/No answered Yes") << question << yesNo << int(B::Yes) << int(Answer::Yes)
                                             << int(QMessageBox::Question);
        QTest::newRow("Yes/No answered No") << warning << yesNo << int(B::No) << int(Answer::No)
                                            << int(QMessageBox::Warning);
        QTest::newRow("Yes/No, Escape") << question << yesNo << int(B::NoButton) << int(Answer::No)
                                        << int(QMessageBox::Question);
        QTest::newRow("Yes/No/Cancel answered Yes") << question << yesNoCancel << int(B::Yes) << int(Answer::Yes)
                                                    << int(QMessageBox::Question);
        QTest::newRow("Yes/No/Cancel answered No") << question << yesNoCancel << int(B::No) << int(Answer::No)
                                                   << int(QMessageBox::Question);
        QTest::newRow("Yes/No/Cancel answered Cancel") << question << yesNoCancel << int(B::Cancel)
                                                       << int(Answer::Cancel) << int(QMessageBox::Question);
        QTest::newRow("Yes/No/Cancel, Escape") << question << yesNoCancel << int(B::NoButton) << int(Answer::Cancel)
                                               << int(QMessageBox::Question);
    }
    void everyQuestionKindAnswersWithTheButtonPressed() {
        QFETCH(int, kind);
        QFETCH(int, buttons);
        QFETCH(int, press);
        QFETCH(int, answer);
        QFETCH(int, icon);
        QMainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QtPlatform desktop;
        desktop.setFallbackParent(&window);

        const QMap<int, QMessageBox::StandardButtons> offered = {
            {int(MessageButtons::Ok), QMessageBox::Ok},
            {int(MessageButtons::OkCancel), QMessageBox::Ok | QMessageBox::Cancel},
            {int(MessageButtons::YesNo), QMessageBox::Yes | QMessageBox::No},
            {int(MessageButtons::YesNoCancel), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel}};
        QString seenText;
        QMessageBox::StandardButtons seenButtons;
        int seenIcon = -1;
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            seenText = box->text();
            seenButtons = box->standardButtons();
            seenIcon = int(box->icon());
            // Pressed as the user does: a click on the button, or Escape on the box.
            if (press == int(QMessageBox::NoButton)) QTest::keyClick(box, Qt::Key_Escape);
            else QTest::mouseClick(box->button(QMessageBox::StandardButton(press)), Qt::LeftButton);
        });
        poll->start(10);

        const Answer got = desktop.services().messages->show(MessageKind(kind), QStringLiteral("Confirma ?"),
                                                             MessageButtons(buttons));
        QCOMPARE(seenText, QStringLiteral("Confirma ?"));
        QCOMPARE(seenButtons, offered.value(buttons));
        QCOMPARE(seenIcon, icon);
        QCOMPARE(int(got), answer);
    }

    // The font dialog starts on the font it is given, also when that is a name the desktop
    // substitutes ("Comic Sans Ms", the lists' default), and OK on it gives the same font back.
    void fontDialogStartsOnTheFontGiven_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::newRow("a substituted name") << QStringLiteral("Comic Sans Ms") << 10;
        QTest::newRow("a family of its own") << QStringLiteral("DejaVu Sans") << 12;
    }
    void fontDialogStartsOnTheFontGiven() {
        QFETCH(QString, family);
        QFETCH(int, size);
        const QFont given(family, size);
        const QFontInfo resolved(given);
        QtFontChooser chooser;
        QFont shown;
        whenADialogOpens([&](QWidget* d) {
            auto* dialog = qobject_cast<QFontDialog*>(d);
            QVERIFY(dialog);
            shown = dialog->currentFont();
            dialog->accept();
        });
        const auto chosen = chooser.chooseFont(given, QStringLiteral("Fontes"));
        QCOMPARE(shown.family(), resolved.family());
        QCOMPARE(shown.pointSize(), size);
        QVERIFY(!shown.italic());
        QCOMPARE(shown.weight(), QFont::Normal);
        QVERIFY(chosen);
        QCOMPARE(chosen->family(), resolved.family());
        QCOMPARE(chosen->pointSize(), size);
        QVERIFY(!chosen->italic());
        QCOMPARE(chosen->weight(), QFont::Normal);
    }

    // A name typed bare into the open chooser takes the suffix of the files it looks for.
    void openChooserAddsTheDefaultSuffixToATypedName() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("velho.zc")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QtFileChooser chooser;
        whenADialogOpens([&](QWidget* d) {
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("velho"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        const QString chosen = chooser.openFile(QStringLiteral("Abrir"), dir.path(),
                                                QStringLiteral("Arquivos de Catálogo 2 (*.zc)"), QStringLiteral("zc"));
        QCOMPARE(QFileInfo(chosen).fileName(), QStringLiteral("velho.zc"));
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
