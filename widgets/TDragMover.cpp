#include "widgets/TDragMover.h"

#include <QMouseEvent>
#include <QWidget>

namespace widgets {

TDragMover::TDragMover(QWidget* handle, QWidget* target)
    : QObject(handle), m_handle(handle), m_target(target ? target : handle) {
    handle->installEventFilter(this);
}

bool TDragMover::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_handle) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton) return false;
        m_dragging = true;
        m_offset = e->globalPosition().toPoint() - m_target->pos();
        m_target->raise();
        return true;
    }
    case QEvent::MouseMove:
        if (!m_dragging) return false;
        m_moved = true;
        m_target->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_offset);
        return true;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        return false;
    default:
        return false;
    }
}

}  // namespace widgets
