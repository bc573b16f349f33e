// The catalog window's side of the sync with an address-book server: the command, its line in the
// status bar with "Cancelar", and the reload when something came in. The sync itself runs
// elsewhere (the composition root hands it in through the hooks).
#include <QAction>

#include "catalog/ui/TFormCatalogo.h"
#include "widgets/SyncCommands.h"

namespace catalog {

void TFormCatalogo::buildSyncCommand() {
    Menu_Sincronizar = widgets::makeSyncCommand(this);
    connect(Menu_Sincronizar, &QAction::triggered, this, &TFormCatalogo::Menu_SincronizarClick);
    Menu_CancelarSincronizacao = widgets::makeSyncCancel(this);
    connect(Menu_CancelarSincronizacao, &QAction::triggered, this,
            [this] { if (onCancelarSincronizacao) onCancelarSincronizacao(); });
}

void TFormCatalogo::buildSyncStatus() {
    const widgets::SyncStatusLine line = widgets::addSyncStatusLine(statusBar(), Menu_CancelarSincronizacao);
    LbSincronizacao = line.text;
    ButCancelarSincronizacao = line.cancel;
}

void TFormCatalogo::Menu_SincronizarClick() {
    if (onSincronizar) onSincronizar();
}

bool TFormCatalogo::SalvaParaSincronizar() {
    if (!m_doc.modified) return true;
    m_savingForSync = true;
    const bool saved = SalvaArquivo();
    m_savingForSync = false;
    return saved;
}

bool TFormCatalogo::RecarregaSeAlterado() {
    // Hidden, the window holds nothing unsaved and reads the file at its next showing.
    if (!isVisible()) return true;
    return recarregaDoDisco();
}

void TFormCatalogo::MostraSincronizacao(const QString& text, bool running) {
    widgets::showSyncStatus({LbSincronizacao, ButCancelarSincronizacao}, Menu_CancelarSincronizacao, text, running);
}

}  // namespace catalog
