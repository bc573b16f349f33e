#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "widgets/TFormTrocaSenha.h"
#include "platform/testing/FakePlatform.h"

using platform::testing::FakeMessages;

namespace {

const QString kMismatch = QString::fromUtf8(
    "Sua NovaSenha não confere. Preencha os campos: Nova senha e Confirma Nova Senha com valor "
    "idênticos para alterá-la.");

void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Runs `step` once the dialog's modal loop is running; a second timer closes the dialog if the
// step failed to, so a broken test ends instead of hanging.
void whileModal(QDialog* dialog, std::function<void()> step) {
    QTimer::singleShot(0, dialog, std::move(step));
    QTimer::singleShot(5000, dialog, [dialog] { dialog->reject(); });
}

}  // namespace

class TFormTrocaSenhaTest : public QObject {
    Q_OBJECT
private slots:
    void bothFieldsFilterWhatIsTyped_data();
    void bothFieldsFilterWhatIsTyped();
    void matchingFieldsGiveTheNewPassword_data();
    void matchingFieldsGiveTheNewPassword();
    void mismatchWarnsAndKeepsTheDialogOpen();
    void cancelGivesNoPassword_data();
    void cancelGivesNoPassword();
    void eachShowingStartsEmpty();
    void enterMovesThroughTheFields();
    void captionLabelsAndWindowKind();

private:
    FakeMessages m_messages;
};

void TFormTrocaSenhaTest::bothFieldsFilterWhatIsTyped_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    for (const char* field : {"EditNovaSenha", "EditConfNovaSenha"}) {
        const QByteArray f(field);
        QTest::newRow(f + ": upper case") << QString(field) << "abç" << "ABÇ";
        QTest::newRow(f + ": at most 10") << QString(field) << "12345678901" << "1234567890";
        // ";" would end the password early when the file is read back; brackets read back whole.
        QTest::newRow(f + ": semicolon refused") << QString(field) << "a;b[c]{d}" << "AB[C]{D}";
        QTest::newRow(f + ": outside Windows-1252") << QString(field) << "aΩ" << "A";
    }
}

void TFormTrocaSenhaTest::bothFieldsFilterWhatIsTyped() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TFormTrocaSenha form(&m_messages);
    auto* edit = form.findChild<QLineEdit*>(field);
    QVERIFY(edit);
    typeText(edit, typed);
    QCOMPARE(edit->text(), expected);
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
}

void TFormTrocaSenhaTest::matchingFieldsGiveTheNewPassword_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("new password") << "nova1" << "NOVA1";
    QTest::newRow("both empty removes the protection") << "" << "";
}

void TFormTrocaSenhaTest::matchingFieldsGiveTheNewPassword() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    m_messages.clear();
    TFormTrocaSenha form(&m_messages);
    whileModal(&form, [&] {
        typeText(form.EditNovaSenha, typed);
        typeText(form.EditConfNovaSenha, typed);
        form.ButOK->click();
    });
    QVERIFY(form.execute());
    QCOMPARE(form.result(), expected);
    QVERIFY(m_messages.shown.empty());
}

void TFormTrocaSenhaTest::mismatchWarnsAndKeepsTheDialogOpen() {
    m_messages.clear();
    TFormTrocaSenha form(&m_messages);
    bool stayedOpen = false;
    bool focusBack = false;
    whileModal(&form, [&] {
        typeText(form.EditNovaSenha, "abc");
        typeText(form.EditConfNovaSenha, "abd");
        form.EditConfNovaSenha->setFocus();
        form.ButOK->click();
        stayedOpen = form.isVisible();
        focusBack = form.focusWidget() == form.EditNovaSenha;
        form.EditConfNovaSenha->clear();
        typeText(form.EditConfNovaSenha, "abc");
        form.ButOK->click();
    });
    QVERIFY(form.execute());
    QVERIFY(stayedOpen);
    QVERIFY(focusBack);
    QCOMPARE(form.result(), QString("ABC"));
    QCOMPARE(m_messages.shown.size(), size_t{1});
    QCOMPARE(m_messages.shown[0].text, kMismatch);
    QCOMPARE(m_messages.shown[0].kind, platform::MessageKind::Information);
    QCOMPARE(m_messages.shown[0].buttons, platform::MessageButtons::Ok);
}

void TFormTrocaSenhaTest::cancelGivesNoPassword_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancela") << "button";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("title bar close") << "close";
}

void TFormTrocaSenhaTest::cancelGivesNoPassword() {
    QFETCH(QString, how);
    m_messages.clear();
    TFormTrocaSenha form(&m_messages);
    whileModal(&form, [&] {
        typeText(form.EditNovaSenha, "abc");
        typeText(form.EditConfNovaSenha, "abc");
        if (how == "button") form.ButCancela->click();
        else if (how == "escape") QTest::keyClick(form.EditConfNovaSenha, Qt::Key_Escape);
        else form.close();
    });
    QVERIFY(!form.execute());
    QCOMPARE(form.result(), QString());
    QVERIFY(m_messages.shown.empty());
}

void TFormTrocaSenhaTest::eachShowingStartsEmpty() {
    TFormTrocaSenha form(&m_messages);
    whileModal(&form, [&] {
        typeText(form.EditNovaSenha, "um");
        typeText(form.EditConfNovaSenha, "um");
        form.ButOK->click();
    });
    QVERIFY(form.execute());
    QCOMPARE(form.result(), QString("UM"));

    QString nova = "not run", conf = "not run", resultSeen = "not run";
    bool focusFirst = false;
    whileModal(&form, [&] {
        nova = form.EditNovaSenha->text();
        conf = form.EditConfNovaSenha->text();
        resultSeen = form.result();
        focusFirst = form.focusWidget() == form.EditNovaSenha;
        form.ButCancela->click();
    });
    QVERIFY(!form.execute());
    QCOMPARE(nova, QString());
    QCOMPARE(conf, QString());
    QCOMPARE(resultSeen, QString());
    QVERIFY(focusFirst);
}

void TFormTrocaSenhaTest::enterMovesThroughTheFields() {
    m_messages.clear();
    TFormTrocaSenha form(&m_messages);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.EditNovaSenha->setFocus();
    typeText(form.EditNovaSenha, "a");
    QTest::keyClick(form.EditNovaSenha, Qt::Key_Return);
    QCOMPARE(form.focusWidget(), form.EditConfNovaSenha);
    QVERIFY(m_messages.shown.empty());   // nothing was submitted from the first field
    // The last field: Enter is OK, which here tells that the two differ and goes back.
    typeText(form.EditConfNovaSenha, "b");
    QTest::keyClick(form.EditConfNovaSenha, Qt::Key_Enter);
    QCOMPARE(int(m_messages.shown.size()), 1);
    QVERIFY(form.isVisible());
    QCOMPARE(form.focusWidget(), form.EditNovaSenha);
    QCOMPARE(form.EditNovaSenha->text(), QString("A"));
    QCOMPARE(form.EditConfNovaSenha->text(), QString("B"));
    // Equal: Enter in the last field confirms.
    form.EditConfNovaSenha->clear();
    typeText(form.EditConfNovaSenha, "a");
    QTest::keyClick(form.EditConfNovaSenha, Qt::Key_Return);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.QDialog::result(), int(QDialog::Accepted));
}

void TFormTrocaSenhaTest::captionLabelsAndWindowKind() {
    TFormTrocaSenha form(&m_messages);
    QCOMPARE(form.windowTitle(), QString("Proteger/Trocar de Senha ..."));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    const QList<QLabel*> labels = form.findChildren<QLabel*>();
    QLabel* nova = nullptr;
    QLabel* conf = nullptr;
    for (QLabel* l : labels) {
        if (l->text() == "Nova Senha") nova = l;
        if (l->text() == "Confirma Nova Senha") conf = l;
    }
    QVERIFY(nova && conf);
    QCOMPARE(nova->buddy(), form.EditNovaSenha);
    QCOMPARE(conf->buddy(), form.EditConfNovaSenha);
    QCOMPARE(form.findChild<QPushButton*>("ButOK")->text(), QString("OK"));
    QCOMPARE(form.findChild<QPushButton*>("ButCancela")->text(), QString("Cancela"));
}

QTEST_MAIN(TFormTrocaSenhaTest)
#include "TFormTrocaSenhaTest.moc"
