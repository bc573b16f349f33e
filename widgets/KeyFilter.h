#pragma once

#include <QObject>
#include <QPointer>
#include <QValidator>
#include <functional>

class QWidget;

// The agenda buffer uses "{", "}", "[", "]" and ";" as field delimiters, so these keys never
// reach a field of the windows that edit buffer texts. The filter watches the whole
// application and swallows the keys only for widgets inside its own window, which covers
// editors that appear later (the tree's in-place editor, the legend's fields). It also takes
// a paste by key into a field of a TRefusingValidator (below).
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
int stripRefused(QString& text, int& pos, const std::function<bool(QChar)>& refused);

// What a field says, once for the paste, when characters it cannot hold were taken out of
// what came in: a note beside the field, which goes by itself.
extern const char* const kCharactersRemovedNotice;
void tellCharactersRemoved(QWidget* field);

// The rule of a one-line field on what it may hold: a typed refused character has no effect, a
// paste comes in without them (and the field says so). The key filter above pastes with Ctrl+V
// (or Shift+Insert) the cleaned text itself, so the field's undo keeps working; a paste from
// the context menu or the middle button is cleaned here.
class TRefusingValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    virtual bool refuses(QChar c) const = 0;
    State validate(QString& input, int& pos) const override;
};

// Keeps a text that the Windows-1252 file could not hold or that holds a delimiter or a line
// break out of a field.
class TBufferTextValidator : public TRefusingValidator {
    Q_OBJECT
public:
    using TRefusingValidator::TRefusingValidator;
    static bool isRefused(QChar c);
    bool refuses(QChar c) const override { return isRefused(c); }
};
