#include "scheduling/ui/TFormRemoverLote.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/DateText.h"
#include "scheduling/core/BatchRemoval.h"
#include "scheduling/ui/RangeWindow.h"
#include "widgets/TDateRangePicker.h"
#include "widgets/TKorCalendar.h"
#include "widgets/ScreenFit.h"

namespace scheduling {

const char* const TFormRemoverLote::kCaption = "Remover um Lote de Atividades";

namespace {

const char* const kDescription =
    "        Este formulário permite a remoção de atividades, com o intuito de liberar espaço na sua "
    "agenda. Determine o intervalo para a remoção das atividades...";

QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TFormRemoverLote::TFormRemoverLote(agenda::RoruzaDocument& doc, platform::Platform services,
                                   QWidget* parent)
    : QDialog(parent), m_doc(doc), m_services(services) {
    setObjectName("FormRemoverLote");
    new widgets::ScreenFit(this);   // opens whole on a small screen
    setWindowTitle(u(kCaption));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    Periodo = addRangeHeader(*this, *addScrollingBody(*this, *layout), u(kDescription));

    ButOK = new QPushButton(u("&OK"), this);
    ButOK->setObjectName("ButOK");
    ButCancela = new QPushButton(u("&Cancela"), this);
    ButCancela->setObjectName("ButCancela");
    ButOK->setAutoDefault(false);
    ButCancela->setAutoDefault(false);
    ButOK->setDefault(true);
    connect(ButOK, &QPushButton::clicked, this, &TFormRemoverLote::ButOKClick);
    connect(ButCancela, &QPushButton::clicked, this, &TFormRemoverLote::ButCancelaClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButOK);
    buttons->addWidget(ButCancela);

    layout->addLayout(buttons);
}

void TFormRemoverLote::SetDefault(const QString& caption, const QString& startText,
                                  const QString& finalText) {
    setDefaultRange(*this, *Periodo, caption, startText, finalText);
}

void TFormRemoverLote::execute() {
    setDefaultMonth(*this, *Periodo, u(kCaption), m_services.clock->today());
    exec();
}

void TFormRemoverLote::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        Periodo->setToday(m_services.clock->now());
        Periodo->calendarInicio()->setFocus();
    }
    QDialog::showEvent(event);
}

void TFormRemoverLote::RemoverLote() {
    QLabel* stInicio = Periodo->labelInicio();
    QLabel* stFinal = Periodo->labelFinal();
    const QString question = u("Confirma a deleção das atividades agendadas no período de :") +
                             u("\r\r") + stInicio->text() + u(" a ") + stFinal->text() + u(" ? ");
    if (!m_services.messages->askYesNo(question)) return;

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto start = common::parseDate(stInicio->text().toStdString());
    const auto final = common::parseDate(stFinal->text().toStdString());
    if (!start || !final) {
        // A label that was never set reads 00/00/0000: there is no range to remove.
        QGuiApplication::restoreOverrideCursor();
        return;
    }
    if (*final < *start) {
        // The labels, not the calendars, say which is the earlier day from here on.
        const QString first = stFinal->text();
        stFinal->setText(stInicio->text());
        stInicio->setText(first);
    }
    const std::size_t removed = scheduling::RemoverLote(m_doc, *start, *final);
    QGuiApplication::restoreOverrideCursor();
    if (removed > 0)
        m_services.messages->information(QString::number(removed) +
                                         u(" atividades foram removidas com sucesso."));
}

void TFormRemoverLote::ButOKClick() {
    RemoverLote();
    accept();
}

void TFormRemoverLote::ButCancelaClick() { reject(); }

}  // namespace scheduling
