#include "app/CompositionRoot.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTabWidget>
#include <QTranslator>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include "agenda/core/RoruzaSettings.h"
#include "agenda/ui/TFormMain.h"
#include "app/core/AgendaRecovery.h"
#include "app/ExitRequests.h"
#include "app/TFormBackup.h"
#include "app/TFormInicio.h"
#include "catalog/ui/TFormCatalogo.h"
#include "moon/ui/TFormMoon.h"
#include "reports/ui/TFormPrint.h"
#include "reports/ui/TFormViewAll.h"
#include "reports/ui/TextPrinter.h"
#include "resources/Icons.h"
#include "scheduling/core/Reminders.h"
#include "scheduling/ui/TFormAgendaPeri.h"
#include "scheduling/ui/TFormAviso.h"
#include "scheduling/ui/TFormLimpeza.h"
#include "scheduling/ui/TFormRemoverLote.h"
#include "scheduling/ui/TReminderService.h"
#include "sync/ui/SyncAccountPage.h"
#include "sync/ui/SyncController.h"
#include "sync/ui/SyncPassword.h"
#include "sync/ui/SyncSettings.h"
#include "widgets/TFormCredito.h"
#include "widgets/TFormHelp.h"

namespace {

// The standard buttons of Qt's dialogs ("Sim", "Não", "Cancelar") come from Qt's own catalogue.
void installPortugueseTranslation(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

// The desktop notification that goes with the reminder window: how many, and the soonest.
QString reminderSummary(const scheduling::TFormAviso& aviso) {
    const auto& rows = aviso.model().rows();
    if (rows.empty()) return QString();
    const auto first = std::min_element(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.DataHora < b.DataHora;
    });
    const QString count = rows.size() == 1 ? QStringLiteral("1 atividade agendada")
                                           : QStringLiteral("%1 atividades agendadas").arg(rows.size());
    return count + QStringLiteral("\n") + QString::fromStdString(scheduling::dataHoraText(*first)) +
           QStringLiteral(" ") + QString::fromStdString(first->Texto);
}

// The program in its event loop, for the exit handler below; null before and after.
CompositionRoot* g_running = nullptr;

// Qt ends the process with exit() when the display's connection breaks (the X server or the
// compositor went away without the session's end being told): the data are kept as a signal
// keeps them, with nothing more of the display used.
extern "C" void onProcessExit() {
    if (g_running != nullptr) g_running->exitWithoutDisplay();
}

void bringUp(QWidget* w) {
    w->showNormal();
    w->raise();
    w->activateWindow();
}

}  // namespace

CompositionRoot::CompositionRoot() {
    std::error_code ec;
    m_programDir = std::filesystem::current_path(ec);
}

CompositionRoot::~CompositionRoot() {
    if (g_running == this) g_running = nullptr;
}

void CompositionRoot::setUpApplication(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Almanaquia"));
    QApplication::setApplicationVersion(versionText());
    QApplication::setWindowIcon(resources::appIcon());
    // The windows are hidden, not closed, while the program lives in the notification area.
    QApplication::setQuitOnLastWindowClosed(false);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    installPortugueseTranslation(app);
}

QString CompositionRoot::versionText() {
    const QString v = QStringLiteral(ALMANAQUIA_VERSION);
    return v.isEmpty() ? QStringLiteral("Not Avaliable") : v;
}

int CompositionRoot::run() {
    if (!takeInstanceSlot()) return 1;
    // A write to a display whose server is gone fails instead of killing the process
    // unannounced, so the lost connection is seen and the exit below runs.
    std::signal(SIGPIPE, SIG_IGN);
    static const bool exitHandlerSet = std::atexit(onProcessExit) == 0;
    if (exitHandlerSet) g_running = this;
    // Listening from before the first window: a SIGTERM during the splash still ends cleanly.
    m_exitRequests = std::make_unique<ExitRequests>();
    QObject::connect(m_exitRequests.get(), &ExitRequests::requested, [this] { exitProgram(ExitMode::Quiet); });
    QObject::connect(m_exitRequests.get(), &ExitRequests::keepDataRequested, [this] {
        if (m_document.modified) keepRecoveryCopy();
    });
    createWindows();
    wireAgenda();
    wireReminders();
    wireHelpAndCredits();
    wireMoon();
    wireReports();
    wireScheduling();
    wireCatalog();
    wireSync();
    m_launcher->show();
    return QApplication::exec();
}

bool CompositionRoot::takeInstanceSlot() {
    // Only one copy runs: a second one ends here, silently.
    m_guard.SetClock([this] { return m_desktop.services().clock->now(); });
    try {
        m_guard.SetControlFile(instance::defaultControlFile());
        m_guard.SetMaxInstances(1);
        m_guard.SetProcessMessages([] { QCoreApplication::processEvents(); });
        m_guard.SetActive(true);
    } catch (const instance::EAppInstanceError& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Almanaquia"), QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

void CompositionRoot::createWindows() {
    platform::Platform services = m_desktop.services();
    m_launcher = std::make_unique<TFormInicio>(services, m_programDir, versionText(), launcherHooks());
    m_agenda = std::make_unique<TFormMain>(m_document, services, m_programDir);
    m_aviso = std::make_unique<scheduling::TFormAviso>(*services.clock);
    m_aviso->setSettingsFile(m_programDir / agenda::kSettingsFileName);
    m_reminders = std::make_unique<scheduling::TReminderService>(*m_aviso);
    m_credito = std::make_unique<TFormCredito>(versionText());
    m_help = std::make_unique<TFormHelp>();
    m_moon = std::make_unique<moon::TFormMoon>();
    m_catalog = std::make_unique<catalog::TFormCatalogo>(m_catalogDocument, services, m_programDir);
    m_agendaPeri = std::make_unique<scheduling::TFormAgendaPeri>(m_document, services, m_agenda.get());
    m_removerLote = std::make_unique<scheduling::TFormRemoverLote>(m_document, services, m_agenda.get());
    m_limpeza = std::make_unique<scheduling::TFormLimpeza>(m_programDir / agenda::kSettingsFileName,
                                                           services.messages, m_agenda.get());
    auto* syncPage = new davsync::SyncAccountPage(m_programDir / agenda::kSettingsFileName, services.messages);
    m_limpeza->addPage(syncPage, QString::fromUtf8(davsync::SyncAccountPage::kTitle), [syncPage] { syncPage->load(); },
                       [syncPage] { return syncPage->save(); });
    m_printer = std::make_unique<reports::QtTextPrinter>();
    m_viewAll = std::make_unique<TFormViewAll>(m_document, services, m_agenda.get());
    m_print = std::make_unique<TFormPrint>(m_document, services, versionText(), *m_printer, m_agenda.get());
    m_backup = std::make_unique<TFormBackup>(services);
    m_desktop.setFallbackParent(m_agenda.get());
}

// The launcher is made first, so its hooks reach the other windows through the members,
// which are filled in by the time the splash ends.
LauncherHooks CompositionRoot::launcherHooks() {
    LauncherHooks hooks;
    hooks.startAgenda = [this] {
        const bool loaded = m_agenda->IniciaAgenda();
        if (loaded) m_launcher->setTrayFromCheck(true);
        tellAboutRecoveryCopy();
        if (loaded && m_sync) m_sync->afterOpenOrSave(davsync::CollectionKind::Calendar);
    };
    hooks.agendaListExists = [this] { return m_agenda->listCreated(); };
    hooks.checkReminders = [this] { return m_reminders->check(m_document, false); };
    hooks.recallReminders = [this] { return m_reminders->recall(m_document); };
    hooks.showReminders = [this] { showReminders(); };
    hooks.hideReminders = [this] { m_aviso->hide(); };
    hooks.reminderSummary = [this] { return reminderSummary(*m_aviso); };
    hooks.showAgenda = [this] { bringUp(m_agenda.get()); };
    hooks.showHelp = [this] { m_help->showHelp(); };
    hooks.toggleCredits = [this](const QString& logo) {
        if (!logo.isEmpty()) m_credito->loadLogo(logo);
        m_credito->toggle();
    };
    hooks.setAgendaTopCaption = [this](const QString& text) { m_agenda->setTopCaption(text); };
    hooks.stopAgendaWatch = [this] { m_agenda->stopFileWatch(); };
    hooks.exitProgram = [this] { exitProgram(ExitMode::AskUser); };
    hooks.showCatalog = [this] { showCatalog(); };
    hooks.synchronize = [this] { if (m_sync) m_sync->synchronizeAll(); };
    hooks.showBackup = [this] {
        m_backup->raise();
        m_backup->exec();
    };
    return hooks;
}

void CompositionRoot::showReminders() { m_aviso->showAviso(); }

void CompositionRoot::tellAboutRecoveryCopy() {
    const auto tell = [this](const char* what, const std::filesystem::path& copy) {
        m_desktop.services().messages->show(
            platform::MessageKind::Information,
            QStringLiteral("O sistema foi encerrado com alterações %1 ainda não salvas. Elas foram "
                           "gravadas no arquivo:\n%2")
                .arg(QString::fromUtf8(what), QString::fromStdString(copy.string())),
            platform::MessageButtons::Ok);
    };
    if (const auto copy = recovery::takeNote(m_programDir)) tell("da agenda", *copy);
    if (const auto copy = recovery::takeNote(m_programDir, recovery::kCatalogNoteFileName)) tell("do catálogo", *copy);
    for (const std::string& what : recovery::takeLossNotes(m_programDir))
        m_desktop.services().messages->show(platform::MessageKind::Warning, QString::fromStdString(recovery::lossMessage(what)),
                                            platform::MessageButtons::Ok);
}

void CompositionRoot::exitProgram(ExitMode mode) {
    if (mode == ExitMode::Quiet) m_exitQuiet = true;
    if (m_exiting) {
        // A signal while the save question waits: nobody is answering it.
        if (mode == ExitMode::Quiet) finishExit();
        return;
    }
    m_exiting = true;
    // Each document window's own close asks its question and saves on "Sim": the agenda first,
    // then the catalog, whose unsaved entries would otherwise end with the process unasked.
    if (mode == ExitMode::AskUser && m_document.modified) m_agenda->close();
    if (mode == ExitMode::AskUser && m_catalogDocument.modified) m_catalog->close();
    finishExit();
}

void CompositionRoot::finishExit() {
    if (m_exitFinished) return;
    m_exitFinished = true;
    // Still modified here: nobody could be asked, or the save the user asked for failed.
    if (m_document.modified) keepRecoveryCopy();
    if (m_catalogDocument.modified) keepCatalogRecoveryCopy();
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    // A notification left on screen would offer "Abrir agenda" of a program that is gone.
    m_notifier.withdraw();
    m_launcher->FormClose(!m_exitQuiet);
    m_guard.SetActive(false);
    // Unlike quit(), exit() cannot be refused by a window, and it ends nested loops too.
    QCoreApplication::exit(0);
}

void CompositionRoot::exitWithoutDisplay() {
    if (m_exitFinished) return;
    m_exitFinished = true;
    // Files only: the windows and the icon belong to a display that is no longer there.
    if (m_document.modified) keepRecoveryCopy();
    if (m_catalogDocument.modified) keepCatalogRecoveryCopy();
    if (m_launcher) m_launcher->removeLibrary(false);
    // No events are handled any more while the slot is given back.
    m_guard.SetProcessMessages(nullptr);
    try {
        m_guard.SetActive(false);
    } catch (const instance::EAppInstanceError&) {
        // The process ends anyway, and its locks with it.
    }
}

void CompositionRoot::keepRecoveryCopy() {
    const common::Moment now = m_desktop.services().clock->now();
    if (const auto copy = recovery::saveRecoveryCopy(m_document, m_programDir, now, m_recoveryCopy)) {
        m_recoveryCopy = copy;
        recovery::leaveNote(m_programDir, *copy);
    } else {
        recovery::leaveLossNote(m_programDir, "da agenda");
    }
}

void CompositionRoot::keepCatalogRecoveryCopy() {
    const common::Moment now = m_desktop.services().clock->now();
    if (const auto copy = recovery::saveCatalogRecoveryCopy(m_catalogDocument, m_programDir, now))
        recovery::leaveNote(m_programDir, *copy, recovery::kCatalogNoteFileName);
    else
        recovery::leaveLossNote(m_programDir, "do catálogo");
}

void CompositionRoot::wireAgenda() {
    TFormMain& agenda = *m_agenda;
    agenda.setTrayState = [this](bool animated) { m_launcher->setTrayState(animated); };
    agenda.detachTrayMenu = [this] { m_launcher->trayIcon().detachMenu(); };
    agenda.attachTrayMenu = [this] { m_launcher->trayIcon().attachMenu(); };
}

void CompositionRoot::wireReminders() {
    m_agenda->reminderScan = [this] { return m_reminders->check(m_document, false); };
    m_agenda->showReminders = [this] { showReminders(); };
    QObject::connect(m_aviso.get(), &scheduling::TFormAviso::openAgendaRequested, m_agenda.get(),
                     [this] { bringUp(m_agenda.get()); });
    // The desktop notification that goes with the reminder window; its action opens the agenda.
    m_launcher->setNotifier(&m_notifier);
    QObject::connect(&m_notifier, &platform::DesktopNotifier::activated, m_launcher.get(),
                     &TFormInicio::Pop_AgendaClick);
}

void CompositionRoot::wireHelpAndCredits() {
    m_agenda->onOpenHelp = [this] { m_help->showHelp(); };
    m_agenda->onOpenCredits = [this] { m_launcher->Pop_CreditoClick(); };
}

void CompositionRoot::wireMoon() {
    m_agenda->onOpenMoon = [this] { bringUp(m_moon.get()); };
}

void CompositionRoot::wireReports() {
    TFormMain& agenda = *m_agenda;
    m_viewAll->modificado = [&agenda](bool flag) { agenda.Modificado(flag); };
    QObject::connect(&agenda, &TFormMain::legendLabelsChanged, m_print.get(), &TFormPrint::setLegendHints);
    agenda.onOpenViewAll = [this] {
        if (m_viewAll->Abre()) m_agenda->TreeViewExit();
    };
    agenda.onOpenPrint = [this] { m_print->showAgenda(); };
    agenda.onPrinterSetup = [this] { m_print->ConfiguraImpressora(m_agenda.get()); };
    const auto inWorkDir = [dir = m_programDir](const std::string& name) {
        const std::filesystem::path p(name);
        return p.is_absolute() ? p : dir / p;
    };
    m_backup->agendaFile = [this, inWorkDir] { return inWorkDir(m_document.fileName); };
    m_backup->catalogFile = [this, inWorkDir] { return inWorkDir(catalogInUse()); };
}

// Periodic activities, batch removal and the general settings.
void CompositionRoot::wireScheduling() {
    m_agenda->onInserirPeriodica = [this] { m_agendaPeri->execute(); };
    m_agenda->onRemoverLote = [this] { m_removerLote->execute(); };
    m_agenda->onConfiguracoesGerais = [this] { m_limpeza->exec(); };
    m_agenda->tempoAvisoField = [this] { return m_limpeza->tempoAviso(); };
}

// The address catalog: its own document and window, opened from the launcher and from the
// agenda window; the settings in force are the agenda window's, written by its one writer.
void CompositionRoot::wireCatalog() {
    catalog::TFormCatalogo& window = *m_catalog;
    window.settingsInForce = [this] { return m_agenda->settings(); };
    window.saveSettings = [this](const agenda::CatalogoSettings& c) {
        m_agenda->setCatalogoSettings(c);
        return m_agenda->SalvaIni();
    };
    window.onOpenHelp = [this] { m_help->showHelp(); };
    window.onOpenPrint = [this] { m_print->showCatalog(m_catalogDocument); };
    window.detachTrayMenu = [this] { m_launcher->trayIcon().detachMenu(); };
    window.attachTrayMenu = [this] { m_launcher->trayIcon().attachMenu(); };
    m_agenda->onOpenCatalog = [this] { showCatalog(); };
}

void CompositionRoot::showCatalog() {
    m_catalogShown = true;
    bringUp(m_catalog.get());
}

// The catalog window names its document when it is first shown, from the default in the
// settings; from then on the document's own name is the one in use ("Salvar Como" and "Abrir"
// change it, and the window keeps it across closing and reopening).
std::string CompositionRoot::catalogInUse() const {
    return m_catalogShown ? m_catalogDocument.fileName : m_agenda->settings().catalogo.catalogoDefault;
}

// "Sincronizar" of the agenda window, the catalog window and the tray, and the sync on open and
// save: one controller over both documents, with the account of the settings file.
void CompositionRoot::wireSync() {
    using davsync::CollectionKind;
    const std::filesystem::path ini = m_programDir / agenda::kSettingsFileName;
    m_sync = std::make_unique<davsync::SyncController>(*m_desktop.services().messages);
    davsync::SyncController& sync = *m_sync;
    sync.isSetUp = [ini](CollectionKind kind) {
        const davsync::SyncSettings s = davsync::readSyncSettings(ini);
        return !(kind == CollectionKind::Calendar ? s.agendaCollection : s.catalogCollection).empty();
    };
    sync.accountFor = [this, ini](CollectionKind kind) {
        // The password may be asked: the icon's menu waits meanwhile, as around every dialog.
        QWidget* parent = kind == CollectionKind::Calendar ? static_cast<QWidget*>(m_agenda.get()) : m_catalog.get();
        m_launcher->trayIcon().detachMenu();
        auto account = davsync::syncAccountFor(kind, ini, parent);
        m_launcher->trayIcon().attachMenu();
        return account;
    };
    sync.forgetPassword = [ini](CollectionKind) { davsync::forgetSyncPassword(davsync::readSyncSettings(ini)); };
    sync.syncOnOpenAndSave = [ini] { return davsync::readSyncSettings(ini).syncOnOpenAndSave; };
    sync.openSettings = [this] {
        // Straight to the account's page.
        QTabWidget* pages = m_limpeza->PageControl;
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == QString::fromUtf8(davsync::SyncAccountPage::kTitle)) pages->setCurrentIndex(i);
        m_agenda->Menu_ConfiguracoesGeraisClick();
    };

    const auto inWorkDir = [dir = m_programDir](const std::string& name) {
        const std::filesystem::path p(name);
        return QString::fromStdString((p.is_absolute() ? p : dir / p).string());
    };
    TFormMain& agenda = *m_agenda;
    sync.setSide(CollectionKind::Calendar,
                 {QStringLiteral("a agenda"), QStringLiteral("da agenda"), [&agenda] { return agenda.SalvaParaSincronizar(); },
                  [this, inWorkDir] { return inWorkDir(m_document.fileName); },
                  [this] { return QString::fromStdString(m_document.password); },
                  [&agenda] { return agenda.RecarregaSeAlterado(); },
                  [&agenda](const QString& text, bool running) { agenda.MostraSincronizacao(text, running); }});
    agenda.onSincronizar = [&sync] { sync.synchronize(CollectionKind::Calendar); };
    agenda.onCancelarSincronizacao = [&sync] { sync.cancel(CollectionKind::Calendar); };
    agenda.onArquivoAberto = agenda.onArquivoSalvo = [&sync] { sync.afterOpenOrSave(CollectionKind::Calendar); };

    catalog::TFormCatalogo& catalogo = *m_catalog;
    sync.setSide(CollectionKind::AddressBook,
                 {QStringLiteral("o catálogo"), QStringLiteral("do catálogo"),
                  [&catalogo] { return catalogo.SalvaParaSincronizar(); },
                  [this, inWorkDir] { return inWorkDir(catalogInUse()); },
                  [this] { return QString::fromStdString(m_catalogDocument.password); },
                  [&catalogo] { return catalogo.RecarregaSeAlterado(); },
                  [&catalogo](const QString& text, bool running) { catalogo.MostraSincronizacao(text, running); }});
    catalogo.onSincronizar = [&sync] { sync.synchronize(CollectionKind::AddressBook); };
    catalogo.onCancelarSincronizacao = [&sync] { sync.cancel(CollectionKind::AddressBook); };
    catalogo.onArquivoAberto = catalogo.onArquivoSalvo = [&sync] { sync.afterOpenOrSave(CollectionKind::AddressBook); };

    // The tray tells a sync in its tip; its menu stays usable all along.
    QObject::connect(&sync, &davsync::SyncController::runningChanged, m_launcher.get(), [this](bool running) {
        m_launcher->trayIcon().setHint(running ? QStringLiteral("Acesso ao Sistema Almanaquia - sincronizando ...")
                                               : QStringLiteral("Acesso ao Sistema Almanaquia"));
    });
}
