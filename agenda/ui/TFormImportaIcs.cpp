#include "agenda/ui/TFormImportaIcs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "agenda/ui/DateEditMoment.h"

#include "agenda/core/RoruzaDocument.h"
#include "resources/Icons.h"
#include "widgets/ScreenFit.h"


TFormImportaIcs::TFormImportaIcs(platform::MessageService* messages, QWidget* parent)
    : QDialog(parent), m_messages(messages) {
    setObjectName("TFormImportaIcs");
    new widgets::ScreenFit(this);   // opens whole on a small screen
    setWindowTitle(QString::fromUtf8("Importar (.ics)"));
    DateInicial = makeDateEdit(this, "DateInicial");
    DateFinal = makeDateEdit(this, "DateFinal");
    ComboPrioridade = new QComboBox(this);
    ComboPrioridade->setObjectName("ComboPrioridade");

    auto* note = new QLabel(QString::fromUtf8("Eventos que se repetem viram atividades nos dias deste período."), this);
    note->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("De:"), DateInicial);
    form->addRow(QString::fromUtf8("Até:"), DateFinal);
    form->addRow(QString::fromUtf8("Prioridade dos eventos sem cor:"), ComboPrioridade);

    QHBoxLayout* buttons = makeOkCancelRow(this, &ButOK, &ButCancela);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ButOK, &QPushButton::clicked, this, &TFormImportaIcs::ButOKClick);
    connect(ButCancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormImportaIcs::prepara(common::Moment today, const QStringList& legendLabels) {
    const QDate from = qdateOf(today);
    DateInicial->setDate(from);
    DateFinal->setDate(from.addYears(1));
    ComboPrioridade->clear();
    for (int i = 0; i < agenda::kPriorityCount; ++i) {
        // The colour as the program names it ("AZUL PETRÓLEO"), without the pop-up's prefix.
        const auto caption = agenda::priorityCaption(i);
        QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
        text.remove(QStringLiteral("Prioridade: "));
        const QString label = i < legendLabels.size() ? legendLabels[i].trimmed() : QString();
        if (!label.isEmpty()) text += QStringLiteral(" - ") + label;
        ComboPrioridade->addItem(resources::treeIcon(agenda::kFirstPriority + i), text);
    }
    ComboPrioridade->setCurrentIndex(0);
    DateInicial->setFocus();
}

common::Moment TFormImportaIcs::dataInicial() const { return momentOf(DateInicial->date()); }
common::Moment TFormImportaIcs::dataFinal() const { return momentOf(DateFinal->date()); }
int TFormImportaIcs::prioridade() const { return agenda::kFirstPriority + std::max(0, ComboPrioridade->currentIndex()); }

void TFormImportaIcs::ButOKClick() {
    if (DateInicial->date() > DateFinal->date()) {
        m_messages->warning(QString::fromUtf8("A data inicial é posterior à data final."));
        return;
    }
    accept();
}
