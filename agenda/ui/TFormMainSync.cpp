// The agenda window's side of the sync with a calendar server: the command, its line in the
// status bar with "Cancelar", and the reload when something came in. The sync itself runs
// elsewhere (the composition root hands it in through the hooks).
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include "agenda/ui/TFormMain.h"
#include "resources/Icons.h"
#include "widgets/ConflictCopyNotice.h"
#include "widgets/MakeCommand.h"

void TFormMain::buildSyncCommand() {
    Menu_Sincronizar = widgets::makeCommand(this, "Menu_Sincronizar", "Sincronizar",
                                            resources::commandIcon(QStringLiteral("Menu_Sincronizar")),
                                            "Sincronizar com o servidor", QKeySequence(Qt::Key_F5));
    Menu_Sincronizar->setEnabled(false);
    connect(Menu_Sincronizar, &QAction::triggered, this, &TFormMain::Menu_SincronizarClick);
    // Esc stops a running sync; it is on only then, so it takes nothing away from the window.
    Menu_CancelarSincronizacao = new QAction(QString::fromUtf8("Cancelar sincronização"), this);
    Menu_CancelarSincronizacao->setObjectName("Menu_CancelarSincronizacao");
    Menu_CancelarSincronizacao->setShortcut(QKeySequence(Qt::Key_Escape));
    Menu_CancelarSincronizacao->setShortcutContext(Qt::WindowShortcut);
    Menu_CancelarSincronizacao->setEnabled(false);
    addAction(Menu_CancelarSincronizacao);
    connect(Menu_CancelarSincronizacao, &QAction::triggered, this,
            [this] { if (onCancelarSincronizacao) onCancelarSincronizacao(); });
}

void TFormMain::buildSyncStatus() {
    QStatusBar* bar = statusBar();
    LbSincronizacao = new QLabel(bar);
    LbSincronizacao->setObjectName("LbSincronizacao");
    // As wide as its text, and no wider than the room left: a long line must not widen the
    // window; it is cut, and shown whole in its tip.
    LbSincronizacao->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    LbSincronizacao->setMinimumWidth(80);
    LbSincronizacao->hide();
    // Beside the permanent pieces: a tip the status line shows (a toolbar button's) takes the
    // place of the other panels, and would be drawn under this line if it were one of them.
    bar->addPermanentWidget(LbSincronizacao);
    ButCancelarSincronizacao = new QPushButton(QString::fromUtf8("Cancelar"), bar);
    ButCancelarSincronizacao->setObjectName("ButCancelarSincronizacao");
    ButCancelarSincronizacao->setToolTip(QString::fromUtf8("Cancelar a sincronização (Esc)"));
    ButCancelarSincronizacao->hide();
    bar->addPermanentWidget(ButCancelarSincronizacao);
    connect(ButCancelarSincronizacao, &QPushButton::clicked, Menu_CancelarSincronizacao, &QAction::trigger);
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
    LbSincronizacao->setText(text);
    LbSincronizacao->setToolTip(text);
    LbSincronizacao->setAccessibleName(text);
    LbSincronizacao->setVisible(!text.isEmpty());
    ButCancelarSincronizacao->setVisible(running);
    Menu_CancelarSincronizacao->setEnabled(running);
}
