#include "widgets/TKorTrayIcon.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMenu>

namespace widgets {

namespace {

// KDE's and GNOME's notification areas (StatusNotifierItem over D-Bus) know one click, their
// "activate", and never report a double click: there the click is the double click.
bool inStatusNotifierHost() {
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

}  // namespace

TKorTrayIcon::TKorTrayIcon(QObject* parent) : QObject(parent), m_icon(std::make_unique<QSystemTrayIcon>()) {
    m_timer.setInterval(kFrameIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TKorTrayIcon::TimerTrayIconTimer);
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::DoubleClick || (r == QSystemTrayIcon::Trigger && inStatusNotifierHost()))
            emit doubleClicked();
    });
    connect(m_icon.get(), &QSystemTrayIcon::messageClicked, this, &TKorTrayIcon::messageClicked);
}

TKorTrayIcon::~TKorTrayIcon() = default;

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

void TKorTrayIcon::setMenu(QMenu* menu) {
    m_menu = menu;
    m_icon->setContextMenu(menu);
}

void TKorTrayIcon::detachMenu() { m_icon->setContextMenu(nullptr); }

void TKorTrayIcon::attachMenu() { m_icon->setContextMenu(m_menu); }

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
