#include "catalog/ui/CatalogText.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

#include "widgets/KeyFilter.h"
#include "common/Cp1252.h"

namespace catalog {

bool isRefusedInField(QChar c) {
    if (c == u'|' || c == u'{' || c == u'}' || c == u'[' || c == u']' || c == u';') return true;
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
    if (c.isSurrogate()) return true;
    return common::cp1252Code(c.unicode()) < 0;
}

bool isAcceptedFieldText(const QString& text) {
    for (const QChar c : text)
        if (isRefusedInField(c)) return false;
    return true;
}

QValidator::State TCatalogTextValidator::validate(QString& input, int& pos) const {
    TRefusingValidator::validate(input, pos);
    if (m_upper) fixup(input);
    return Acceptable;
}

QValidator::State TCnpjValidator::validate(QString& input, int&) const {
    // The mask takes any letter; the number holds only A to Z (upper-cased by the mask) and
    // digits, and the mask's own characters.
    for (const QChar c : input)
        if (c.unicode() >= 0x80) return Invalid;
    return Acceptable;
}

void TCatalogTextValidator::fixup(QString& input) const {
    if (!m_upper) return;
    // Upper case only where Windows-1252 holds the capital, so the text stays savable.
    for (QChar& c : input) {
        const QChar u = c.toUpper();
        if (u != c && common::cp1252Code(u.unicode()) >= 0) c = u;
    }
}

TCatalogMemo::TCatalogMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
}

QString TCatalogMemo::joinedText() const {
    QString out;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) out += b.text();
    return out;
}

int TCatalogMemo::room() const {
    const int selected = static_cast<int>(textCursor().selectedText().remove(QChar::ParagraphSeparator).size());
    return kMaxLength - static_cast<int>(joinedText().size()) + selected;
}

void TCatalogMemo::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!lineBreak && !text.isEmpty() && text.front().isPrint()) {
        if (!isAcceptedFieldText(text) || room() < text.size()) return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool TCatalogMemo::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

void TCatalogMemo::insertFromMimeData(const QMimeData* source) {
    // Line breaks stay (the box has several lines); every other refused character is dropped,
    // and the box says so.
    QString kept;
    bool removed = false;
    for (const QChar c : source->text()) {
        if (c == u'\n' || !isRefusedInField(c)) kept += c;
        else if (c != u'\r') removed = true;
    }

    const int fits = room();
    int count = 0;
    QString out;
    for (const QChar c : kept) {
        if (c != u'\n') {
            if (count == fits) break;
            ++count;
        }
        out += c;
    }
    insertPlainText(out);
    if (removed) tellCharactersRemoved(this);
}

}  // namespace catalog
