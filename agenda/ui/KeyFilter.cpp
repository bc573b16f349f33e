#include "agenda/ui/KeyFilter.h"

#include <QApplication>
#include <QKeyEvent>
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

QValidator::State TBufferTextValidator::validate(QString& input, int&) const {
    if (TFormatKeyFilter::holdsFormatChar(input)) return Invalid;
    return common::fitsCp1252(input.toStdString()) ? Acceptable : Invalid;
}
