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

// Takes out of `text` every character `refused` names, keeping `pos` on the same character;
// the number taken out.
int stripRefused(QString& text, int& pos, bool (*refused)(QChar));

// What a field says, once for the paste, when characters it cannot hold were taken out of
// what came in: a note beside the field, which goes by itself.
extern const char* const kCharactersRemovedNotice;
void tellCharactersRemoved(QWidget* field);

// Keeps a text that the Windows-1252 file could not hold or that holds a delimiter out of a
// field: a typed character has no effect, a paste comes in without those characters (and the
// field says so).
class TBufferTextValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    static bool isRefused(QChar c);
    State validate(QString& input, int& pos) const override;
};
