#pragma once

#include <QDialog>
#include <QStringList>
#include <array>

#include "agenda/core/RoruzaDocument.h"
#include "common/Moment.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
namespace platform { class MessageService; }

// The activity dialog: adds activities to the document; the agenda window also uses it to
// alter one. The dialog lives as long as the window, so the chosen priority stays from one
// use to the next.
class TFormAgendaAtiv : public QDialog {
    Q_OBJECT
public:
    TFormAgendaAtiv(agenda::RoruzaDocument& doc, platform::MessageService* messages,
                    QWidget* parent = nullptr);

    // True only when the last showing was closed with OK.
    bool accepted() const { return m_accepted; }

    void setDate(common::Moment date);
    void setTime(common::Moment timeOfDay);   // kept to the second; only typing zeroes them
    void setTexto(const QString& text);
    void setPrioridade(int code);             // 4..13; other codes leave the selection
    common::Moment date() const;
    common::Moment timeOfDay() const;
    QString texto() const;
    int prioridade() const;

    void setAltering(bool altering);          // caption "Alterar atividade", Aplicar hidden
    void setLegendHints(const QStringList& labels);  // the ten legend labels

    // Adds the activity the fields describe (nothing for an empty text; the capacity message
    // when the document is full), then empties the text field.
    void InsereAtividade();

    QLineEdit* Edit = nullptr;
    QDateEdit* DateTimePicker = nullptr;
    QTimeEdit* DTPickerHora = nullptr;
    std::array<QRadioButton*, agenda::kPriorityCount> RB{};
    std::array<QLabel*, agenda::kPriorityCount> Img{};
    QPushButton* ButOK = nullptr;
    QPushButton* ButCancela = nullptr;
    QPushButton* ButAplicar = nullptr;

public slots:
    void ButOKClick();
    void ButCancelaClick();
    void ButAplicarClick();
    void reject() override;  // any other way of closing counts as Cancela

protected:
    void showEvent(QShowEvent* event) override;

private:
    void DTPickerHoraChange();

    agenda::RoruzaDocument& m_doc;
    platform::MessageService* m_messages;
    bool m_accepted = false;
};
