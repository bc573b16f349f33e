#pragma once

#include <QString>
#include <filesystem>
#include <memory>

#include "agenda/core/RoruzaDocument.h"
#include "instance/core/TKorAppInstance.h"
#include "platform/QtPlatform.h"

class QApplication;
class TFormCredito;
class TFormHelp;
class TFormInicio;
class TFormMain;
struct LauncherHooks;
namespace moon { class TFormMoon; }
namespace scheduling {
class TFormAviso;
class TReminderService;
}

// The program: creates every window once, in a fixed order, and wires them to one another.
// Windows only know the hooks they are handed; every cross-window path is drawn here.
class CompositionRoot {
public:
    CompositionRoot();
    ~CompositionRoot();
    CompositionRoot(const CompositionRoot&) = delete;
    CompositionRoot& operator=(const CompositionRoot&) = delete;

    // Application-wide settings that must be in place before any window exists.
    static void setUpApplication(QApplication& app);
    static QString versionText();

    // Takes the instance slot, creates the windows, shows the splash and runs the event loop.
    // Returns the process's exit code; a second copy ends at once.
    int run();

private:
    bool takeInstanceSlot();
    void createWindows();
    LauncherHooks launcherHooks();
    void wireAgenda();
    void wireReminders();
    void wireHelpAndCredits();
    void wireMoon();
    void showReminders();

    platform::QtPlatform m_desktop;
    instance::TKorAppInstance m_guard;
    // Every relative path of the program is taken from the directory it was started in.
    std::filesystem::path m_programDir;
    agenda::RoruzaDocument m_document;

    std::unique_ptr<TFormInicio> m_launcher;
    std::unique_ptr<TFormMain> m_agenda;
    std::unique_ptr<scheduling::TFormAviso> m_aviso;
    std::unique_ptr<scheduling::TReminderService> m_reminders;
    std::unique_ptr<TFormCredito> m_credito;
    std::unique_ptr<TFormHelp> m_help;
    std::unique_ptr<moon::TFormMoon> m_moon;
};
