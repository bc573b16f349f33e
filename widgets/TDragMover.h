#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace widgets {

// Lets the user drag a child widget about its window with the left button: by itself (a
// window's protection key) or by a handle inside it (a floating panel's title). It belongs to
// the handle and filters the handle's mouse events; a press brings the widget to the front.
class TDragMover : public QObject {
public:
    explicit TDragMover(QWidget* handle, QWidget* target = nullptr);

    // The user has dragged the widget since it was made: its window no longer places it.
    bool moved() const { return m_moved; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_handle;
    QWidget* m_target;
    QPoint m_offset;   // from the pointer to the widget's corner, in global coordinates
    bool m_dragging = false;
    bool m_moved = false;
};

}  // namespace widgets
