#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <array>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QMenu;

namespace widgets {

// The notification-area icon with its three states. While animated it cycles through the
// frames 0..5..0 every 100 ms; the timer runs only then, so an idle program stays idle.
class TKorTrayIcon : public QObject {
    Q_OBJECT
public:
    enum class State { tsEnabled, tsDisabled, tsAnimated };
    static constexpr int kFrameCount = 6;
    static constexpr int kAnimationSteps = 11;
    static constexpr int kFrameIntervalMs = 100;

    explicit TKorTrayIcon(QObject* parent = nullptr);
    ~TKorTrayIcon() override;

    // frames[0] is also the still icon.
    void setFrames(const std::array<QIcon, kFrameCount>& frames, const QIcon& disabled);
    void setHint(const QString& hint);
    void setMenu(QMenu* menu);
    // The menu is detached while a modal dialog runs, so it cannot be used meanwhile. Its
    // items are also disabled then, and the icon's activation ignored: a StatusNotifierItem
    // host shows the menu it was given once, and reaches the program past any modal dialog.
    void detachMenu();
    void attachMenu();
    // Follows whether a modal dialog runs now (the owner calls it as windows are blocked and
    // unblocked; the menu calls it before it shows).
    void refreshMenuState();
    bool menuBlocked() const { return m_blocked; }
    // The desktop's notification area is a StatusNotifierItem host (KDE, GNOME's extension,
    // most Wayland desktops), which Qt uses when one is on the session bus.
    static bool statusNotifierHostPresent();
    bool onStatusNotifier() const { return m_statusNotifier; }

    // Shows the icon; false when the desktop has no notification area.
    bool activate();
    bool isActive() const;
    void hide();

    State state() const { return m_state; }
    void setState(State s);
    // The frame shown at each animation step: 0 1 2 3 4 5 4 3 2 1 0.
    static int frameOfStep(int step);

    void showMessage(const QString& title, const QString& text, int msecs = 15000);
    QSystemTrayIcon* systemIcon() const { return m_icon.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void doubleClicked();
    void messageClicked();

private slots:
    void TimerTrayIconTimer();

private:
    void showFrame(int frame);
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    std::unique_ptr<QSystemTrayIcon> m_icon;
    QPointer<QMenu> m_menu;
    std::array<QIcon, kFrameCount> m_frames;
    QIcon m_disabled;
    QTimer m_timer;
    State m_state = State::tsEnabled;
    int m_step = 0;
    int m_shownFrame = -1;
    bool m_statusNotifier = false;
    bool m_detached = false;
    bool m_blocked = false;
    std::vector<std::pair<QPointer<QAction>, bool>> m_enabledBefore;  // while blocked
};

}  // namespace widgets
