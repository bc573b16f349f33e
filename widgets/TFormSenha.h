#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QValidator>
#include <optional>

#include "platform/PasswordPrompt.h"

class QLabel;
class QLineEdit;
class QPushButton;

// What a password field takes: at most 10 characters, letters turned into upper case as they
// are typed, no control characters (the buffer is line-oriented) and only characters that
// Windows-1252 holds (the file's code page). A new password (`NewPassword`) must also read back
// intact from the buffer's line "SENHA=...;", so it takes no ";" (the reader stops there). The prompt at load
// (`StoredPassword`) takes anything the file may hold, whoever wrote it, so a password holding
// "[" or "{" can be given. Pasted text goes through the same filter.
class TSenhaValidator : public QValidator {
    Q_OBJECT
public:
    enum class Rule { StoredPassword, NewPassword };
    explicit TSenhaValidator(Rule rule, QObject* parent = nullptr) : QValidator(parent), m_rule(rule) {}
    static constexpr int kMaxLength = 10;
    State validate(QString& input, int& pos) const override;
    static bool isAccepted(QChar c, Rule rule);
    static QChar toUpper(QChar c);   // upper case only when Windows-1252 holds it

private:
    Rule m_rule;
};

// Makes a line edit a password field of both dialogs: the filter above, every character
// shown as "#", and Enter moving the focus on instead of accepting the dialog.
void preparaCampoSenha(QLineEdit* edit, TSenhaValidator::Rule rule);

// The password prompt shown when a protected file is opened. It has no cancel button: however
// it is closed, the text of the field is the answer.
class TFormSenha : public QDialog {
    Q_OBJECT
public:
    explicit TFormSenha(QWidget* parent = nullptr);
    void setCaption(const QString& caption);   // window title
    // Empties the field, shows modally; returns the text of the field however the dialog was closed.
    QString execute();

    static QString defaultCaption() { return QStringLiteral("Informe a senha do arquivo"); }

    QLabel* LbSenha;
    QLineEdit* EditSenha;
    QPushButton* ButOK;

public slots:
    void ButOKClick();

protected:
    void showEvent(QShowEvent* event) override;
};

// The prompt as the agenda window asks for it through the platform seam.
class TFormSenhaPrompt : public platform::PasswordPrompt {
public:
    explicit TFormSenhaPrompt(QWidget* parent = nullptr);
    ~TFormSenhaPrompt() override;
    TFormSenhaPrompt(const TFormSenhaPrompt&) = delete;
    TFormSenhaPrompt& operator=(const TFormSenhaPrompt&) = delete;

    // Always has a value: the prompt cannot be cancelled. An empty caption keeps the default.
    std::optional<QString> askPassword(const QString& caption) override;
    TFormSenha* dialog() const { return m_dialog; }

private:
    QPointer<TFormSenha> m_dialog;   // owned here, unless a parent window deleted it first
};
