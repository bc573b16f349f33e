#include "agenda/ui/KeyFilter.h"

#include <QApplication>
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

bool TFormatKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !m_window || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != m_window) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    return text.size() == 1 && isFormatChar(text.front());
}

int stripRefused(QString& text, int& pos, bool (*refused)(QChar)) {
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

QValidator::State TBufferTextValidator::validate(QString& input, int& pos) const {
    if (stripRefused(input, pos, &TBufferTextValidator::isRefused) > 0)
        tellCharactersRemoved(qobject_cast<QWidget*>(parent()));
    return Acceptable;
}
