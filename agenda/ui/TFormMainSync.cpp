// The agenda window's side of the sync with a calendar server: the command, its line in the
// status bar with "Cancelar", and the reload when something came in. The sync itself runs
// elsewhere (the composition root hands it in through the hooks).
#include <QAction>
#include <QApplication>

#include "agenda/ui/TFormMain.h"
#include "widgets/ConflictCopyNotice.h"
#include "widgets/SyncCommands.h"

void TFormMain::buildSyncCommand() {
    Menu_Sincronizar = widgets::makeSyncCommand(this);
    connect(Menu_Sincronizar, &QAction::triggered, this, &TFormMain::Menu_SincronizarClick);
    Menu_CancelarSincronizacao = widgets::makeSyncCancel(this);
    connect(Menu_CancelarSincronizacao, &QAction::triggered, this,
            [this] { if (onCancelarSincronizacao) onCancelarSincronizacao(); });
}

void TFormMain::buildSyncStatus() {
    const widgets::SyncStatusLine line = widgets::addSyncStatusLine(statusBar(), Menu_CancelarSincronizacao);
    LbSincronizacao = line.text;
    ButCancelarSincronizacao = line.cancel;
}

void TFormMain::Menu_SincronizarClick() {
    if (onSincronizar) onSincronizar();
}

bool TFormMain::SalvaParaSincronizar() {
    if (!m_doc.modified) return true;
    m_savingForSync = true;
    const bool saved = SalvaArquivo();
    m_savingForSync = false;
    return saved;
}

bool TFormMain::RecarregaSeAlterado() {
    // A dialog or an in-place edit may hold an activity taken out of the list (Alter does);
    // replacing the document under it would mix two agendas.
    if (QApplication::activeModalWidget() || TreeView->isEditing()) return false;
    std::filesystem::file_time_type stamp;
    if (!agenda::fileChangedSinceStamp(m_doc, m_workDir, &stamp)) return true;
    m_doc.fileStamp = stamp;
    // Unsaved edits go to a copy first; if none can be written, the file is not reloaded.
    std::optional<std::filesystem::path> copy;
    if (m_doc.modified && !guardaAlteracoesNaoGravadas(copy)) return true;
    Modificado(false);
    m_doc.clearLegend();
    if (CarregaAgenda()) aposAbrir();
    tellConflictCopy(m_services.messages, copy);
    return true;
}

void TFormMain::MostraSincronizacao(const QString& text, bool running) {
    widgets::showSyncStatus({LbSincronizacao, ButCancelarSincronizacao}, Menu_CancelarSincronizacao, text, running);
}
