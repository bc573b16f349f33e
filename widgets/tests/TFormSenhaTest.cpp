#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "widgets/TFormSenha.h"

namespace {

// Types one character the way a keyboard does; accented letters cannot go through keyClicks.
void typeChar(QWidget* w, QChar c) {
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) typeChar(w, c);
}

// Runs `step` once the dialog's modal loop is running; a second timer closes the dialog if the
// step failed to, so a broken test ends instead of hanging.
void whileModal(QDialog* dialog, std::function<void()> step) {
    QTimer::singleShot(0, dialog, std::move(step));
    QTimer::singleShot(5000, dialog, [dialog] { dialog->reject(); });
}

}  // namespace

class TFormSenhaTest : public QObject {
    Q_OBJECT
private slots:
    void typedTextIsFiltered_data();
    void typedTextIsFiltered();
    void pastedTextIsFilteredToo();
    void showsEveryCharacterAsHash();
    void enterMovesToTheButton();
    void executeEmptiesTheFieldAndReturnsTheText();
    void closingWithoutOkStillReturnsTheText();
    void captionLabelAndWindowKind();
    void promptAlwaysAnswers();
};

void TFormSenhaTest::typedTextIsFiltered_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lower case becomes upper") << "abc1xyz" << "ABC1XYZ";
    QTest::newRow("accented letters too") << "çãoé" << "ÇÃOÉ";
    QTest::newRow("11th character refused") << "abcdefghijk" << "ABCDEFGHIJ";
    // A password written by another copy of the program may hold the buffer's brackets.
    QTest::newRow("brackets and braces kept") << "a[b]c{d}" << "A[B]C{D}";
    QTest::newRow("Windows-1252 signs kept") << "€ª1" << "€ª1";
    QTest::newRow("outside Windows-1252 refused") << "aΩbł" << "AB";
    QTest::newRow("capital outside Windows-1252: letter kept") << "µ" << "µ";
    QTest::newRow("ÿ has a Windows-1252 capital") << "ÿ" << "Ÿ";
}

void TFormSenhaTest::typedTextIsFiltered() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TFormSenha form;
    typeText(form.EditSenha, typed);
    QCOMPARE(form.EditSenha->text(), expected);
}

void TFormSenhaTest::pastedTextIsFilteredToo() {
    TFormSenha form;
    form.EditSenha->insert(QString::fromUtf8("a;c\n\U0001F600d[e]"));
    QCOMPARE(form.EditSenha->text(), QString("A;CD[E]"));
    form.EditSenha->clear();
    form.EditSenha->insert("abcdefghijklm");
    QCOMPARE(form.EditSenha->text(), QString("ABCDEFGHIJ"));
    form.EditSenha->setCursorPosition(3);
    typeChar(form.EditSenha, u'z');   // a full field refuses the key without losing a letter
    QCOMPARE(form.EditSenha->text(), QString("ABCDEFGHIJ"));
}

void TFormSenhaTest::showsEveryCharacterAsHash() {
    TFormSenha form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    typeText(form.EditSenha, "abç");
    QCOMPARE(form.EditSenha->echoMode(), QLineEdit::Password);
    QCOMPARE(form.EditSenha->displayText(), QString("###"));
    QCOMPARE(form.EditSenha->text(), QString("ABÇ"));
}

void TFormSenhaTest::enterMovesToTheButton() {
    // The one field is the last one: Enter there is OK, with what was typed.
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        TFormSenha form;
        QString typed;
        QTimer::singleShot(0, &form, [&] {
            typeText(form.EditSenha, "ab");
            QTest::keyClick(form.EditSenha, enter);
        });
        QTimer::singleShot(2000, &form, [&] { if (form.isVisible()) form.reject(); });
        typed = form.execute();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(typed, QString("AB"));
    }
}

void TFormSenhaTest::executeEmptiesTheFieldAndReturnsTheText() {
    TFormSenha form;
    form.EditSenha->setText("OLD");
    QString seen = "not run";
    bool hadFocus = false;
    whileModal(&form, [&] {
        seen = form.EditSenha->text();
        hadFocus = form.focusWidget() == form.EditSenha;
        typeText(form.EditSenha, "segredo");
        form.ButOK->click();
    });
    QCOMPARE(form.execute(), QString("SEGREDO"));
    QCOMPARE(seen, QString());
    QVERIFY(hadFocus);
}

void TFormSenhaTest::closingWithoutOkStillReturnsTheText() {
    TFormSenha form;
    whileModal(&form, [&] {
        typeText(form.EditSenha, "xy");
        QTest::keyClick(form.EditSenha, Qt::Key_Escape);
    });
    QCOMPARE(form.execute(), QString("XY"));
    whileModal(&form, [&] { form.close(); });
    QCOMPARE(form.execute(), QString());   // emptied again on the second showing
}

void TFormSenhaTest::captionLabelAndWindowKind() {
    TFormSenha form;
    QCOMPARE(form.windowTitle(), QString("Informe a senha do arquivo"));
    form.setCaption("Senha para o Arquivo de Roruza");
    QCOMPARE(form.windowTitle(), QString("Senha para o Arquivo de Roruza"));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(form.EditSenha->maxLength(), 10);

    auto* label = form.findChild<QLabel*>("LbSenha");
    QVERIFY(label);
    QCOMPARE(label->text(), QString("Senha Atual"));
    QCOMPARE(label->buddy(), form.EditSenha);
    QCOMPARE(form.findChild<QPushButton*>("ButOK")->text(), QString("OK"));
    QCOMPARE(form.findChild<QLineEdit*>("EditSenha"), form.EditSenha);
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(form.EditSenha);
    QVERIFY(field);
    QCOMPARE(field->text(QAccessible::Name), QString("Senha Atual"));
}

void TFormSenhaTest::promptAlwaysAnswers() {
    TFormSenhaPrompt prompt;
    TFormSenha* form = prompt.dialog();
    QVERIFY(form);
    QString caption;
    whileModal(form, [&] {
        caption = form->windowTitle();
        typeText(form->EditSenha, "abc");
        form->reject();
    });
    const std::optional<QString> answer = prompt.askPassword("Senha para o Arquivo de Catálogo");
    QVERIFY(answer.has_value());
    QCOMPARE(*answer, QString("ABC"));
    QCOMPARE(caption, QString("Senha para o Arquivo de Catálogo"));

    whileModal(form, [&] {
        caption = form->windowTitle();
        form->ButOK->click();
    });
    const std::optional<QString> empty = prompt.askPassword(QString());
    QVERIFY(empty.has_value());
    QCOMPARE(*empty, QString());
    QCOMPARE(caption, QString("Informe a senha do arquivo"));
}

QTEST_MAIN(TFormSenhaTest)
#include "TFormSenhaTest.moc"
