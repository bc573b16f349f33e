#pragma once

#include <QDialog>
#include <optional>

#include "common/Moment.h"
#include "platform/MessageService.h"

class QDateEdit;
class QPushButton;
class QRadioButton;

// What an iCalendar export takes: every activity, or those of a period.
class TFormExportaIcs : public QDialog {
    Q_OBJECT
public:
    explicit TFormExportaIcs(platform::MessageService* messages, QWidget* parent = nullptr);

    // Every activity chosen; the period proposed is the month of `today`.
    void prepara(common::Moment today);
    std::optional<common::Moment> dataInicial() const;  // nothing: from the first
    std::optional<common::Moment> dataFinal() const;    // nothing: to the last

    QRadioButton* RBTodas;
    QRadioButton* RBPeriodo;
    QDateEdit* DateInicial;
    QDateEdit* DateFinal;
    QPushButton* ButOK;
    QPushButton* ButCancela;

public slots:
    void ButOKClick();

private:
    platform::MessageService* m_messages;
};
