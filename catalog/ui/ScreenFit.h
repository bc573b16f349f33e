#pragma once

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace catalog {

// Makes a window about to be shown fit the free part of its screen (the screen less panels
// and docks): no larger than that room with the frame the window manager adds, and wholly
// inside it. A window that fits stays as it is.
inline void fitInsideScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    // The frame is known once the window has been mapped; before, allow for a usual one.
    QMargins frame(window.geometry().left() - window.frameGeometry().left(),
                   window.geometry().top() - window.frameGeometry().top(),
                   window.frameGeometry().right() - window.geometry().right(),
                   window.frameGeometry().bottom() - window.geometry().bottom());
    if (frame.isNull()) frame = QMargins(4, 28, 4, 4);
    const QSize inner(room.width() - frame.left() - frame.right(), room.height() - frame.top() - frame.bottom());
    window.setMinimumSize(window.minimumSize().boundedTo(inner));
    window.resize(window.size().boundedTo(inner));
    QRect outer = window.frameGeometry();
    outer.setSize(window.size().grownBy(frame));
    const int x = std::clamp(outer.left(), room.left(), std::max(room.left(), room.right() + 1 - outer.width()));
    const int y = std::clamp(outer.top(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height()));
    if (x != outer.left() || y != outer.top()) window.move(x, y);
}

}  // namespace catalog
