#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace widgets {

// Lets the user drag a small child widget (a window's protection key) about its window with
// the left button. It belongs to the widget it moves and filters that widget's mouse events.
class TDragMover : public QObject {
public:
    explicit TDragMover(QWidget* target);

    // The user has dragged the widget since it was made: its window no longer places it.
    bool moved() const { return m_moved; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_target;
    QPoint m_offset;   // from the pointer to the widget's corner, in global coordinates
    bool m_dragging = false;
    bool m_moved = false;
};

}  // namespace widgets
