#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <algorithm>
#include <filesystem>

#include "agenda/core/RoruzaDocument.h"
#include "agenda/ui/TFormMain.h"
#include "cli/Cli.h"
#include "app/TFormInicio.h"
#include "instance/core/TKorAppInstance.h"
#include "moon/ui/TFormMoon.h"
#include "platform/QtPlatform.h"
#include "resources/Icons.h"
#include "scheduling/core/Reminders.h"
#include "scheduling/ui/TFormAviso.h"
#include "scheduling/ui/TReminderService.h"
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

QString versionText() {
    const QString v = QStringLiteral(ALMANAQUIA_VERSION);
    return v.isEmpty() ? QStringLiteral("Not Avaliable") : v;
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

void bringUp(QWidget* w) {
    w->showNormal();
    w->raise();
    w->activateWindow();
}

}  // namespace

int main(int argc, char* argv[]) {
    // A subcommand is the command line's: no display, splash, tray or instance slot.
    if (argc > 1 && cli::isSubcommand(argv[1])) return cli::run(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Almanaquia"));
    QApplication::setApplicationVersion(versionText());
    QApplication::setWindowIcon(resources::appIcon());
    // The windows are hidden, not closed, while the program lives in the notification area.
    QApplication::setQuitOnLastWindowClosed(false);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    installPortugueseTranslation(app);

    platform::QtPlatform desktop;

    // Only one copy runs: a second one ends here, silently.
    instance::TKorAppInstance guard;
    guard.SetClock([&desktop] { return desktop.services().clock->now(); });
    try {
        guard.SetControlFile(instance::defaultControlFile());
        guard.SetMaxInstances(1);
        guard.SetProcessMessages([] { QCoreApplication::processEvents(); });
        guard.SetActive(true);
    } catch (const instance::EAppInstanceError& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Almanaquia"), QString::fromStdString(e.what()));
        return 1;
    }

    // Every relative path of the program is taken from the directory it was started in.
    std::error_code ec;
    const std::filesystem::path programDir = std::filesystem::current_path(ec);

    agenda::RoruzaDocument document;

    // The windows, each created once. The launcher's hooks reach the others through `w`,
    // which is filled in right after.
    struct Windows {
        TFormMain* agenda = nullptr;
        scheduling::TFormAviso* aviso = nullptr;
        scheduling::TReminderService* reminders = nullptr;
        TFormCredito* credito = nullptr;
        TFormHelp* help = nullptr;
        moon::TFormMoon* moon = nullptr;
        TFormInicio* launcher = nullptr;
    } w;

    auto tempoAviso = [&w] { w.aviso->setTempoAviso(w.agenda->settings().agenda.tempoAviso); };
    LauncherHooks hooks;
    hooks.startAgenda = [&] {
        if (w.agenda->IniciaAgenda()) {
            tempoAviso();
            w.launcher->setTrayFromCheck(true);
        }
    };
    hooks.agendaListExists = [&w] { return w.agenda->listCreated(); };
    hooks.verificaAtividades = [&] { return w.reminders->check(document, false); };
    hooks.showReminders = [&] {
        tempoAviso();
        w.aviso->showAviso();
    };
    hooks.hideReminders = [&w] { w.aviso->hide(); };
    hooks.reminderSummary = [&w] { return reminderSummary(*w.aviso); };
    hooks.showAgenda = [&w] { bringUp(w.agenda); };
    hooks.showHelp = [&w] { w.help->toggle(); };
    hooks.toggleCredits = [&w](const QString& logo) {
        if (!logo.isEmpty()) w.credito->loadLogo(logo);
        w.credito->toggle();
    };
    hooks.setAgendaTopCaption = [&w](const QString& text) { w.agenda->setTopCaption(text); };
    hooks.stopAgendaWatch = [&w] { w.agenda->stopFileWatch(); };

    TFormInicio launcher(desktop.services(), programDir, versionText(), hooks);
    TFormMain agendaWindow(document, desktop.services(), programDir);
    scheduling::TFormAviso aviso(*desktop.services().clock);
    scheduling::TReminderService reminders(aviso);
    TFormCredito credito(versionText());
    TFormHelp help;
    moon::TFormMoon moon;
    w = {&agendaWindow, &aviso, &reminders, &credito, &help, &moon, &launcher};
    desktop.setParent(&agendaWindow);

    agendaWindow.reminderScan = [&] { return reminders.check(document, false); };
    agendaWindow.setTrayState = [&launcher](bool animated) { launcher.setTrayState(animated); };
    agendaWindow.showReminders = hooks.showReminders;
    agendaWindow.detachTrayMenu = [&launcher] { launcher.trayIcon().detachMenu(); };
    agendaWindow.attachTrayMenu = [&launcher] { launcher.trayIcon().attachMenu(); };
    agendaWindow.onOpenHelp = [&help] { help.toggle(); };
    agendaWindow.onOpenCredits = hooks.toggleCredits ? [&] { launcher.Pop_CreditoClick(); } : std::function<void()>();
    agendaWindow.onOpenMoon = [&moon] { bringUp(&moon); };
    QObject::connect(&aviso, &scheduling::TFormAviso::openAgendaRequested, &agendaWindow, [&] { bringUp(&agendaWindow); });

    launcher.show();
    return QApplication::exec();
}
