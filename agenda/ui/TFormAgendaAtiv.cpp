#include "agenda/ui/TFormAgendaAtiv.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "widgets/KeyFilter.h"
#include "widgets/PriorityButtons.h"
#include "platform/MessageService.h"
#include "resources/Icons.h"
#include "widgets/ScreenFit.h"

namespace {

const char* const kCaptionInsert = "Agendamento de Atividade";
const char* const kCaptionAlter = "Alterar atividade";

}  // namespace

TFormAgendaAtiv::TFormAgendaAtiv(agenda::RoruzaDocument& doc, platform::MessageService* messages,
                                 QWidget* parent)
    : QDialog(parent), m_doc(doc), m_messages(messages) {
    setObjectName("FormAgendaAtiv");
    new widgets::ScreenFit(this);   // opens whole on a small screen
    setWindowTitle(QString::fromUtf8(kCaptionInsert));
    setModal(true);

    auto* intro = new QLabel(QString::fromUtf8(
        "        Este formulário permite o agendamento de atividades diversas."), this);
    intro->setObjectName("LbDescricao");
    intro->setWordWrap(true);

    Edit = new QLineEdit(this);
    Edit->setObjectName("Edit");
    Edit->setMaxLength(250);
    Edit->setValidator(new TBufferTextValidator(Edit));
    auto* lbAtividade = new QLabel(QString::fromUtf8("Atividade:"), this);
    lbAtividade->setBuddy(Edit);
    Edit->setAccessibleName(QString::fromUtf8("Atividade:"));

    DateTimePicker = new QDateEdit(this);
    DateTimePicker->setObjectName("DateTimePicker");
    DateTimePicker->setDisplayFormat("dd/MM/yyyy");
    DateTimePicker->setCalendarPopup(true);
    DateTimePicker->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    auto* lbData = new QLabel(QString::fromUtf8("Data:"), this);
    lbData->setBuddy(DateTimePicker);
    DateTimePicker->setAccessibleName(QString::fromUtf8("Data:"));

    DTPickerHora = new QTimeEdit(this);
    DTPickerHora->setObjectName("DTPickerHora");
    DTPickerHora->setDisplayFormat("HH:mm:ss");
    auto* lbHora = new QLabel(QString::fromUtf8("Hora:"), this);
    lbHora->setBuddy(DTPickerHora);
    DTPickerHora->setAccessibleName(QString::fromUtf8("Hora:"));
    connect(DTPickerHora, &QTimeEdit::timeChanged, this, [this] { DTPickerHoraChange(); });

    auto* lbPrioridade = new QLabel(QString::fromUtf8("Prioridade:"), this);
    const PriorityButtons priorities = PriorityButtons::build(this);
    RB = priorities.buttons;
    Img = priorities.icons;
    QGridLayout* colours = priorities.layout;
    colours->setVerticalSpacing(6);
    lbPrioridade->setBuddy(RB[0]);

    ButOK = new QPushButton(QString::fromUtf8("&OK"), this);
    ButOK->setObjectName("ButOK");
    ButCancela = new QPushButton(QString::fromUtf8("&Cancela"), this);
    ButCancela->setObjectName("ButCancela");
    ButAplicar = new QPushButton(QString::fromUtf8("&Aplicar"), this);
    ButAplicar->setObjectName("ButAplicar");
    ButOK->setDefault(true);
    connect(ButOK, &QPushButton::clicked, this, &TFormAgendaAtiv::ButOKClick);
    connect(ButCancela, &QPushButton::clicked, this, &TFormAgendaAtiv::ButCancelaClick);
    connect(ButAplicar, &QPushButton::clicked, this, &TFormAgendaAtiv::ButAplicarClick);

    auto* fields = new QGridLayout;
    fields->addWidget(lbAtividade, 0, 0);
    fields->addWidget(Edit, 0, 1, 1, 3);
    fields->addWidget(lbData, 1, 0);
    fields->addWidget(DateTimePicker, 1, 1);
    fields->addWidget(lbHora, 1, 2);
    fields->addWidget(DTPickerHora, 1, 3);
    fields->addWidget(lbPrioridade, 2, 0, Qt::AlignTop);
    fields->addLayout(colours, 2, 1, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButOK);
    buttons->addWidget(ButCancela);
    buttons->addWidget(ButAplicar);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    Edit->setMinimumWidth(360);
    layout->addWidget(intro);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    new TFormatKeyFilter(this);
    Edit->setFocus();
}

void TFormAgendaAtiv::setDate(common::Moment date) {
    const auto d = common::decodeDate(date);
    DateTimePicker->setDate(QDate(d.year, d.month, d.day));
}

void TFormAgendaAtiv::setTime(common::Moment timeOfDay) {
    const auto t = common::decodeTime(common::timePart(timeOfDay));
    const QSignalBlocker block(DTPickerHora);
    DTPickerHora->setTime(QTime(t.hour, t.minute, t.second));
}

void TFormAgendaAtiv::setTexto(const QString& text) { Edit->setText(text); }

void TFormAgendaAtiv::setPrioridade(int code) {
    const int index = agenda::priorityIndex(code);
    if (index >= 0 && index < agenda::kPriorityCount) RB[index]->setChecked(true);
}

common::Moment TFormAgendaAtiv::date() const {
    const QDate d = DateTimePicker->date();
    return common::encodeDate(d.year(), d.month(), d.day()).value_or(0);
}

common::Moment TFormAgendaAtiv::timeOfDay() const {
    const QTime t = DTPickerHora->time();
    return common::encodeTime(t.hour(), t.minute(), t.second()).value_or(0);
}

QString TFormAgendaAtiv::texto() const { return Edit->text(); }

int TFormAgendaAtiv::prioridade() const { return checkedPriority(RB); }

void TFormAgendaAtiv::setAltering(bool altering) {
    setWindowTitle(QString::fromUtf8(altering ? kCaptionAlter : kCaptionInsert));
    ButAplicar->setVisible(!altering);
}

void TFormAgendaAtiv::setLegendHints(const QStringList& labels) { setPriorityHints(RB, Img, labels); }

void TFormAgendaAtiv::InsereAtividade() {
    if (Edit->text().isEmpty()) return;
    if (m_doc.atCapacity()) {
        if (m_messages) m_messages->warning(QString::fromUtf8(agenda::kCapacityMessage));
        return;
    }
    agenda::Activity a;
    a.DataHora = common::combine(date(), timeOfDay());
    a.Texto = Edit->text().toStdString();
    a.Prioridade = static_cast<std::int16_t>(prioridade());
    m_doc.add(std::move(a));
    Edit->clear();
}

void TFormAgendaAtiv::ButOKClick() {
    InsereAtividade();
    m_accepted = true;
    accept();
}

void TFormAgendaAtiv::ButCancelaClick() { reject(); }

void TFormAgendaAtiv::ButAplicarClick() {
    InsereAtividade();
    Edit->setFocus();
}

void TFormAgendaAtiv::reject() {
    Edit->clear();
    m_accepted = false;
    QDialog::reject();
}

void TFormAgendaAtiv::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        m_accepted = false;
        Edit->setFocus();
    }
    QDialog::showEvent(event);
}

void TFormAgendaAtiv::DTPickerHoraChange() {
    const QTime t = DTPickerHora->time();
    if (t.second() == 0) return;
    const QSignalBlocker block(DTPickerHora);
    DTPickerHora->setTime(QTime(t.hour(), t.minute(), 0));
}
