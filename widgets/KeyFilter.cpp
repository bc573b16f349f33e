#include "widgets/KeyFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QWidget>

#include "common/Cp1252.h"

TFormatKeyFilter::TFormatKeyFilter(QWidget* window) : QObject(window), m_window(window) {
    qApp->installEventFilter(this);
}

bool TFormatKeyFilter::isFormatChar(QChar c) {
    return c == u'{' || c == u'}' || c == u'[' || c == u']' || c == u';';
}

bool TFormatKeyFilter::holdsFormatChar(const QString& text) {
    for (const QChar c : text)
        if (isFormatChar(c)) return true;
    return false;
}

namespace {

// A paste by key into a field that refuses some characters: the text without them goes in as
// one edit (which undo takes back whole), and the field says what was left out. False when the
// paste is the field's own to make.
bool pasteCleaned(QWidget* widget) {
    auto* edit = qobject_cast<QLineEdit*>(widget);
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable()) edit = combo->lineEdit();
    if (!edit || edit->isReadOnly()) return false;
    const auto* rule = qobject_cast<const TRefusingValidator*>(edit->validator());
    if (!rule) return false;
    QString text = QGuiApplication::clipboard()->text();
    int pos = 0;
    if (stripRefused(text, pos, [rule](QChar c) { return rule->refuses(c); }) == 0) return false;
    // A paste is an edit of its own for undo, as the field's own paste makes it; moving the
    // cursor closes the typing before it (a selection, which the paste replaces, stays).
    if (!edit->hasSelectedText() && edit->cursorPosition() > 0) {
        edit->cursorBackward(false);
        edit->cursorForward(false);
    }
    edit->insert(text);
    tellCharactersRemoved(edit);
    return true;
}

}  // namespace

bool TFormatKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !m_window || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != m_window) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste)) return pasteCleaned(widget);
    const QString text = key->text();
    return text.size() == 1 && isFormatChar(text.front());
}

int stripRefused(QString& text, int& pos, const std::function<bool(QChar)>& refused) {
    QString kept;
    kept.reserve(text.size());
    int removed = 0;
    int newPos = pos;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (refused(text[i])) {
            ++removed;
            if (i < pos) --newPos;
        } else {
            kept += text[i];
        }
    }
    if (removed > 0) {
        text = kept;
        pos = std::max(0, newPos);
    }
    return removed;
}

const char* const kCharactersRemovedNotice =
    "Caracteres que o arquivo não pode guardar (como ; { } [ ] | ou quebras de linha) foram retirados do texto.";

void tellCharactersRemoved(QWidget* field) {
    if (auto* combo = qobject_cast<QComboBox*>(field)) field = combo->lineEdit();
    // Only what the user put in: a text set by the program (an entry shown) says nothing.
    if (!field || !field->hasFocus()) return;
    QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    if (!cursor.isValid()) cursor = QRect(field->rect().bottomLeft(), QSize(1, 1));
    const QString text = QString::fromUtf8(kCharactersRemovedNotice);
    QToolTip::showText(field->mapToGlobal(cursor.bottomLeft()), text, field, QRect(), 6000);
}

bool TBufferTextValidator::isRefused(QChar c) {
    if (TFormatKeyFilter::isFormatChar(c)) return true;
    if (c == u'\n' || c == u'\r' || c.isSurrogate()) return true;
    return common::cp1252Code(c.unicode()) < 0;
}

QValidator::State TRefusingValidator::validate(QString& input, int& pos) const {
    if (stripRefused(input, pos, [this](QChar c) { return refuses(c); }) > 0)
        tellCharactersRemoved(qobject_cast<QWidget*>(parent()));
    return Acceptable;
}
