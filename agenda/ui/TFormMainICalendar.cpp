// The agenda window's iCalendar commands: export of the agenda and import of another
// program's calendar into the open agenda.
#include <QAction>
#include <QGuiApplication>
#include <QMenu>

#include "agenda/ui/TFormExportaIcs.h"
#include "agenda/ui/TFormImportaIcs.h"
#include "agenda/ui/TFormMain.h"
#include "widgets/UiText.h"
#include "common/FileBytes.h"
#include "interchange/core/ICalendar.h"
#include "storage/core/SystemErrorText.h"

namespace {

const char* const kICalendarFilter = "Calendários iCalendar (*.ics *.ical);;Todos os arquivos (*)";

}  // namespace

void TFormMain::buildICalendarActions(QMenu* arquivos) {
    Menu_ExportarIcs = new QAction(QString::fromUtf8("Exportar (.ics) ..."), this);
    Menu_ExportarIcs->setObjectName("Menu_ExportarIcs");
    Menu_ImportarIcs = new QAction(QString::fromUtf8("Importar (.ics) ..."), this);
    Menu_ImportarIcs->setObjectName("Menu_ImportarIcs");
    arquivos->addActions({Menu_ExportarIcs, Menu_ImportarIcs});
    connect(Menu_ExportarIcs, &QAction::triggered, this, &TFormMain::Menu_ExportarIcsClick);
    connect(Menu_ImportarIcs, &QAction::triggered, this, &TFormMain::Menu_ImportarIcsClick);
}

void TFormMain::Menu_ExportarIcsClick() {
    TFormExportaIcs dialog(m_services.messages, this);
    dialog.prepara(m_services.clock->today());
    if (detachTrayMenu) detachTrayMenu();
    const bool accepted = execExportaIcsDialog ? execExportaIcsDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (attachTrayMenu) attachTrayMenu();
    if (!accepted) return;
    // The agenda's own name, as a calendar.
    const QString proposed = toQString(std::filesystem::path(m_doc.fileName).stem().string()) + QStringLiteral(".ics");
    const QString path = m_services.files->saveFile(QString::fromUtf8("Exportar (.ics) ..."), chooserPlace(proposed),
                                                    QString::fromUtf8(kICalendarFilter), QStringLiteral("ics"));
    if (path.isEmpty()) return;
    interchange::ExportOptions options;
    options.from = dialog.dataInicial();
    options.to = dialog.dataFinal();
    options.now = m_services.clock->now();
    options.localZone = interchange::machineZoneName();
    int exported = 0;
    const common::Status written = interchange::exportICalendarFile(m_doc, options, path.toStdString(), &exported);
    if (!written) {
        m_services.messages->error(toQString(written.error().message));
        return;
    }
    m_services.messages->information(QString::fromUtf8("Atividades exportadas: %1, no arquivo [%2].")
                                         .arg(exported)
                                         .arg(path));
}

void TFormMain::Menu_ImportarIcsClick() {
    const QString path = m_services.files->openFile(QString::fromUtf8("Importar (.ics) ..."), chooserPlace(),
                                                    QString::fromUtf8(kICalendarFilter));
    if (path.isEmpty()) return;
    auto bytes = common::readFileBytes(path.toStdString());
    if (!bytes) {
        m_services.messages->error(toQString(storage::readErrorText(path.toStdString(), bytes.error())));
        return;
    }

    TFormImportaIcs dialog(m_services.messages, this);
    dialog.prepara(m_services.clock->today(), legendLabels());
    if (detachTrayMenu) detachTrayMenu();
    const bool accepted = execImportaIcsDialog ? execImportaIcsDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (attachTrayMenu) attachTrayMenu();
    if (!accepted) return;

    interchange::ImportOptions options;
    options.from = dialog.dataInicial();
    options.to = dialog.dataFinal();
    options.prioridade = dialog.prioridade();
    options.localZone = interchange::machineZoneName();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto read = interchange::readICalendar(*bytes, options);
    QGuiApplication::restoreOverrideCursor();
    if (!read) {
        m_services.messages->warning(toQString(read.error().message));
        return;
    }
    const interchange::ImportReport report = interchange::appendToAgenda(m_doc, std::move(*read));
    if (report.capacityReached()) m_services.messages->warning(QString::fromUtf8(agenda::kCapacityMessage));
    if (report.added > 0) {
        // Nothing reaches the file until the user saves.
        Modificado(true);
        TreeViewExit();
    }
    m_services.messages->information(toQString(interchange::importSummary(report)));
}
