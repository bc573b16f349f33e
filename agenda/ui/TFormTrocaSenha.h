#pragma once

#include <QDialog>
#include <QString>

#include "platform/MessageService.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Sets, changes or (with both fields empty) removes the file's password.
class TFormTrocaSenha : public QDialog {
    Q_OBJECT
public:
    explicit TFormTrocaSenha(platform::MessageService* messages, QWidget* parent = nullptr);
    // Empties both fields and the result, focus on the first field, shows modally.
    // Returns true when closed with OK (result() then is the new password, possibly empty);
    // false on Cancela or any other close.
    bool execute();
    QString result() const { return m_result; }

    QLabel* LbNovaSenha;
    QLineEdit* EditNovaSenha;
    QLabel* LbConfNovaSenha;
    QLineEdit* EditConfNovaSenha;
    QPushButton* ButOK;
    QPushButton* ButCancela;

public slots:
    void ButOKClick();
    void ButCancelaClick();

private:
    void limpa();

    platform::MessageService* m_messages;
    QString m_result;
};
