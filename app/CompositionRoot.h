#pragma once

#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "agenda/core/RoruzaDocument.h"
#include "catalog/core/CatalogDocument.h"
#include "instance/core/TKorAppInstance.h"
#include "platform/DBusNotifier.h"
#include "platform/QtPlatform.h"

class ExitRequests;
class QApplication;
class TFormCredito;
class TFormHelp;
class TFormInicio;
class TFormMain;
class TFormBackup;
class TFormPrint;
class TFormViewAll;
namespace reports { class QtTextPrinter; }
struct LauncherHooks;
namespace moon { class TFormMoon; }
namespace catalog { class TFormCatalogo; }
namespace davsync { class SyncController; }
namespace scheduling {
class TFormAgendaPeri;
class TFormLimpeza;
class TFormRemoverLote;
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

    // The part of the exit that needs no display, for a process that ends without one: the
    // recovery copies, the unpacked library, the instance slot. Nothing after the first exit.
    void exitWithoutDisplay();

private:
    bool takeInstanceSlot();
    void createWindows();
    LauncherHooks launcherHooks();
    void wireAgenda();
    void wireReminders();
    void wireHelpAndCredits();
    void wireMoon();
    void wireReports();
    void wireCatalog();
    void wireScheduling();
    void wireSync();
    void showCatalog();
    std::string catalogInUse() const;
    void showReminders();
    void tellAboutRecoveryCopy();

    // The exit procedure. "Fechar Sistema" asks the save questions of the agenda and of the
    // catalog first; a signal or the session's end asks nothing and keeps unsaved agenda
    // changes in a recovery copy. Either way every window is hidden and the program ends,
    // whatever the windows answer.
    enum class ExitMode { AskUser, Quiet };
    void exitProgram(ExitMode mode);
    void finishExit();
    void keepRecoveryCopy();
    void keepCatalogRecoveryCopy();

    platform::QtPlatform m_desktop;
    instance::TKorAppInstance m_guard;
    // Every relative path of the program is taken from the directory it was started in.
    std::filesystem::path m_programDir;
    agenda::RoruzaDocument m_document;
    catalog::CatalogDocument m_catalogDocument;

    std::unique_ptr<TFormInicio> m_launcher;
    std::unique_ptr<TFormMain> m_agenda;
    std::unique_ptr<scheduling::TFormAviso> m_aviso;
    std::unique_ptr<scheduling::TReminderService> m_reminders;
    std::unique_ptr<TFormCredito> m_credito;
    std::unique_ptr<TFormHelp> m_help;
    std::unique_ptr<moon::TFormMoon> m_moon;
    std::unique_ptr<catalog::TFormCatalogo> m_catalog;
    std::unique_ptr<scheduling::TFormAgendaPeri> m_agendaPeri;
    std::unique_ptr<scheduling::TFormRemoverLote> m_removerLote;
    std::unique_ptr<scheduling::TFormLimpeza> m_limpeza;
    std::unique_ptr<reports::QtTextPrinter> m_printer;
    std::unique_ptr<TFormViewAll> m_viewAll;
    std::unique_ptr<TFormPrint> m_print;
    std::unique_ptr<TFormBackup> m_backup;
    std::unique_ptr<ExitRequests> m_exitRequests;
    platform::DBusNotifier m_notifier{QStringLiteral("Abrir agenda")};
    // Last, so it goes first: a sync still running is stopped before the windows it reports to.
    std::unique_ptr<davsync::SyncController> m_sync;

    bool m_catalogShown = false;
    bool m_exiting = false;
    bool m_exitFinished = false;
    bool m_exitQuiet = false;
    std::optional<std::filesystem::path> m_recoveryCopy;  // made by this run, renewed in place
};
