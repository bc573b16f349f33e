#include "widgets/TMaskedEdit.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace widgets {

int TMaskedEdit::firstBlank() const {
    const QString mask = inputMask();
    const QString shown = displayText();
    if (mask.isEmpty()) return static_cast<int>(shown.size());
    // The blank character follows the mask's last ';' ("000.000.000-00;_"); a space without one.
    const qsizetype semicolon = mask.lastIndexOf(QLatin1Char(';'));
    const QChar blank = semicolon >= 0 && semicolon + 1 < mask.size() ? mask.at(semicolon + 1) : QLatin1Char(' ');
    const qsizetype at = shown.indexOf(blank);
    return static_cast<int>(at < 0 ? shown.size() : at);
}

void TMaskedEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (!hasSelectedText()) keepCursorWithinTyped();
}

void TMaskedEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (!hasSelectedText()) keepCursorWithinTyped();
}

void TMaskedEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!hasSelectedText()) keepCursorWithinTyped();
}

void TMaskedEdit::keepCursorWithinTyped() {
    if (inputMask().isEmpty()) return;
    const int limit = firstBlank();
    if (cursorPosition() > limit) setCursorPosition(limit);
}

}  // namespace widgets
