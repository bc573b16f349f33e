#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolTip>
#include <QtTest>

#include "CatalogTestFixture.h"
#include "widgets/KeyFilter.h"
#include "catalog/ui/CatalogText.h"

using namespace fixture;
using namespace catalog;
using platform::MessageKind;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Sends a text key by key, accented letters included.
void typeInto(QWidget* w, const QString& text) {
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

struct Window {
    Harness h;
    TFormCatalogo* w = nullptr;
    TFormInsCatalogo* ins = nullptr;
    std::function<void(TFormInsCatalogo&)> whileOpen;   // what the user does in the entry window

    explicit Window(bool withSettings = true, const std::string& ini = "CIDADE=Canoas\r\nUF=SC\r\n") {
        if (withSettings) h.writeIni(ini);
        w = &h.show();
        ins = w->formInsCatalogo();
        w->execInsDialog = [this](TFormInsCatalogo& d) {
            d.show();
            // Focus and the notes beside a field follow the active window, as on a desktop.
            QVERIFY(QTest::qWaitForWindowActive(&d));
            if (whileOpen) whileOpen(d);
            if (d.isVisible()) d.reject();
        };
    }
    void add(std::vector<CatalogEntry> entries) {
        for (auto& e : entries) w->document().add(std::move(e));
        w->ExibeDados();
    }
};

}  // namespace

class TFormInsCatalogoTest : public QObject {
    Q_OBJECT
private slots:
    void okOnAClearedWindowStoresTheDefaultsOnlyWithASettingsFile();
    void aplicarStoresEachTimeAndTheListsFollowOnClose();
    void alterarWithoutSelectionInsertsAPersonWhateverTheTab();
    void alterarStepsThroughTheDocumentAndMovesAChangedKind();
    void allFieldsRoundTripThroughTheWindow();
    void anUnsaidSexStaysUnsaidUntilChosen();
    void masksStoreWhatWasTyped();
    void tabWalksTheAddressRowByRow();
    void checkButtons_data();
    void checkButtons();
    void refusedCharactersNeverGetIn();
    void pastesComeInWithoutRefusedCharacters_data();
    void pastesComeInWithoutRefusedCharacters();
    void kindFollowsTheAccessibilityToggle();
    void cnpjTakesOnlyLettersAToZAndDigits();
    void upperCaseFollowsTheSetting();
};

void TFormInsCatalogoTest::okOnAClearedWindowStoresTheDefaultsOnlyWithASettingsFile() {
    for (const bool settings : {true, false}) {
        Window t(settings);
        t.whileOpen = [&](TFormInsCatalogo& d) {
            QCOMPARE(d.windowTitle(), u("Cadastramento ..."));
            QCOMPARE(d.P.EdCid->text(), settings ? u("Canoas") : QString());
            QCOMPARE(d.S.ComboUF->currentText(), settings ? u("SC") : QString());
            QVERIFY(!d.ButProximo->isVisible());
            d.ButOK->click();
        };
        t.w->Menu_Inserir->trigger();
        QCOMPARE(t.w->document().count(), std::size_t(settings ? 1 : 0));
        QVERIFY(t.w->document().modified);   // set whatever was stored
        if (!settings) continue;
        const CatalogEntry& e = t.w->document().entries[0];
        QCOMPARE(e[FisicaJuridica], std::string("1"));
        QCOMPARE(e[Sexo], std::string("0"));
        QCOMPARE(e[ResidCom_P], std::string("0"));
        QCOMPARE(e[ResidCom_S], std::string("0"));
        QCOMPARE(e[Cidade_S], std::string("Canoas"));
        QCOMPARE(e[DtCadastro], std::string("15/06/2026"));
        QCOMPARE(Harness::column(t.w->ListViewFisica, Cidade_P), QStringList{"Canoas"});
    }
}

void TFormInsCatalogoTest::aplicarStoresEachTimeAndTheListsFollowOnClose() {
    Window t(false);
    int rowsWhileOpen = -1;
    t.whileOpen = [&](TFormInsCatalogo& d) {
        d.ButAplicar->click();   // an entirely empty window
        d.EditNomeRz->setText("BETO");
        d.ButAplicar->click();
        QVERIFY(d.EditNomeRz->text().isEmpty());
        rowsWhileOpen = t.w->ListViewFisica->details()->model()->rowCount();
        d.ButCancela->click();
    };
    t.w->Menu_Inserir->trigger();
    QCOMPARE(rowsWhileOpen, 0);
    QCOMPARE(t.w->document().count(), std::size_t(2));
    QCOMPARE(Harness::column(t.w->ListViewFisica, 0), QStringList({"", "BETO"}));
}

void TFormInsCatalogoTest::alterarWithoutSelectionInsertsAPersonWhateverTheTab() {
    Window t;
    t.add({company("ACME")});
    t.w->PageControl->setCurrentIndex(1);
    // "Novo Contato" takes the tab in front.
    t.whileOpen = [&](TFormInsCatalogo& d) { QVERIFY(d.RBJuridica->isChecked()); };
    t.w->Menu_Inserir->trigger();
    t.whileOpen = [&](TFormInsCatalogo& d) {
        QCOMPARE(d.windowTitle(), u("Cadastramento ..."));
        QVERIFY(d.RBFisica->isChecked());
        QCOMPARE(d.Paineis->currentWidget(), d.PanelFisica);
        QVERIFY(d.EditNomeRz->text().isEmpty());
    };
    t.w->Menu_Alterar->trigger();
}

void TFormInsCatalogoTest::alterarStepsThroughTheDocumentAndMovesAChangedKind() {
    Window t;
    t.add({person("ANA"), company("ACME"), person("BETO", "1")});
    t.w->ListViewFisica->selectEntry(2);
    t.whileOpen = [&](TFormInsCatalogo& d) {
        QCOMPARE(d.windowTitle(), u("Alteração ..."));
        QCOMPARE(d.LbContador->text(), u("2"));
        QCOMPARE(d.EditNomeRz->text(), u("BETO"));
        QVERIFY(d.RBMasculino->isChecked());
        d.ButProximo->click();   // past the last: the first
        QCOMPARE(d.LbContador->text(), u("0"));
        QCOMPARE(d.EditNomeRz->text(), u("ANA"));
        d.ButAnterior->click();  // before the first: the last
        QCOMPARE(d.EditNomeRz->text(), u("BETO"));
        d.ButAnterior->click();
        QCOMPARE(d.EditNomeRz->text(), u("ACME"));
        QVERIFY(d.RBJuridica->isChecked());
        // Stepping stores nothing; OK stores the entry shown, here a company becoming a person.
        d.RBFisica->click();
        d.EditNomeRz->setText("ACME AGORA PESSOA");
        d.ButOK->click();
    };
    t.w->Menu_Alterar->trigger();
    QCOMPARE(t.w->document().count(), std::size_t(3));
    QCOMPARE(t.w->document().entries[1][Nome], std::string("ACME AGORA PESSOA"));
    QCOMPARE(t.w->document().entries[2][Nome], std::string("BETO"));
    QCOMPARE(Harness::column(t.w->ListViewFisica, 0), QStringList({"ACME AGORA PESSOA", "ANA", "BETO"}));
    QCOMPARE(t.w->ListViewJuridica->details()->model()->rowCount(), 0);
}

void TFormInsCatalogoTest::allFieldsRoundTripThroughTheWindow() {
    Window t;
    CatalogEntry e;
    for (std::size_t i = 0; i < kFieldCount; ++i) e.fields[i] = "v" + std::to_string(i);
    e[FisicaJuridica] = "0";
    e[Sexo] = "1";   // a company keeps its sex value, though the panel is hidden
    e[CPF] = "12345678909";
    e[CGC] = "12ABC34501DE35";
    e[ResidCom_P] = "0";
    e[ResidCom_S] = "1";
    e[UF_P] = "RS";
    e[UF_S] = "SC";
    e[Prefixo_P] = "Praça";
    e[Obs] = "Observação";
    e[DtCadastro] = "31/12/1999";
    t.add({e});
    t.w->PageControl->setCurrentIndex(1);
    t.w->ListViewJuridica->selectEntry(0);
    t.whileOpen = [&](TFormInsCatalogo& d) {
        QCOMPARE(d.EdCGC->displayText(), u("12.ABC.345/01DE-35"));
        QCOMPARE(d.EdCPF->displayText(), u("123.456.789-09"));
        d.ButOK->click();
    };
    t.w->Menu_Alterar->trigger();
    for (std::size_t i = 0; i < kFieldCount; ++i)
        QVERIFY2(t.w->document().entries[0].fields[i] == e.fields[i], (std::to_string(i) + ": " + t.w->document().entries[0].fields[i]).c_str());

    // An unreadable date shows, and stores, today.
    t.w->document().entries[0][DtCadastro] = "31/02/2001";
    t.w->ListViewJuridica->selectEntry(0);
    t.whileOpen = [&](TFormInsCatalogo& d) {
        QCOMPARE(d.DateTimePicker->date(), QDate(2026, 6, 15));
        d.ButOK->click();
    };
    t.w->Menu_Alterar->trigger();
    QCOMPARE(t.w->document().entries[0][DtCadastro], std::string("15/06/2026"));
}

// Imported contacts may not say the sex: the window ticks neither, an OK keeps it unsaid, the
// list shows a person of neither kind, and a choice is stored as usual.
void TFormInsCatalogoTest::anUnsaidSexStaysUnsaidUntilChosen() {
    Window t;
    t.add({person("ANA", ""), person("BETO", "1")});
    const QAbstractItemModel* list = t.w->ListViewFisica->details()->model();
    const auto iconOf = [&](int row) { return qvariant_cast<QIcon>(list->index(row, 0).data(Qt::DecorationRole)).cacheKey(); };
    QVERIFY(iconOf(0) != iconOf(1));
    t.w->ListViewFisica->selectEntry(0);
    t.whileOpen = [&](TFormInsCatalogo& d) {
        QVERIFY(!d.RBFeminino->isChecked());
        QVERIFY(!d.RBMasculino->isChecked());
        d.ButOK->click();
    };
    t.w->Menu_Alterar->trigger();
    QCOMPARE(t.w->document().entries[0][Sexo], std::string());
    t.w->ListViewFisica->selectEntry(0);
    t.whileOpen = [&](TFormInsCatalogo& d) {
        d.RBFeminino->click();
        QVERIFY(!d.RBMasculino->isChecked());
        d.RBMasculino->click();
        QVERIFY(!d.RBFeminino->isChecked());   // the pair is exclusive again once one is chosen
        d.ButOK->click();
    };
    t.w->Menu_Alterar->trigger();
    QCOMPARE(t.w->document().entries[0][Sexo], std::string("1"));
}

void TFormInsCatalogoTest::masksStoreWhatWasTyped() {
    Window t(false);
    t.whileOpen = [&](TFormInsCatalogo& d) {
        d.EdCPF->setFocus();
        d.EdCPF->home(false);
        QTest::keyClicks(d.EdCPF, "12345");
        d.RBJuridica->click();
        d.EdCGC->setFocus();
        d.EdCGC->home(false);
        QTest::keyClicks(d.EdCGC, "12abc345");
        d.ButOK->click();
    };
    t.w->Menu_Inserir->trigger();
    QCOMPARE(t.w->document().count(), std::size_t(1));
    QCOMPARE(t.w->document().entries[0][CPF], std::string("12345"));
    QCOMPARE(t.w->document().entries[0][CGC], std::string("12ABC345"));

    // A gap inside the mask is kept as a blank and comes back as a gap.
    QLineEdit edit;
    edit.setInputMask("000.000.000-00;_");
    TFormInsCatalogo::setMaskedValue(&edit, "123 56");
    QCOMPARE(edit.displayText(), u("123._56.___-__"));
    QCOMPARE(TFormInsCatalogo::maskedValue(&edit), u("123 56"));
}

void TFormInsCatalogoTest::tabWalksTheAddressRowByRow() {
    Window t(false);
    QStringList walked;
    t.whileOpen = [&](TFormInsCatalogo& d) {
        // The stops Tab makes, in the order of the focus chain.
        QWidget* w = d.P.EDBairro;
        while (walked.size() < 7) {
            const bool stop = w->isVisibleTo(&d) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
                              w->focusProxy() == nullptr;
            if (stop) walked << w->objectName();
            w = w->nextInFocusChain();
        }
    };
    t.w->Menu_Inserir->trigger();
    QCOMPARE(walked, QStringList({"P_EDBairro", "P_EdCEP", "P_EdCid", "P_ComboUF", "P_EdFone1", "P_EdFone2",
                                  "P_EdEMAIL"}));
}

void TFormInsCatalogoTest::checkButtons_data() {
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("empty fields: nothing") << "" << "" << QStringList{};
    QTest::newRow("worked examples") << "12345678909" << "11222333000181"
                                     << QStringList{u("CPF válido!!!"), u("CGC/CNPJ válido!!!")};
    QTest::newRow("wrong digits") << "12345678900" << "11222333000182"
                                  << QStringList{u("CPF inválido!!!"), u("CGC/CNPJ inválido!!!")};
    QTest::newRow("part of the mask") << "12345" << "112223" << QStringList{u("CPF inválido!!!"), u("CGC/CNPJ inválido!!!")};
    QTest::newRow("alphanumeric CNPJ") << "" << "12ABC34501DE35" << QStringList{u("CGC/CNPJ válido!!!")};
}

void TFormInsCatalogoTest::checkButtons() {
    QFETCH(QString, cpf);
    QFETCH(QString, cnpj);
    QFETCH(QStringList, messages);
    Window t(false);
    t.whileOpen = [&](TFormInsCatalogo& d) {
        TFormInsCatalogo::setMaskedValue(d.EdCPF, cpf);
        TFormInsCatalogo::setMaskedValue(d.EdCGC, cnpj);
        d.ButVerificaCPF->click();
        d.ButVerificaCGC->click();
    };
    t.w->Menu_Inserir->trigger();
    QCOMPARE(t.h.fake.messages.texts(), messages);
    for (const auto& m : t.h.fake.messages.shown)
        QCOMPARE(m.kind, m.text.contains(u("inválido")) ? MessageKind::Warning : MessageKind::Information);
}

void TFormInsCatalogoTest::refusedCharactersNeverGetIn() {
    Window t(false);
    t.whileOpen = [&](TFormInsCatalogo& d) {
        d.EditNomeRz->setFocus();
        QTest::keyClicks(d.EditNomeRz, "A{B}C[D]E;F|G");
        QCOMPARE(d.EditNomeRz->text(), u("ABCDEFG"));
        typeInto(d.EditNomeRz, u("Ç"));
        QCOMPARE(d.EditNomeRz->text(), u("ABCDEFGÇ"));
        // A paste from the field's context menu goes through the same rule.
        QApplication::clipboard()->setText(u("x|y;z"));
        d.P.EdEnder->setFocus();
        d.P.EdEnder->paste();
        QCOMPARE(d.P.EdEnder->text(), u("xyz"));
        // The notes keep their lines, joined with nothing between them, and refuse the rest;
        // typing says nothing.
        d.PageControl->setCurrentIndex(2);
        // The offscreen platform hands activation back to the first window when a note closes.
        d.activateWindow();
        QTRY_VERIFY(d.isActiveWindow());
        d.Memo->setFocus();
        QTest::keyClicks(d.Memo, "um;|");
        QTest::keyClick(d.Memo, Qt::Key_Return);
        QVERIFY(!QToolTip::isVisible());
        QApplication::clipboard()->setText(u("dois|\ntrês"));
        d.Memo->paste();
        QCOMPARE(d.Memo->joinedText(), u("umdoistrês"));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), u(kCharactersRemovedNotice));
        d.ButOK->click();
    };
    t.w->Menu_Inserir->trigger();
    QCOMPARE(t.w->document().entries.at(0)[Obs], std::string("umdoistrês"));
    QVERIFY(!isAcceptedFieldText(u("a\tb")));
    QVERIFY(!isAcceptedFieldText(u("\u4E2D")));
    QVERIFY(isAcceptedFieldText(u("Açaí € 10")));
}

void TFormInsCatalogoTest::pastesComeInWithoutRefusedCharacters_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");   // typed first, the paste goes at the end
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("told");
    QTest::newRow("bar") << "P_EdEnder" << "" << "x|y" << "xy" << true;
    QTest::newRow("braces, brackets, semicolon") << "EdDeOnde" << "a" << "{b}[c];d" << "abcd" << true;
    QTest::newRow("line breaks of another program") << "P_EdCid" << "" << "Porto\r\nAlegre\n" << "PortoAlegre"
                                                    << true;
    QTest::newRow("what Windows-1252 cannot hold") << "EDContato1" << "" << u("Zoë Ω 中") << u("Zoë  ") << true;
    QTest::newRow("an editable list's field") << "P_ComboRua" << "" << "Av.;" << "Av." << true;
    QTest::newRow("a clean text says nothing") << "P_EdEnder" << "Rua " << u("São João, 10") << u("Rua São João, 10")
                                               << false;
}

// A paste into a one-line field takes what the field can hold and says, once, what it left out.
void TFormInsCatalogoTest::pastesComeInWithoutRefusedCharacters() {
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    QFETCH(bool, told);
    Window t(false);
    QString got;
    t.whileOpen = [&](TFormInsCatalogo& d) {
        QWidget* target = d.findChild<QWidget*>(field);
        QVERIFY(target);
        if (d.PanelJuridica->isAncestorOf(target)) d.RBJuridica->click();
        auto* combo = qobject_cast<QComboBox*>(target);
        QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(target);
        QVERIFY(edit);
        QToolTip::hideText();
        d.activateWindow();
        QTRY_VERIFY(d.isActiveWindow());
        edit->setFocus();
        typeInto(edit, before);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        got = edit->text();
        QTRY_COMPARE(QToolTip::isVisible(), told);
        if (told) QCOMPARE(QToolTip::text(), u(kCharactersRemovedNotice));
        // The paste is one edit: undo takes it back whole and leaves what was typed.
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), before);
    };
    t.w->Menu_Inserir->trigger();
    QCOMPARE(got, after);
}

// A screen reader's Toggle action sets the kind as a click does: panel and address kinds follow.
void TFormInsCatalogoTest::kindFollowsTheAccessibilityToggle() {
    Window t(false);
    t.whileOpen = [&](TFormInsCatalogo& d) {
        const auto toggle = [](QRadioButton* r) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(r);
            QVERIFY(a && a->actionInterface());
            QVERIFY(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
            a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        };
        QCOMPARE(d.Paineis->currentWidget(), d.PanelFisica);
        toggle(d.RBJuridica);
        QVERIFY(d.RBJuridica->isChecked());
        QVERIFY(!d.RBFisica->isChecked());
        QCOMPARE(d.Paineis->currentWidget(), d.PanelJuridica);
        QVERIFY(d.P.RBCom->isChecked());
        QVERIFY(d.S.RBResid->isChecked());
        toggle(d.RBFisica);
        QCOMPARE(d.Paineis->currentWidget(), d.PanelFisica);
        QVERIFY(d.P.RBResid->isChecked());
        QVERIFY(d.S.RBCom->isChecked());
        toggle(d.RBJuridica);
        d.EdFantasia->setText(u("ACME"));
        d.ButOK->click();
    };
    t.w->Menu_Inserir->trigger();
    QCOMPARE(t.w->document().entries.at(0)[FisicaJuridica], std::string("0"));
    QCOMPARE(t.w->document().entries.at(0)[ResidCom_P], std::string("1"));
}

void TFormInsCatalogoTest::cnpjTakesOnlyLettersAToZAndDigits() {
    Window t(false);
    t.whileOpen = [&](TFormInsCatalogo& d) {
        d.RBJuridica->click();
        d.EdCGC->setFocus();
        d.EdCGC->home(false);
        typeInto(d.EdCGC, u("1ÇÃ2áb3éa"));
        QCOMPARE(TFormInsCatalogo::maskedValue(d.EdCGC), u("12B3A"));
        d.ButOK->click();
    };
    t.w->Menu_Inserir->trigger();
    QCOMPARE(t.w->document().entries.at(0)[CGC], std::string("12B3A"));
}

void TFormInsCatalogoTest::upperCaseFollowsTheSetting() {
    for (const bool on : {true, false}) {
        Window t(true, on ? "UPPERCASE=1\r\n" : "UPPERCASE=0\r\n");
        t.whileOpen = [&](TFormInsCatalogo& d) {
            d.EditNomeRz->setFocus();
            typeInto(d.EditNomeRz, u("joão"));
            QCOMPARE(d.EditNomeRz->text(), on ? u("JOÃO") : u("joão"));
            // Only the name field.
            d.P.EdEnder->setFocus();
            QTest::keyClicks(d.P.EdEnder, "rua");
            QCOMPARE(d.P.EdEnder->text(), u("rua"));
        };
        t.w->Menu_Inserir->trigger();
    }
}

QTEST_MAIN(TFormInsCatalogoTest)
#include "TFormInsCatalogoTest.moc"
