#include "scheduling/ui/TFormAgendaPeri.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "widgets/KeyFilter.h"
#include "widgets/PriorityButtons.h"
#include "common/DateText.h"
#include "resources/Icons.h"
#include "scheduling/ui/RangeWindow.h"
#include "widgets/TDateRangePicker.h"
#include "widgets/TKorCalendar.h"
#include "widgets/ScreenFit.h"

namespace scheduling {

const char* const TFormAgendaPeri::kCaption = "Agendamento de Atividades Periódicas";

namespace {

const char* const kDescription =
    "        Este formulário permite o agendamento de atividades periódicas diversas, por exemplo, "
    "você pode definir uma atividade para todo dia 20 as12:00 durante um período X, ou definir "
    "uma atividade periódica semanal tipo todas as terças, etc...";
const char* const kWeekDays[7] = {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"};
const char* const kWeekDayNames[7] = {"Domingo", "Segunda-feira", "Terça-feira", "Quarta-feira",
                                      "Quinta-feira", "Sexta-feira", "Sábado"};
const char* const kMonths[12] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun",
                                 "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
const char* const kMonthNames[12] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                     "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};

QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TFormAgendaPeri::TFormAgendaPeri(agenda::RoruzaDocument& doc, platform::Platform services,
                                 QWidget* parent)
    : QDialog(parent), m_doc(doc), m_services(services) {
    setObjectName("FormAgendaPeri");
    new widgets::ScreenFit(this);   // opens whole on a small screen
    setWindowTitle(u(kCaption));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    QVBoxLayout* body = addScrollingBody(*this, *layout);
    body->setSpacing(6);
    Periodo = addRangeHeader(*this, *body, u(kDescription));

    body->addWidget(buildMonths());
    body->addWidget(buildMode());
    body->addWidget(buildActivity());

    // The buttons come last, so that Tab walks the window from top to bottom.
    ButOK = new QPushButton(u("&OK"), this);
    ButOK->setObjectName("ButOK");
    ButAplicar = new QPushButton(u("&Aplicar"), this);
    ButAplicar->setObjectName("ButAplicar");
    ButCancela = new QPushButton(u("&Cancela"), this);
    ButCancela->setObjectName("ButCancela");
    for (QPushButton* b : {ButOK, ButAplicar, ButCancela}) b->setAutoDefault(false);
    ButOK->setDefault(true);
    connect(ButOK, &QPushButton::clicked, this, &TFormAgendaPeri::ButOKClick);
    connect(ButAplicar, &QPushButton::clicked, this, &TFormAgendaPeri::ButAplicarClick);
    connect(ButCancela, &QPushButton::clicked, this, &TFormAgendaPeri::ButCancelaClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButOK);
    buttons->addWidget(ButAplicar);
    buttons->addWidget(ButCancela);
    layout->addLayout(buttons);

    new TFormatKeyFilter(this);
    RBMesClick();
}

QWidget* TFormAgendaPeri::buildMonths() {
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    auto* lb = new QLabel(u("Inserir atividade apenas nos seguintes meses dentro do período selecionado:"), box);
    keepWrappedHeight(lb);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 12; ++i) {
        CBM[i] = new QCheckBox(u(kMonths[i]), box);
        CBM[i]->setObjectName(QStringLiteral("CBM%1").arg(i + 1));
        CBM[i]->setAccessibleDescription(u(kMonthNames[i]));
        CBM[i]->setChecked(true);
        grid->addWidget(CBM[i], i / 6, i % 6);
    }
    lb->setBuddy(CBM[0]);
    v->addWidget(lb);
    v->addLayout(grid);
    return box;
}

QWidget* TFormAgendaPeri::buildMode() {
    auto* box = new QWidget(this);
    RBMes = new QRadioButton(u("Agendamento pelo dia do mes:"), box);
    RBMes->setObjectName("RBMes");
    RBSemana = new QRadioButton(u("Agendamento pelo dia da semana:"), box);
    RBSemana->setObjectName("RBSemana");
    auto* modes = new QButtonGroup(box);
    modes->addButton(RBMes);
    modes->addButton(RBSemana);
    RBMes->setChecked(true);
    connect(RBMes, &QRadioButton::toggled, this, [this](bool on) { if (on) RBMesClick(); });
    connect(RBSemana, &QRadioButton::toggled, this, [this](bool on) { if (on) RBSemanaClick(); });

    SpinEdDia = new QSpinBox(box);
    SpinEdDia->setObjectName("SpinEdDia");
    SpinEdDia->setRange(1, 31);
    SpinEdDia->setValue(15);
    SpinEdDia->setAccessibleName(u("Dia do mês"));

    PanelSemana = new QWidget(box);
    PanelSemana->setObjectName("PanelSemana");
    auto* week = new QHBoxLayout(PanelSemana);
    week->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 7; ++i) {
        CB[i] = new QCheckBox(u(kWeekDays[i]), PanelSemana);
        CB[i]->setObjectName(QStringLiteral("CB%1").arg(i));
        CB[i]->setAccessibleDescription(u(kWeekDayNames[i]));
        week->addWidget(CB[i]);
    }
    week->addStretch();

    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(RBMes, 0, 0);
    grid->addWidget(SpinEdDia, 0, 1, Qt::AlignLeft);
    grid->addWidget(RBSemana, 1, 0);
    grid->addWidget(PanelSemana, 1, 1);
    grid->setColumnStretch(1, 1);
    return box;
}

QWidget* TFormAgendaPeri::buildActivity() {
    auto* box = new QWidget(this);
    Edit = new QLineEdit(box);
    Edit->setObjectName("Edit");
    Edit->setMaxLength(250);
    Edit->setValidator(new TBufferTextValidator(Edit));
    auto* lbAtividade = new QLabel(u("Atividade:"), box);
    lbAtividade->setBuddy(Edit);
    Edit->setAccessibleName(u("Atividade:"));

    auto* lbPrioridade = new QLabel(u("Prioridade:"), box);
    const PriorityButtons priorities = PriorityButtons::build(box);
    RB = priorities.buttons;
    Img = priorities.icons;
    QGridLayout* colours = priorities.layout;
    lbPrioridade->setBuddy(RB[0]);

    DTPickerHora = new QTimeEdit(box);
    DTPickerHora->setObjectName("DTPickerHora");
    DTPickerHora->setDisplayFormat("HH:mm:ss");
    auto* lbHora = new QLabel(u("Hora:"), box);
    lbHora->setBuddy(DTPickerHora);
    DTPickerHora->setAccessibleName(u("Hora:"));


    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(lbAtividade, 0, 0);
    grid->addWidget(Edit, 0, 1, 1, 2);
    grid->addWidget(lbPrioridade, 1, 0, Qt::AlignTop);
    grid->addLayout(colours, 1, 1, 1, 2);
    grid->addWidget(lbHora, 2, 0);
    grid->addWidget(DTPickerHora, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    return box;
}

void TFormAgendaPeri::SetDefault(const QString& caption, const QString& startText,
                                 const QString& finalText) {
    setDefaultRange(*this, *Periodo, caption, startText, finalText);
}

void TFormAgendaPeri::execute() {
    setDefaultMonth(*this, *Periodo, u(kCaption), m_services.clock->today());
    exec();
}

void TFormAgendaPeri::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        const common::Moment now = m_services.clock->now();
        Periodo->setToday(now);
        const common::TimeOfDay t = common::decodeTime(common::truncateToSecond(now));
        DTPickerHora->setTime(QTime(t.hour, t.minute, t.second));
        // The colours' meanings as the legend has them now.
        QStringList labels;
        for (const auto& entry : m_doc.legend) labels << QString::fromStdString(entry.Rotulo);
        setPriorityHints(RB, Img, labels);
        Edit->setFocus();
    }
    QDialog::showEvent(event);
}

PeriodicRule TFormAgendaPeri::rule() const {
    PeriodicRule r;
    r.texto = Edit->text().toStdString();
    const QTime t = DTPickerHora->time();
    r.horario = common::encodeTime(t.hour(), t.minute(), t.second()).value_or(0);
    r.prioridade = checkedPriority(RB);
    r.mode = RBSemana->isChecked() ? PeriodicRule::Mode::Weekly : PeriodicRule::Mode::Monthly;
    bool numeric = false;
    const int dia = SpinEdDia->cleanText().toInt(&numeric);
    r.diaDoMes = numeric ? dia : 1;
    for (std::size_t i = 0; i < 7; ++i) r.diasDaSemana[i] = CB[i]->isChecked();
    for (std::size_t i = 0; i < 12; ++i) r.meses[i] = CBM[i]->isChecked();
    return r;
}

void TFormAgendaPeri::InsereAtividade() {
    const PeriodicRule r = rule();
    if (r.texto.empty()) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (Periodo->startDate() > Periodo->finalDate()) Periodo->exchangeDates();
    const GenerationRun out =
        scheduling::InsereAtividade(m_doc, r, Periodo->startDate(), Periodo->finalDate());
    // The start calendar follows the run: it ends on the last day the run reached.
    Periodo->setStartDate(out.lastDay);
    QGuiApplication::restoreOverrideCursor();
    if (out.stoppedAtCapacity) {
        m_services.messages->warning(u(agenda::kCapacityMessage));
        return;
    }
    if (out.added >= 1)
        m_services.messages->information(QString::number(out.added) +
                                         u(" atividades foram inseridas com sucesso."));
    Edit->clear();
}

void TFormAgendaPeri::ButOKClick() {
    InsereAtividade();
    accept();
}

void TFormAgendaPeri::ButAplicarClick() {
    InsereAtividade();
    Edit->setFocus();
}

void TFormAgendaPeri::ButCancelaClick() { reject(); }

void TFormAgendaPeri::reject() {
    Edit->clear();
    QDialog::reject();
}

void TFormAgendaPeri::RBMesClick() {
    SpinEdDia->setVisible(true);
    PanelSemana->setVisible(false);
}

void TFormAgendaPeri::RBSemanaClick() {
    SpinEdDia->setVisible(false);
    PanelSemana->setVisible(true);
}

}  // namespace scheduling
