#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <string>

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

// "Proteger Arquivo" of a document window: the new password the user typed twice, or nothing
// on Cancela (the file keeps the password it had). The notification icon's menu is taken away
// while the dialog is up and given back afterwards, as around every modal dialog.
std::optional<std::string> askNewFilePassword(platform::MessageService* messages, QWidget* parent,
                                              const std::function<void()>& detachTrayMenu,
                                              const std::function<void()>& attachTrayMenu);

// "Desproteger Arquivo": true when the file has a password and the user confirms removing it.
bool confirmRemoveFilePassword(platform::MessageService* messages, const std::string& password);
