#pragma once

#include <QObject>
#include <QPointer>
#include <QValidator>

class QWidget;

// The agenda buffer uses "{", "}", "[", "]" and ";" as field delimiters, so these keys never
// reach a field of the windows that edit buffer texts. The filter watches the whole
// application and swallows the keys only for widgets inside its own window, which covers
// editors that appear later (the tree's in-place editor, the legend's fields).
class TFormatKeyFilter : public QObject {
    Q_OBJECT
public:
    explicit TFormatKeyFilter(QWidget* window);
    static bool isFormatChar(QChar c);
    static bool holdsFormatChar(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
};

// Refuses, as it is typed or pasted, a text that the Windows-1252 file could not hold or that
// holds a delimiter, so a save never loses or corrupts a letter.
class TBufferTextValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
