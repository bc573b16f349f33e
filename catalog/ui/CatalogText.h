#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QValidator>

#include "widgets/KeyFilter.h"

namespace catalog {

// What a catalog field may hold: nothing that would break a line of the file ("|", line breaks
// and other control characters), none of the format characters "{", "}", "[", "]", ";", and
// only what Windows-1252 can hold, so a save never loses or shifts a letter.
bool isRefusedInField(QChar c);
bool isAcceptedFieldText(const QString& text);

// The same rule for line edits and editable combo boxes: a typed refused character has no
// effect, a paste comes in without them (and the field says so); an optional upper-casing of
// the letters as they are typed (the name field).
class TCatalogTextValidator : public TRefusingValidator {
    Q_OBJECT
public:
    explicit TCatalogTextValidator(QObject* parent = nullptr) : TRefusingValidator(parent) {}
    bool refuses(QChar c) const override { return isRefusedInField(c); }
    void setUpperCase(bool on) { m_upper = on; }
    bool upperCase() const { return m_upper; }
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    bool m_upper = false;
};

// The CGC/CNPJ mask's own rule: its letters are A to Z only, never an accented one.
class TCnpjValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// The notes box: several lines, joined with nothing between them when stored, at most
// `maxLength` characters in all; refused characters never get in, by key or by paste.
class TCatalogMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TCatalogMemo(QWidget* parent = nullptr);
    static constexpr int kMaxLength = 250;
    QString joinedText() const;   // the lines without their breaks

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    int room() const;   // characters that still fit
};

}  // namespace catalog
