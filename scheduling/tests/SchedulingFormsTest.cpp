// The periodic scheduling, batch removal and general-settings windows, offscreen, with the
// fake platform and the clock fixed at 15/06/2026 10:20:30.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>
#include <fstream>
#include <sstream>

#include "common/DateText.h"
#include "platform/testing/FakePlatform.h"
#include "scheduling/ui/TFormAgendaPeri.h"
#include "scheduling/ui/TFormLimpeza.h"
#include "scheduling/ui/TFormRemoverLote.h"
#include "widgets/TDateRangePicker.h"
#include "widgets/TKorCalendar.h"

using platform::Answer;
using platform::MessageButtons;
using platform::MessageKind;
using scheduling::TFormAgendaPeri;
using scheduling::TFormLimpeza;
using scheduling::TFormRemoverLote;

namespace {

common::Moment at(int d, int m, int y, int h = 0, int mi = 0, int s = 0) {
    return common::combine(*common::encodeDate(y, m, d), *common::encodeTime(h, mi, s));
}
QString text(common::Moment m) { return QString::fromStdString(common::dateText(m)); }

const common::Moment kNow = at(15, 6, 2026, 10, 20, 30);
const QString kCapacity = QString::fromUtf8(
    "Este arquivo já possui mais de 25.000 atividades agendadas. \r"
    "Remova algumas atividades ou crie um novo arquivo para poder inserir novas atividades, ");

struct Setup {
    platform::testing::FakePlatform fake;
    agenda::RoruzaDocument doc;
    Setup() { fake.clock.moment = kNow; }
};

// Opens a window the way the agenda window does, without the modal loop: the test drives it.
template <typename Form>
void open(Form& form) {
    form.SetDefault(QString::fromUtf8(Form::kCaption), text(kNow), text(kNow + 30));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
}

void typeText(QWidget* w, const QString& s) {
    for (const QChar c : s) {
        if (c.unicode() < 128)
            QTest::keyClicks(w, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

std::vector<std::string> dates(const agenda::RoruzaDocument& doc) {
    std::vector<std::string> out;
    for (const auto& a : doc.activities) out.push_back(common::dateTimeText(a.DataHora));
    return out;
}

QStringList accessibleNames(QWidget* root) {
    QStringList names;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root)) continue;
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w))
            names << iface->text(QAccessible::Name);
    }
    return names;
}

}  // namespace

class SchedulingFormsTest : public QObject {
    Q_OBJECT
private slots:
    // Periodic scheduling.
    void periodicOpensWithItsDefaults();
    void periodicModeShowsItsOwnField();
    void periodicOkRunsAndCloses();
    void periodicAplicarStaysAndASecondClickAddsNothing();
    void periodicCapacityStopKeepsTheText();
    void periodicExchangesAndFollowsTheRun();
    void periodicNonNumericDayCountsAsOne();
    void periodicSwallowsTheBufferDelimiters();
    void periodicKeepsTheRuleAcrossOpenings();
    void periodicControlsAreFoundByName();
    void rangeWindowsFitAtTheirMinimumSize();
    // Batch removal.
    void batchAsksWithTheLabelsAndRemovesOnYes();
    void batchNoRemovesNothing();
    void batchReversedRangeExchangesTheLabels();
    // General settings.
    void settingsReadTheFileWhenShown();
    void settingsOkWritesTheirKeysOnly();
    void settingsFrameCloseAndMissingFileWriteNothing();
    void settingsNetworkGroupIsDisabled();
};

void SchedulingFormsTest::periodicOpensWithItsDefaults() {
    Setup s;
    TFormAgendaPeri form(s.doc, s.fake.services());
    open(form);
    QCOMPARE(form.windowTitle(), QString::fromUtf8("Agendamento de Atividades Periódicas"));
    QVERIFY(form.findChild<QLabel*>("LbDescricao")->text().startsWith(
        QString::fromUtf8("        Este formulário permite o agendamento de atividades periódicas diversas")));
    QCOMPARE(form.Periodo->labelInicio()->text(), QString("15/06/2026"));
    QCOMPARE(form.Periodo->labelFinal()->text(), QString("15/07/2026"));
    QCOMPARE(form.findChild<QLabel*>("PanelHoje")->text(), QString("Hoje: 15/06/2026"));
    QVERIFY(form.findChild<QLabel*>("PanelHoje")->isVisible());
    QCOMPARE(form.DTPickerHora->time(), QTime(10, 20, 30));
    QVERIFY(form.RB[0]->isChecked());
    QVERIFY(form.RBMes->isChecked());
    QCOMPARE(form.SpinEdDia->value(), 15);
    for (QCheckBox* cb : form.CB) QVERIFY(!cb->isChecked());
    for (QCheckBox* cb : form.CBM) QVERIFY(cb->isChecked());
    QVERIFY(form.Edit->text().isEmpty());
    QCOMPARE(form.Edit->maxLength(), 250);
    const QStringList captions = {"&OK", "&Aplicar", "&Cancela"};
    QCOMPARE((QStringList{form.ButOK->text(), form.ButAplicar->text(), form.ButCancela->text()}), captions);
}

void SchedulingFormsTest::periodicModeShowsItsOwnField() {
    Setup s;
    TFormAgendaPeri form(s.doc, s.fake.services());
    open(form);
    QVERIFY(form.SpinEdDia->isVisible());
    QVERIFY(!form.PanelSemana->isVisible());
    QTest::mouseClick(form.RBSemana, Qt::LeftButton);
    QVERIFY(!form.SpinEdDia->isVisible());
    QVERIFY(form.PanelSemana->isVisible());
    form.RBMes->click();
    QVERIFY(form.SpinEdDia->isVisible());
    QVERIFY(!form.PanelSemana->isVisible());
}

void SchedulingFormsTest::periodicOkRunsAndCloses() {
    Setup s;
    TFormAgendaPeri form(s.doc, s.fake.services());
    open(form);
    form.SetDefault(form.windowTitle(), "01/01/2026", "31/12/2026");
    form.SpinEdDia->setValue(31);
    form.RB[4]->setChecked(true);
    QTest::keyClicks(form.Edit, "Pagar fatura");
    form.DTPickerHora->setTime(QTime(8, 15, 42));
    QTest::mouseClick(form.ButOK, Qt::LeftButton);

    QVERIFY(!form.isVisible());
    QCOMPARE(s.doc.count(), std::size_t(7));
    QCOMPARE(dates(s.doc).front(), std::string("31/01/2026 08:15:42"));
    QCOMPARE(dates(s.doc).back(), std::string("31/12/2026 08:15:42"));
    QCOMPARE(s.doc.activities[0].Prioridade, 8);
    QCOMPARE(s.doc.activities[0].Texto, std::string("Pagar fatura"));
    QCOMPARE(s.fake.messages.shown.size(), std::size_t(1));
    QCOMPARE(s.fake.messages.shown[0].kind, MessageKind::Information);
    QCOMPARE(s.fake.messages.last(), QString("7 atividades foram inseridas com sucesso."));
    QVERIFY(form.Edit->text().isEmpty());
    QCOMPARE(form.Periodo->labelInicio()->text(), QString("31/12/2026"));   // followed the run
}

void SchedulingFormsTest::periodicAplicarStaysAndASecondClickAddsNothing() {
    Setup s;
    TFormAgendaPeri form(s.doc, s.fake.services());
    open(form);
    form.SetDefault(form.windowTitle(), "01/03/2026", "01/03/2026");
    form.SpinEdDia->setValue(1);
    QTest::keyClicks(form.Edit, "Uma vez");
    QTest::mouseClick(form.ButAplicar, Qt::LeftButton);
    QVERIFY(form.isVisible());
    QCOMPARE(s.doc.count(), std::size_t(1));
    QCOMPARE(s.fake.messages.last(), QString("1 atividades foram inseridas com sucesso."));
    QTest::mouseClick(form.ButAplicar, Qt::LeftButton);
    QCOMPARE(s.doc.count(), std::size_t(1));
    QCOMPARE(s.fake.messages.shown.size(), std::size_t(1));

    // A run that finds no day: no message, and the text is cleared all the same.
    form.SpinEdDia->setValue(2);
    QTest::keyClicks(form.Edit, "Nunca");
    form.ButAplicar->click();
    QCOMPARE(s.doc.count(), std::size_t(1));
    QCOMPARE(s.fake.messages.shown.size(), std::size_t(1));
    QVERIFY(form.Edit->text().isEmpty());
}

void SchedulingFormsTest::periodicCapacityStopKeepsTheText() {
    Setup s;
    s.doc.activities.assign(25001, agenda::Activity{at(1, 1, 2020), "antiga", 4});
    TFormAgendaPeri form(s.doc, s.fake.services());
    open(form);
    form.SetDefault(form.windowTitle(), "01/03/2026", "31/03/2026");
    form.RBSemana->click();
    for (QCheckBox* cb : form.CB) cb->setChecked(true);
    QTest::keyClicks(form.Edit, "Todo dia");
    form.ButAplicar->click();
    QCOMPARE(s.doc.count(), std::size_t(25002));
    QCOMPARE(s.fake.messages.shown.size(), std::size_t(1));
    QCOMPARE(s.fake.messages.shown[0].kind, MessageKind::Warning);
    QCOMPARE(s.fake.messages.last(), kCapacity);
    QCOMPARE(form.Edit->text(), QString("Todo dia"));
    QCOMPARE(form.Periodo->labelInicio()->text(), QString("01/03/2026"));
    QVERIFY(!QGuiApplication::overrideCursor());
}

void SchedulingFormsTest::periodicExchangesAndFollowsTheRun() {
    Setup s;
    TFormAgendaPeri form(s.doc, s.fake.services());
    open(form);
    form.SetDefault(form.windowTitle(), "10/03/2026", "01/03/2026");
    form.RBSemana->click();
    for (QCheckBox* cb : form.CB) cb->setChecked(true);
    QTest::keyClicks(form.Edit, "x");
    form.ButAplicar->click();
    QCOMPARE(s.doc.count(), std::size_t(10));
    QCOMPARE(dates(s.doc).front().substr(0, 10), std::string("01/03/2026"));
    QCOMPARE(form.Periodo->finalDate(), at(10, 3, 2026));
    QCOMPARE(form.Periodo->startDate(), at(10, 3, 2026));
}

void SchedulingFormsTest::periodicNonNumericDayCountsAsOne() {
    Setup s;
    TFormAgendaPeri form(s.doc, s.fake.services());
    open(form);
    form.SetDefault(form.windowTitle(), "01/01/2026", "31/03/2026");
    // The field emptied by the user.
    form.SpinEdDia->setFocus();
    QTest::keyClick(form.SpinEdDia, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.SpinEdDia, Qt::Key_Backspace);
    QCOMPARE(form.SpinEdDia->cleanText(), QString());
    QTest::keyClicks(form.Edit, "x");
    form.ButAplicar->click();
    QCOMPARE(dates(s.doc), (std::vector<std::string>{"01/01/2026 10:20:30", "01/02/2026 10:20:30",
                                                     "01/03/2026 10:20:30"}));
}

void SchedulingFormsTest::periodicSwallowsTheBufferDelimiters() {
    Setup s;
    TFormAgendaPeri form(s.doc, s.fake.services());
    open(form);
    form.Edit->setFocus();
    typeText(form.Edit, QString::fromUtf8("a;b[c]d{e}f ção"));
    QCOMPARE(form.Edit->text(), QString::fromUtf8("abcdef ção"));
}

void SchedulingFormsTest::periodicKeepsTheRuleAcrossOpenings() {
    Setup s;
    TFormAgendaPeri form(s.doc, s.fake.services());
    open(form);
    form.RBSemana->click();
    form.CB[0]->setChecked(true);
    form.CBM[0]->setChecked(false);
    form.RB[9]->setChecked(true);
    form.SpinEdDia->setValue(20);
    QTest::keyClicks(form.Edit, "rascunho");
    form.Periodo->setStartDate(at(1, 1, 2030));
    QTest::keyClick(&form, Qt::Key_Escape);   // like Cancela
    QVERIFY(!form.isVisible());
    QVERIFY(s.doc.activities.empty());

    s.fake.clock.moment = at(20, 6, 2026, 18, 5, 9);
    form.SetDefault(QString::fromUtf8(TFormAgendaPeri::kCaption), "20/06/2026", "20/07/2026");
    form.show();
    QVERIFY(form.RBSemana->isChecked());
    QVERIFY(form.PanelSemana->isVisible());
    QVERIFY(form.CB[0]->isChecked());
    QVERIFY(!form.CBM[0]->isChecked());
    QVERIFY(form.RB[9]->isChecked());
    QCOMPARE(form.SpinEdDia->value(), 20);
    QVERIFY(form.Edit->text().isEmpty());
    QCOMPARE(form.Periodo->labelInicio()->text(), QString("20/06/2026"));
    QCOMPARE(form.DTPickerHora->time(), QTime(18, 5, 9));
    QCOMPARE(form.findChild<QLabel*>("PanelHoje")->text(), QString("Hoje: 20/06/2026"));
}

void SchedulingFormsTest::periodicControlsAreFoundByName() {
    Setup s;
    s.doc.legend[4].Rotulo = "Urgente";
    TFormAgendaPeri form(s.doc, s.fake.services());
    open(form);
    form.RBSemana->click();   // the week-day panel is shown in weekly mode only
    const QStringList names = accessibleNames(&form);
    for (const char* n : {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Jan", "Fev", "Mar",
                          "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez", "BRANCA",
                          "AZUL", "VERDE", "AMARELA", "VERMELHA", "LARANJA", "ROSA", "MARROM",
                          "AZUL PETRÓLEO", "PRETA", "Atividade:", "Hora:", "Data inicial",
                          "Data final", "OK", "Aplicar", "Cancela",
                          "Agendamento pelo dia do mes:", "Agendamento pelo dia da semana:"})
        QVERIFY2(names.contains(QString::fromUtf8(n)), n);
    QCOMPARE(QAccessible::queryAccessibleInterface(form.RB[4])->text(QAccessible::Description),
             QString("Urgente"));
    QCOMPARE(form.Img[4]->toolTip(), QString("Urgente"));
    form.RBMes->click();
    QVERIFY(accessibleNames(&form).contains(QString::fromUtf8("Dia do mês")));
}

void SchedulingFormsTest::rangeWindowsFitAtTheirMinimumSize() {
    Setup s;
    TFormAgendaPeri peri(s.doc, s.fake.services());
    TFormRemoverLote lote(s.doc, s.fake.services());
    for (QDialog* form : {static_cast<QDialog*>(&peri), static_cast<QDialog*>(&lote)}) {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->resize(form->minimumSize());
        QCoreApplication::processEvents();
        const QSize min = form->minimumSize();
        QVERIFY2(min.width() <= 1024 && min.height() <= 740, qPrintable(form->objectName()));
        // The description wraps onto several lines; the controls below still get their room.
        for (const char* side : {"Inicio", "Final"}) {
            auto* cal = form->findChild<widgets::TKorCalendar*>(QString("Calendar") + side);
            auto* label = form->findChild<QLabel*>(QString("ST") + side);
            QVERIFY(cal->height() >= cal->minimumHeight());
            const QRect calRect(cal->mapTo(form, QPoint(0, 0)), cal->size());
            const QRect labelRect(label->mapTo(form, QPoint(0, 0)), label->size());
            QVERIFY2(!calRect.intersects(labelRect), side);
        }
        form->hide();
    }
}

void SchedulingFormsTest::batchAsksWithTheLabelsAndRemovesOnYes() {
    Setup s;
    for (const common::Moment m : {at(28, 2, 2026, 23, 59, 59), at(1, 3, 2026), at(1, 3, 2026, 23, 59, 59),
                                   at(2, 3, 2026)})
        s.doc.add({m, "x", 4});
    TFormRemoverLote form(s.doc, s.fake.services());
    open(form);
    QCOMPARE(form.windowTitle(), QString("Remover um Lote de Atividades"));
    QCOMPARE(form.findChild<QLabel*>("PanelHoje")->text(), QString("Hoje: 15/06/2026"));
    form.SetDefault(form.windowTitle(), "01/03/2026", "01/03/2026");
    s.fake.messages.script = {Answer::Yes};
    QTest::mouseClick(form.ButOK, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(s.fake.messages.shown.size(), std::size_t(2));
    QCOMPARE(s.fake.messages.shown[0].kind, MessageKind::Confirmation);
    QCOMPARE(s.fake.messages.shown[0].buttons, MessageButtons::YesNo);
    QCOMPARE(s.fake.messages.shown[0].text,
             QString::fromUtf8("Confirma a deleção das atividades agendadas no período de :\r\r"
                               "01/03/2026 a 01/03/2026 ? "));
    QCOMPARE(s.fake.messages.shown[1].kind, MessageKind::Information);
    QCOMPARE(s.fake.messages.shown[1].text, QString("2 atividades foram removidas com sucesso."));
    QCOMPARE(dates(s.doc), (std::vector<std::string>{"28/02/2026 23:59:59", "02/03/2026"}));
}

void SchedulingFormsTest::batchNoRemovesNothing() {
    Setup s;
    s.doc.add({at(15, 6, 2026, 9), "x", 4});
    TFormRemoverLote form(s.doc, s.fake.services());
    open(form);
    s.fake.messages.script = {Answer::No};
    form.ButOK->click();
    QCOMPARE(s.doc.count(), std::size_t(1));
    QCOMPARE(s.fake.messages.shown.size(), std::size_t(1));

    // Yes over a range that holds nothing: no count is shown.
    open(form);
    form.SetDefault(form.windowTitle(), "01/01/2020", "02/01/2020");
    s.fake.messages.clear();
    form.ButOK->click();
    QCOMPARE(s.doc.count(), std::size_t(1));
    QCOMPARE(s.fake.messages.shown.size(), std::size_t(1));
}

void SchedulingFormsTest::batchReversedRangeExchangesTheLabels() {
    Setup s;
    for (int d = 1; d <= 12; ++d) s.doc.add({at(d, 3, 2026, 12), "x", 4});
    TFormRemoverLote form(s.doc, s.fake.services());
    open(form);
    form.SetDefault(form.windowTitle(), "10/03/2026", "01/03/2026");
    form.RemoverLote();
    QCOMPARE(s.fake.messages.shown[0].text,
             QString::fromUtf8("Confirma a deleção das atividades agendadas no período de :\r\r"
                               "10/03/2026 a 01/03/2026 ? "));
    QCOMPARE(s.fake.messages.last(), QString("10 atividades foram removidas com sucesso."));
    QCOMPARE(dates(s.doc), (std::vector<std::string>{"11/03/2026 12:00:00", "12/03/2026 12:00:00"}));
    QCOMPARE(form.Periodo->labelInicio()->text(), QString("01/03/2026"));
    QCOMPARE(form.Periodo->labelFinal()->text(), QString("10/03/2026"));
    QCOMPARE(form.Periodo->startDate(), at(10, 3, 2026));   // the calendars keep their dates
}

namespace {

struct IniDir {
    QTemporaryDir dir;
    std::filesystem::path file() const { return std::filesystem::path(dir.path().toStdString()) / "Roruza.ini"; }
    void write(const std::string& bytes) const { std::ofstream(file(), std::ios::binary) << bytes; }
    std::string read() const {
        std::ifstream in(file(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

}  // namespace

void SchedulingFormsTest::settingsReadTheFileWhenShown() {
    IniDir ini;
    ini.write("[AGENDA]\r\nLIMPEZA=45\r\nTEMPO_AVISO=25\r\n[CATALOGO]\r\nCIDADE=Pelotas\r\nUF=SC\r\nUPPERCASE=0\r\n");
    platform::testing::FakeMessages messages;
    TFormLimpeza form(ini.file(), &messages);
    QCOMPARE(form.tempoAviso(), 25);   // before the first opening: what the file holds
    form.show();
    QCOMPARE(form.windowTitle(), QString::fromUtf8("Configurações Gerais"));
    QVERIFY(form.RBRemove->isChecked());
    QCOMPARE(form.SpinEdit1->value(), 45);
    QCOMPARE(form.SEdTempoAviso->value(), 25);
    QCOMPARE(form.EdCidade->text(), QString("Pelotas"));
    QCOMPARE(form.ComboUF->currentText(), QString("SC"));
    QVERIFY(!form.CBox_UpperCase->isChecked());
    form.hide();

    // 0 days and missing keys: "do not remove", the value itself, and the defaults.
    ini.write("[AGENDA]\r\nLIMPEZA=0\r\n");
    form.show();
    QVERIFY(form.RBNaoRemove->isChecked());
    QCOMPARE(form.SpinEdit1->value(), 0);
    QCOMPARE(form.SEdTempoAviso->value(), 10);
    QCOMPARE(form.EdCidade->text(), QString("Porto Alegre"));
    QCOMPARE(form.ComboUF->currentText(), QString("RS"));
    QVERIFY(form.CBox_UpperCase->isChecked());
    QVERIFY(messages.shown.empty());
}

void SchedulingFormsTest::settingsOkWritesTheirKeysOnly() {
    IniDir ini;
    ini.write("; notas\r\n[AGENDA]\r\nFONTE=Arial\r\nLIMPEZA=0\r\nINTERVALO=500\r\n[CATALOGO]\r\nFONTE=Arial\r\n");
    platform::testing::FakeMessages messages;
    TFormLimpeza form(ini.file(), &messages);
    form.show();
    form.RBRemove->click();
    form.SpinEdit1->setValue(30);
    form.SEdTempoAviso->setValue(45);
    form.EdCidade->setText(QString::fromUtf8("Florianópolis"));
    form.ComboUF->setCurrentText("SC");
    form.CBox_UpperCase->setChecked(false);
    QTest::mouseClick(form.Ok, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(QString::fromStdString(ini.read()),
             QString::fromUtf8("; notas\r\n[AGENDA]\r\nFONTE=Arial\r\nLIMPEZA=30\r\nINTERVALO=500\r\n"
                               "TEMPO_AVISO=45\r\n[CATALOGO]\r\nFONTE=Arial\r\nCIDADE=Florianópolis\r\n"
                               "UF=SC\r\nUPPERCASE=0\r\n"));
    QCOMPARE(form.tempoAviso(), 45);

    // Removal chosen with 0 days stores 0, which the next opening shows as "do not remove".
    form.show();
    form.RBRemove->click();
    form.SpinEdit1->setValue(0);
    form.Ok->click();
    form.show();
    QVERIFY(form.RBNaoRemove->isChecked());
    // "Do not remove" stores 0 whatever the days field holds; the field refuses negatives.
    form.SpinEdit1->setValue(-5);
    QCOMPARE(form.SpinEdit1->value(), 0);
    form.SpinEdit1->setValue(77);
    form.RBNaoRemove->click();
    form.Ok->click();
    QVERIFY(ini.read().find("LIMPEZA=0\r\n") != std::string::npos);
    QVERIFY(messages.shown.empty());
}

void SchedulingFormsTest::settingsFrameCloseAndMissingFileWriteNothing() {
    IniDir ini;
    const std::string before = "[AGENDA]\r\nLIMPEZA=12\r\n";
    ini.write(before);
    TFormLimpeza form(ini.file(), nullptr);
    form.show();
    form.SpinEdit1->setValue(99);
    form.close();   // the window frame
    QCOMPARE(ini.read(), before);

    // Without the file the fields keep what they held and "Ok" creates nothing.
    std::filesystem::remove(ini.file());
    form.show();
    QCOMPARE(form.SpinEdit1->value(), 99);
    form.Ok->click();
    QVERIFY(!std::filesystem::exists(ini.file()));
}

void SchedulingFormsTest::settingsNetworkGroupIsDisabled() {
    IniDir ini;
    TFormLimpeza form(ini.file(), nullptr);
    QCOMPARE(form.tempoAviso(), 10);   // no file, never opened
    QStringList tabs;
    for (int i = 0; i < form.PageControl->count(); ++i) tabs << form.PageControl->tabText(i);
    QCOMPARE(tabs, (QStringList{"Roruza", QString::fromUtf8("Catálogo"), "Gerais"}));
    QCOMPARE(form.GroupRede->title(), QString("Funcionamento em rede"));
    QVERIFY(!form.GroupRede->isEnabled());
    QVERIFY(!form.SpinEdit3->isEnabled());
    QCOMPARE(form.SpinEdit3->value(), 1000);
    QCOMPARE(form.SpinEdit3->maximum(), 600000);
    QCOMPARE(form.SEdTempoAviso->minimum(), 1);
    QCOMPARE(form.SEdTempoAviso->maximum(), 60);
    QCOMPARE(form.ComboUF->count(), 27);
    QCOMPARE(form.ComboUF->lineEdit()->maxLength(), 2);
    QVERIFY(form.RBNaoRemove->isChecked());
    QCOMPARE(form.SpinEdit1->value(), 90);
}

QTEST_MAIN(SchedulingFormsTest)
#include "SchedulingFormsTest.moc"
