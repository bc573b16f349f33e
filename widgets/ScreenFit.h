#pragma once

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace widgets {

// Keeps a window inside the available area of its screen each time it is shown: no larger
// than that area (less the window's frame) and moved wholly into it. A window laid out for a
// large desktop opens whole on a 640x480 one, where its layout lets it shrink.
class ScreenFit : public QObject {
public:
    explicit ScreenFit(QWidget* window) : QObject(window), m_window(window) { window->installEventFilter(this); }

    // What a frame adds before the window manager has told its real size.
    static QMargins guessedFrame() { return QMargins(4, 28, 4, 4); }

    // `firstShowing`: the window opens at its full size where the screen has room for it, not
    // at the two thirds of the screen a new window is held to.
    static void fit(QWidget* window, bool firstShowing = false) {
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect available = screen->availableGeometry();
        QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
        if (frame.isNull() && !window->windowFlags().testFlag(Qt::FramelessWindowHint)) frame = guessedFrame();
        const QSize room = available.size().shrunkBy(frame);
        // A minimum meant for larger desktops gives way to the screen.
        if (window->minimumWidth() > room.width() || window->minimumHeight() > room.height())
            window->setMinimumSize(window->minimumSize().boundedTo(room));
        QSize wanted = window->size();
        if (firstShowing) wanted = wanted.expandedTo(window->sizeHint());
        const QSize size = wanted.boundedTo(room).expandedTo(window->minimumSize());
        if (size != window->size()) window->resize(size);
        QRect outer(window->pos(), window->size().grownBy(frame));
        if (outer.right() > available.right()) outer.moveRight(available.right());
        if (outer.bottom() > available.bottom()) outer.moveBottom(available.bottom());
        if (outer.left() < available.left()) outer.moveLeft(available.left());
        if (outer.top() < available.top()) outer.moveTop(available.top());
        if (outer.topLeft() != window->pos()) window->move(outer.topLeft());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous()) {
            fit(m_window, !m_shown);
            m_shown = true;
        }
        return false;
    }

private:
    QWidget* m_window;
    bool m_shown = false;
};

}  // namespace widgets
