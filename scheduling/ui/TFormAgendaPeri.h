#pragma once

#include <QDialog>
#include <array>

#include "agenda/core/RoruzaDocument.h"
#include "common/Moment.h"
#include "platform/Platform.h"
#include "scheduling/core/PeriodicScheduling.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class QWidget;
namespace widgets { class TDateRangePicker; }

namespace scheduling {

// "Agendamento de Atividades Periódicas": one text, at one time of day and in one colour, on
// every day of a range that matches a day of the month or a set of week days, in the checked
// months. Created once; the mode, day, week days, months and colour stay as the user left them.
class TFormAgendaPeri : public QDialog {
    Q_OBJECT
public:
    static const char* const kCaption;

    TFormAgendaPeri(agenda::RoruzaDocument& doc, platform::Platform services, QWidget* parent = nullptr);

    // Caption and both dates (date text, dd/mm/yyyy); a text that is no date leaves its
    // calendar as it was.
    void SetDefault(const QString& caption, const QString& startText, const QString& finalText);
    // What the agenda window does before every opening: the caption, today and today plus
    // 30 days, then the modal run.
    void execute();

    // The generation run over the fields (nothing for an empty text).
    void InsereAtividade();
    PeriodicRule rule() const;   // what the fields say

    widgets::TDateRangePicker* Periodo = nullptr;
    QLineEdit* Edit = nullptr;
    QTimeEdit* DTPickerHora = nullptr;
    std::array<QRadioButton*, agenda::kPriorityCount> RB{};
    std::array<QLabel*, agenda::kPriorityCount> Img{};
    QRadioButton* RBMes = nullptr;
    QRadioButton* RBSemana = nullptr;
    QSpinBox* SpinEdDia = nullptr;
    QWidget* PanelSemana = nullptr;
    std::array<QCheckBox*, 7> CB{};     // CB0 "Dom" ... CB6 "Sab"
    std::array<QCheckBox*, 12> CBM{};   // CBM1 "Jan" ... CBM12 "Dez"
    QPushButton* ButOK = nullptr;
    QPushButton* ButAplicar = nullptr;
    QPushButton* ButCancela = nullptr;

public slots:
    void ButOKClick();
    void ButAplicarClick();
    void ButCancelaClick();
    void RBMesClick();
    void RBSemanaClick();
    void reject() override;   // Esc and the window frame count as Cancela

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildMonths();
    QWidget* buildMode();
    QWidget* buildActivity();

    agenda::RoruzaDocument& m_doc;
    platform::Platform m_services;
};

}  // namespace scheduling
