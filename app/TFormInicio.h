#pragma once

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>

#include "common/Moment.h"
#include "platform/DesktopNotifier.h"
#include "platform/Platform.h"
#include "widgets/TKorTrayIcon.h"

class QAction;

// What the launcher needs of the other windows; the composition root fills these in.
struct LauncherHooks {
    std::function<void()> startAgenda;        // fresh list, settings read, default agenda loaded
    std::function<bool()> agendaListExists;   // the start-up load has run
    std::function<bool()> checkReminders; // the reminder check: true when something is due
    // The double-click on the animated icon: the check, and when something is due the reminder
    // window with the desktop's beep.
    std::function<bool()> recallReminders;
    std::function<void()> showReminders;
    std::function<void()> hideReminders;
    std::function<QString()> reminderSummary; // text of the desktop notification
    std::function<void()> showAgenda;
    std::function<void()> showCatalog;
    // "Sincronizar": the agenda and the catalog with their server, whichever is set up.
    std::function<void()> synchronize;
    std::function<void()> showBackup;
    std::function<void()> showHelp;
    std::function<void(const QString& logoFile)> toggleCredits;
    std::function<void(const QString&)> setAgendaTopCaption;
    std::function<void()> stopAgendaWatch;
    // The program's exit procedure; without it the launcher ends the event loop itself.
    std::function<void()> exitProgram;
};

// The launcher: splash while the library unpacks, then the notification-area icon for the
// rest of the run. Closing it ends the process.
class TFormInicio : public QWidget {
    Q_OBJECT
public:
    TFormInicio(platform::Platform services, std::filesystem::path programDir, QString versionText,
                LauncherHooks hooks, QWidget* parent = nullptr);
    ~TFormInicio() override;

    static constexpr int kSplashMs = 3000;
    static constexpr int kDateTickMs = 5000;
    static const char* const kLibraryArchive;  // "AgBiblioteca.kor"
    static const char* const kLibraryDir;      // "AgBiblioteca"

    bool AbreBiblioteca();
    // The icon rule: still, then animated when the check finds something due.
    bool setTrayFromCheck(bool showWindowWhenDue);
    void setTrayState(bool animated);
    // The launcher's part of the exit: the agenda's file watch and the timers stop, the icon
    // goes, the unpacked library is removed. The warning about a library that could not be
    // removed is shown only when someone is there to read it.
    void FormClose(bool warnUser);
    // Removes the unpacked library folder (once), the only file work of the exit.
    void removeLibrary(bool warnUser);

    widgets::TKorTrayIcon& trayIcon() { return m_tray; }
    // Where due reminders are announced besides the icon; without one (or without a service
    // behind it) the icon's own balloon does.
    void setNotifier(platform::DesktopNotifier* notifier) { m_notifier = notifier; }
    QMenu* PopupMenu1 = nullptr;
    QAction* Pop_Agenda = nullptr;
    QAction* Pop_Catalogo = nullptr;
    QAction* Pop_Sincronizar = nullptr;
    QAction* Pop_Backup = nullptr;
    QAction* Pop_Manual = nullptr;
    QAction* Pop_Credito = nullptr;
    QAction* Pop_Fechar = nullptr;
    QTimer Timer1;
    QTimer TimerDataHora;
    QLabel* Lb = nullptr;
    QStringList libraryFiles() const { return m_libraryFiles; }
    bool inFallbackMode() const { return m_fallback; }
    // For tests: the launcher works without ever showing the splash.
    void startSplash();

public slots:
    void Timer1Timer();
    void TimerDataHoraTimer();
    void TrayDoubleClick();
    void Pop_AgendaClick();
    void Pop_CatalogoClick();
    void Pop_SincronizarClick();
    void Pop_BackupClick();
    void Pop_ManualClick();
    void Pop_CreditoClick();
    void Pop_FecharClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildSplash();
    void buildMenu();
    void becomeFallbackWindow();
    void notifyDue();

    platform::Platform m_services;
    std::filesystem::path m_programDir;
    QString m_version;
    LauncherHooks m_hooks;
    widgets::TKorTrayIcon m_tray;
    QPointer<platform::DesktopNotifier> m_notifier;
    QStringList m_libraryFiles;
    common::Moment m_lastReminderDay = 0;
    bool m_splashStarted = false;
    bool m_libraryUnpacked = false;  // the library folder is ours to remove at exit
    bool m_fallback = false;
    QWidget* m_splashPage = nullptr;
    QWidget* m_fallbackPage = nullptr;
};
