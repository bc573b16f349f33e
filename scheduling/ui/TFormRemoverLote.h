#pragma once

#include <QDialog>

#include "agenda/core/RoruzaDocument.h"
#include "platform/Platform.h"

class QPushButton;
namespace widgets { class TDateRangePicker; }

namespace scheduling {

// "Remover um Lote de Atividades": after one confirmation, removes every activity whose date
// lies in the range the two date labels show, whatever its time, colour or text.
class TFormRemoverLote : public QDialog {
    Q_OBJECT
public:
    static const char* const kCaption;

    TFormRemoverLote(agenda::RoruzaDocument& doc, platform::Platform services, QWidget* parent = nullptr);

    void SetDefault(const QString& caption, const QString& startText, const QString& finalText);
    // Caption, today and today plus 30 days, then the modal run.
    void execute();

    // The question, then the removal of the range the labels name.
    void RemoverLote();

    widgets::TDateRangePicker* Periodo = nullptr;
    QPushButton* ButOK = nullptr;
    QPushButton* ButCancela = nullptr;

public slots:
    void ButOKClick();
    void ButCancelaClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    agenda::RoruzaDocument& m_doc;
    platform::Platform m_services;
};

}  // namespace scheduling
