// The agenda window's side of the scheduling windows: opening them, and what follows their
// closing; and the automatic cleanup.
#include "agenda/ui/TFormMain.h"
#include "scheduling/core/AutomaticCleanup.h"

void TFormMain::runSchedulingWindow(const std::function<void()>& open) {
    if (detachTrayMenu) detachTrayMenu();
    open();
    if (attachTrayMenu) attachTrayMenu();
}

void TFormMain::Menu_InserirPeriodicaClick() {
    if (!onInserirPeriodica) return;
    runSchedulingWindow(onInserirPeriodica);
    // However the window was closed: its activities were appended unsorted.
    Modificado(true);
    TreeViewExit();
}

void TFormMain::Menu_RemoverLoteClick() {
    if (!onRemoverLote) return;
    runSchedulingWindow(onRemoverLote);
    Modificado(true);
    TreeViewExit();
}

void TFormMain::Menu_ConfiguracoesGeraisClick() {
    if (!onConfiguracoesGerais) return;
    runSchedulingWindow(onConfiguracoesGerais);
    // Re-reading the settings must not move the open agenda to the default file's name: the
    // next save would write it over that other file.
    const std::string openFile = m_doc.fileName;
    AbreINI();
    m_doc.fileName = openFile;
    if (m_settings.agenda.limpeza <= 0) return;
    LimpaListaAgenda();
    Modificado(true);
    CalendarSetaData(m_services.clock->today());
    // The tree's nodes name list positions, which the cleanup has shifted.
    TreeViewExit();
}

void TFormMain::LimpaListaAgenda() {
    scheduling::LimpaListaAgenda(m_doc, m_services.clock->now(), m_settings.agenda.limpeza);
    atualizaStatus();
}
