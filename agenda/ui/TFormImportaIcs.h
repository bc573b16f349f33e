#pragma once

#include <QDialog>
#include <QStringList>

#include "common/Moment.h"
#include "platform/MessageService.h"

class QComboBox;
class QDateEdit;
class QPushButton;

// What an iCalendar import asks before it reads: the dates on which repeating events are
// expanded and the colour of events that do not carry one of this program.
class TFormImportaIcs : public QDialog {
    Q_OBJECT
public:
    explicit TFormImportaIcs(platform::MessageService* messages, QWidget* parent = nullptr);

    // From `today` to a year after it, the first colour, labels from the legend.
    void prepara(common::Moment today, const QStringList& legendLabels);
    common::Moment dataInicial() const;
    common::Moment dataFinal() const;
    int prioridade() const;   // 4 (BRANCA) .. 13 (PRETA)

    QDateEdit* DateInicial;
    QDateEdit* DateFinal;
    QComboBox* ComboPrioridade;
    QPushButton* ButOK;
    QPushButton* ButCancela;

public slots:
    void ButOKClick();

private:
    platform::MessageService* m_messages;
};
