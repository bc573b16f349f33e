#include "widgets/TKorTrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QMenu>

namespace widgets {

TKorTrayIcon::TKorTrayIcon(QObject* parent) : QObject(parent), m_icon(std::make_unique<QSystemTrayIcon>()) {
    m_statusNotifier = statusNotifierHostPresent();
    // Every window is told when a modal dialog blocks it and when it is free again: the menu's
    // state follows from that, with no polling.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    m_timer.setInterval(kFrameIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TKorTrayIcon::TimerTrayIconTimer);
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, &TKorTrayIcon::onActivated);
    connect(m_icon.get(), &QSystemTrayIcon::messageClicked, this, &TKorTrayIcon::messageClicked);
}

TKorTrayIcon::~TKorTrayIcon() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool TKorTrayIcon::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
        refreshMenuState();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        // A modal window with no other window to block (all hidden, the icon on the bus) is
        // known as modal only once its showing is done.
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            QTimer::singleShot(0, this, &TKorTrayIcon::refreshMenuState);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// The animation repaints the icon ten times a second: each frame is drawn once, at the sizes a
// notification area uses, so a repaint only copies a pixmap.
QIcon prerendered(const QIcon& icon) {
    if (icon.isNull()) return icon;
    QIcon out;
    for (int size : {16, 22, 24, 32, 48, 64}) out.addPixmap(icon.pixmap(size, size));
    return out;
}

}  // namespace

void TKorTrayIcon::setFrames(const std::array<QIcon, kFrameCount>& frames, const QIcon& disabled) {
    for (std::size_t i = 0; i < frames.size(); ++i) m_frames[i] = prerendered(frames[i]);
    m_disabled = prerendered(disabled);
    m_shownFrame = -1;
    setState(m_state);
}

void TKorTrayIcon::setHint(const QString& hint) { m_icon->setToolTip(hint); }

bool TKorTrayIcon::statusNotifierHostPresent() {
    // Qt's own test when it makes the icon: a watcher on the bus that has a host registered.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) return false;
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    if (!bus.interface()->isServiceRegistered(watcher)) return false;
    QDBusInterface props(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, bus);
    return props.property("IsStatusNotifierHostRegistered").toBool();
}

void TKorTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason) {
    // Under a modal dialog the X11 icon gets no clicks; the bus's ones are dropped the same.
    refreshMenuState();
    if (m_blocked) return;
    // A StatusNotifierItem host reports no double-click: its activation (a left click) and
    // its second activation (a middle click) stand for it. The X11 icon's single click does nothing.
    if (reason == QSystemTrayIcon::DoubleClick ||
        (m_statusNotifier && (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::MiddleClick)))
        emit doubleClicked();
}

void TKorTrayIcon::setMenu(QMenu* menu) {
    m_menu = menu;
    m_icon->setContextMenu(menu);
    if (menu != nullptr) connect(menu, &QMenu::aboutToShow, this, &TKorTrayIcon::refreshMenuState);
}

void TKorTrayIcon::detachMenu() {
    m_detached = true;
    m_icon->setContextMenu(nullptr);
    refreshMenuState();
}

void TKorTrayIcon::attachMenu() {
    m_detached = false;
    m_icon->setContextMenu(m_menu);
    refreshMenuState();
}

void TKorTrayIcon::refreshMenuState() {
    const bool blocked = m_detached || QApplication::activeModalWidget() != nullptr;
    if (blocked == m_blocked || !m_menu) {
        m_blocked = blocked;
        return;
    }
    m_blocked = blocked;
    if (blocked) {
        m_enabledBefore.clear();
        for (QAction* a : m_menu->actions()) {
            if (a->isSeparator()) continue;
            m_enabledBefore.emplace_back(a, a->isEnabled());
            a->setEnabled(false);
        }
    } else {
        for (auto& [action, enabled] : m_enabledBefore)
            if (action) action->setEnabled(enabled);
        m_enabledBefore.clear();
    }
}

bool TKorTrayIcon::activate() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
    m_icon->show();
    return true;
}

bool TKorTrayIcon::isActive() const { return m_icon->isVisible(); }

void TKorTrayIcon::hide() {
    m_timer.stop();
    m_icon->hide();
}

int TKorTrayIcon::frameOfStep(int step) {
    const int s = ((step % kAnimationSteps) + kAnimationSteps) % kAnimationSteps;
    return s < kFrameCount ? s : kAnimationSteps - 1 - s;
}

void TKorTrayIcon::setState(State s) {
    m_state = s;
    switch (s) {
    case State::tsEnabled:
        m_timer.stop();
        showFrame(0);
        break;
    case State::tsDisabled:
        m_timer.stop();
        m_icon->setIcon(m_disabled.isNull() ? m_frames[0] : m_disabled);
        m_shownFrame = -1;
        break;
    case State::tsAnimated:
        if (!m_timer.isActive()) {
            m_step = 0;
            showFrame(0);
            m_timer.start();
        }
        break;
    }
}

void TKorTrayIcon::showMessage(const QString& title, const QString& text, int msecs) {
    m_icon->showMessage(title, text, m_frames[0], msecs);
}

void TKorTrayIcon::TimerTrayIconTimer() {
    m_step = (m_step + 1) % kAnimationSteps;
    showFrame(frameOfStep(m_step));
}

void TKorTrayIcon::showFrame(int frame) {
    if (frame == m_shownFrame) return;  // the last step and the first show the same frame
    if (frame >= 0 && frame < kFrameCount && !m_frames[static_cast<std::size_t>(frame)].isNull()) {
        m_icon->setIcon(m_frames[static_cast<std::size_t>(frame)]);
        m_shownFrame = frame;
    }
}

}  // namespace widgets
