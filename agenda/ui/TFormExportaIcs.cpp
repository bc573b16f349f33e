#include "agenda/ui/TFormExportaIcs.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "agenda/ui/DateEditMoment.h"
#include "widgets/ScreenFit.h"


TFormExportaIcs::TFormExportaIcs(platform::MessageService* messages, QWidget* parent)
    : QDialog(parent), m_messages(messages) {
    setObjectName("TFormExportaIcs");
    new widgets::ScreenFit(this);   // opens whole on a small screen
    setWindowTitle(QString::fromUtf8("Exportar (.ics)"));
    RBTodas = new QRadioButton(QString::fromUtf8("Todas as atividades"), this);
    RBTodas->setObjectName("RBTodas");
    RBPeriodo = new QRadioButton(QString::fromUtf8("Só as atividades do período:"), this);
    RBPeriodo->setObjectName("RBPeriodo");
    DateInicial = makeDateEdit(this, "DateInicial");
    DateFinal = makeDateEdit(this, "DateFinal");
    auto* dates = new QFormLayout;
    dates->setContentsMargins(24, 0, 0, 0);
    dates->addRow(QString::fromUtf8("De:"), DateInicial);
    dates->addRow(QString::fromUtf8("Até:"), DateFinal);

    QHBoxLayout* buttons = makeOkCancelRow(this, &ButOK, &ButCancela);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RBTodas);
    layout->addWidget(RBPeriodo);
    layout->addLayout(dates);
    layout->addLayout(buttons);

    connect(RBPeriodo, &QRadioButton::toggled, this, [this](bool on) {
        DateInicial->setEnabled(on);
        DateFinal->setEnabled(on);
    });
    connect(ButOK, &QPushButton::clicked, this, &TFormExportaIcs::ButOKClick);
    connect(ButCancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormExportaIcs::prepara(common::Moment today) {
    const QDate d = qdateOf(today);
    DateInicial->setDate(QDate(d.year(), d.month(), 1));
    DateFinal->setDate(QDate(d.year(), d.month(), d.daysInMonth()));
    RBTodas->setChecked(true);
    DateInicial->setEnabled(false);
    DateFinal->setEnabled(false);
    RBTodas->setFocus();
}

std::optional<common::Moment> TFormExportaIcs::dataInicial() const {
    if (!RBPeriodo->isChecked()) return std::nullopt;
    return momentOf(DateInicial->date());
}

std::optional<common::Moment> TFormExportaIcs::dataFinal() const {
    if (!RBPeriodo->isChecked()) return std::nullopt;
    return momentOf(DateFinal->date());
}

void TFormExportaIcs::ButOKClick() {
    if (RBPeriodo->isChecked() && DateInicial->date() > DateFinal->date()) {
        m_messages->warning(QString::fromUtf8("A data inicial é posterior à data final."));
        return;
    }
    accept();
}
