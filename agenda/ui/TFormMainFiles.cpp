// The agenda window's file side: load, save, the file commands, the default file, the file
// watch and the passwords.
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>

#include "agenda/core/ConflictCopy.h"
#include "widgets/ConflictCopyNotice.h"
#include "agenda/core/RoruzaStorage.h"
#include "common/DateText.h"
#include "agenda/ui/TFormAgendaAtiv.h"
#include "agenda/ui/TFormMain.h"
#include "widgets/UiText.h"
#include "widgets/TFormSenha.h"
#include <QPushButton>
#include "widgets/TFormTrocaSenha.h"
#include "agenda/ui/TLegendPanel.h"

using platform::Answer;
using platform::MessageButtons;
using platform::MessageKind;

namespace {

const char* const kAskSaveChanged = "O arquivo foi alterado. Salvar as alterações ?";
const char* const kAgendaFilter = "Arquivos Almanaquia 2  (*.za);;Todos os arquivos (*)";

}  // namespace

QString TFormMain::askPasswordOnLoad() {
    const QString caption = QString::fromUtf8("Senha para o Arquivo de Roruza");
    platform::PasswordPrompt* prompt = m_services.passwords;
    if (!prompt) {
        if (!m_ownPrompt) m_ownPrompt = std::make_unique<TFormSenhaPrompt>(this);
        prompt = m_ownPrompt.get();
    }
    // However the prompt was closed, what its field held is what is compared.
    if (detachTrayMenu) detachTrayMenu();
    const QString typed = prompt->askPassword(caption).value_or(QString());
    if (attachTrayMenu) attachTrayMenu();
    return typed;
}

bool TFormMain::CarregaAgenda() {
    // Whoever loads first (the launcher at start-up, or the first showing) creates the list.
    m_listCreated = true;
    stopWatch();
    TreeView->clear();
    trayState(false);
    m_doc.password.clear();
    atualizaIndicadorSenha();

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const common::Result<agenda::AgendaLoad> loaded = agenda::loadAgenda(m_doc, m_workDir);
    QGuiApplication::restoreOverrideCursor();
    setCaption();
    m_legend->loadFromLegend();
    pushLegendHints();
    atualizaStatus();

    if (!loaded) {
        switch (loaded.error().code) {
        case common::ErrorCode::ArchiveUnreadable:
            m_services.messages->error(toQString(loaded.error().message));
            return false;
        case common::ErrorCode::ExtractFailed:
            m_services.messages->warning(QString::fromUtf8(agenda::kExtractFailedMessage));
            hide();
            break;
        case common::ErrorCode::InvalidFormat:
            m_services.messages->warning(QString::fromUtf8(agenda::kInvalidFormatMessage));
            break;
        default:  // the buffer could not be read
            m_services.messages->error(toQString(loaded.error().message));
            break;
        }
    }

    bool accepted = true;
    if (loaded && loaded->needsPassword()) {
        atualizaIndicadorSenha();
        const QString typed = askPasswordOnLoad();
        accepted = agenda::passwordMatches(m_doc, typed.toStdString());
        if (!accepted) {
            m_services.messages->information(toQString(agenda::wrongPasswordMessage(m_doc.fileName)));
            resetToNewDocument();
        }
    }
    // Nothing of a protected file is told before its password was given.
    if (const std::string note = loaded ? agenda::skippedLinesMessage(loaded->skippedLines) : std::string();
        accepted && !note.empty())
        m_services.messages->warning(toQString(note));
    if (m_settings.agenda.limpeza > 0) {
        LimpaListaAgenda();
        Modificado(true);
    }
    startWatch();
    return true;
}

void TFormMain::resetToNewDocument() {
    m_doc.resetToNew();
    atualizaIndicadorSenha();
    setCaption();
    m_legend->loadFromLegend();
    pushLegendHints();
    atualizaStatus();
    m_doc.refreshPending = true;
    TreeViewExit();
    CalendarSetaData(m_services.clock->today());
}

bool TFormMain::SalvaArquivo() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const common::Moment today = m_services.clock->today();
    const common::Status outcome = packFunction ? agenda::saveAgenda(m_doc, m_workDir, today, packFunction)
                                                : agenda::saveAgenda(m_doc, m_workDir, today);
    QGuiApplication::restoreOverrideCursor();
    if (outcome) {
        Modificado(false);
        // The sync on save runs once the command that saved has finished.
        if (onArquivoSalvo && !m_savingForSync) QTimer::singleShot(0, this, [this] { if (onArquivoSalvo) onArquivoSalvo(); });
        return true;
    }
    switch (outcome.error().code) {
    case common::ErrorCode::BufferUnwritable:
        m_services.messages->error(toQString(outcome.error().message));
        break;
    case common::ErrorCode::ArchiveRaised:
        m_services.messages->warning(QString::fromUtf8(agenda::kPackFailedMessage));
        hide();
        break;
    case common::ErrorCode::ArchiveReported:
    case common::ErrorCode::Refused:
    case common::ErrorCode::Busy:
    default:
        m_services.messages->warning(toQString(outcome.error().message));
        break;
    case common::ErrorCode::Changed: {
        // Another program wrote the file since it was opened: its file stays as it is, the
        // unsaved state goes to the conflict copy and the file is loaded again, as the watch does.
        std::optional<std::filesystem::path> copy;
        if (!guardaAlteracoesNaoGravadas(copy)) break;
        Modificado(false);
        m_doc.clearLegend();
        if (CarregaAgenda()) aposAbrir();
        m_services.messages->information(
            toQString(storage::changedOnSaveMessage(agenda::resolvedPath(m_doc, m_workDir), *copy)));
        return false;
    }
    }
    // The file on disk does not hold what is in memory.
    Modificado(true);
    return false;
}

bool TFormMain::IniciaAgenda() {
    m_listCreated = true;
    m_doc.clearContents();
    atualizaIndicadorSenha();
    // Without a settings file no agenda is opened, not even a NovaAgenda.za lying here.
    m_doc.fileName.clear();
    AbreINI();
    if (m_doc.fileName.empty()) {
        m_doc.fileName = agenda::kNewDocumentName;
        return false;
    }
    // A default file that is not there yet keeps its name: the first save creates it where the
    // settings say.
    std::error_code ec;
    if (!std::filesystem::exists(agenda::resolvedPath(m_doc, m_workDir), ec)) {
        setCaption();
        return false;
    }
    if (!CarregaAgenda()) return false;
    AtualizaCombo();
    AtualizaCalendar();
    m_doc.refreshPending = true;
    return true;
}

void TFormMain::setTopCaption(const QString& text) { PanelDataAtual->setText(text); }

void TFormMain::aposAbrir() {
    if (VerificaAtividades() && showReminders) showReminders();
    AtualizaCombo();
    AtualizaCalendar();
    AtualizaArvore();
    const common::Moment today = m_services.clock->today();
    ComboBox->setEditText(toQString(common::dateText(today)));
    const int total = Splitter->width();
    Splitter->setSizes({kCalendarPanelWidth, std::max(1, total - kCalendarPanelWidth)});
    CalendarSetaData(today);
}

void TFormMain::Menu_NovoClick() {
    // Unsaved changes are asked about whatever the name; a named agenda is always asked about.
    if ((m_doc.modified || m_doc.fileName != agenda::kNewDocumentName) &&
        m_services.messages->show(MessageKind::Warning,
                                  QString::fromUtf8("Deseja salvar as alterações do arquivo ?"),
                                  MessageButtons::YesNo) == Answer::Yes &&
        !SalvaArquivo())
        return;  // keep the agenda the user wanted saved
    Modificado(false);
    trayState(false);
    resetToNewDocument();
}

void TFormMain::Menu_AbrirClick() {
    if (m_doc.modified &&
        m_services.messages->show(MessageKind::Warning, QString::fromUtf8(kAskSaveChanged),
                                  MessageButtons::YesNo) == Answer::Yes &&
        !SalvaArquivo())
        return;
    Modificado(false);
    const QString path = m_services.files->openFile(QString::fromUtf8("Abrir"), chooserPlace(),
                                                    QString::fromUtf8(kAgendaFilter));
    if (path.isEmpty()) return;
    m_doc.clearLegend();
    m_doc.fileName = path.toStdString();
    if (!CarregaAgenda()) return;
    aposAbrir();
    if (onArquivoAberto) onArquivoAberto();
}

void TFormMain::Menu_SalvarClick() { SalvaArquivo(); }

QString TFormMain::chooserPlace(const QString& proposed) const {
    std::filesystem::path folder = m_workDir;
    if (!m_doc.fileName.empty()) {
        std::error_code ec;
        const std::filesystem::path parent = agenda::resolvedPath(m_doc, m_workDir).parent_path();
        if (!parent.empty() && std::filesystem::is_directory(parent, ec)) folder = parent;
    }
    if (!proposed.isEmpty()) folder /= proposed.toStdString();
    return toQString(folder.lexically_normal().string());
}

void TFormMain::Menu_SalvarComoClick() {
    const QString current = toQString(std::filesystem::path(m_doc.fileName).filename().string());
    const QString path = m_services.files->saveFile(QString::fromUtf8("Salvar Como"), chooserPlace(current),
                                                    QString::fromUtf8(kAgendaFilter), "za");
    if (path.isEmpty()) return;
    CalendarSetaData(m_services.clock->today());
    m_doc.fileName = path.toStdString();
    setCaption();
    SalvaArquivo();
}

void TFormMain::AbreINI() {
    const common::Result<agenda::StartupSettings> outcome =
        agenda::AbreINI(m_workDir / agenda::kSettingsFileName, Menu_SempreExpandida->isChecked());
    if (!outcome) {
        m_services.messages->warning(toQString(outcome.error().message));
        return;
    }
    m_settings = outcome->values;
    // Not a start-up key: the countdown in force is the general-settings window's.
    if (tempoAvisoField) m_settings.agenda.tempoAviso = tempoAvisoField();
    if (outcome->created) return;
    m_doc.fileName = m_settings.agenda.agendaDefault;
    // The file holds the name and size only: the style chosen in this session stays while
    // they are the ones in force.
    const QString family = toQString(m_settings.agenda.fonte);
    if (family != m_treeFont.family() || m_settings.agenda.tamFonte != m_treeFont.pointSize())
        m_treeFont = QFont(family, m_settings.agenda.tamFonte);
    TreeView->setFont(m_treeFont);
}

bool TFormMain::SalvaIni() {
    m_settings.agenda.fonte = m_treeFont.family().toStdString();
    m_settings.agenda.tamFonte = m_treeFont.pointSize() > 0 ? m_treeFont.pointSize() : 10;
    m_settings.agenda.agendaDefault = m_doc.fileName;
    m_settings.agenda.arvoreAberta = Menu_SempreExpandida->isChecked();
    if (tempoAvisoField) m_settings.agenda.tempoAviso = tempoAvisoField();
    const common::Status saved = agenda::SalvaIni(m_workDir / agenda::kSettingsFileName, m_settings);
    if (saved) return true;
    m_services.messages->warning(toQString(saved.error().message));
    return false;
}

void TFormMain::Menu_ArquivoPadraoClick() {
    if (m_services.messages->askYesNo(QString::fromUtf8(
            "Deseja tornar o arquivo corrente em arquivo padrão, para que este seja aberto sempre "
            "na inicialização do programa ?")))
        SalvaIni();
}

void TFormMain::Menu_SemArquivoPadraoClick() {
    if (!m_services.messages->askYesNo(QString::fromUtf8(
            "Deseja remover a informação arquivo arquivo padrão para abertura na AGENDA ?")))
        return;
    const std::string name = m_doc.fileName;
    m_doc.fileName.clear();
    SalvaIni();
    m_doc.fileName = name;
}

void TFormMain::startWatch() { NetIndicator->start(m_settings.agenda.intervalo); }

void TFormMain::stopWatch() { NetIndicator->stop(); }

void TFormMain::TimerNetTimer() {
    NetIndicator->advance();
    // A dialog or an edit in place: the next tick tries again.
    RecarregaSeAlterado();
}

bool TFormMain::guardaAlteracoesNaoGravadas(std::optional<std::filesystem::path>& copy) {
    return keepConflictCopy(agenda::saveConflictCopy(m_doc, m_workDir, m_services.clock->now(), packFunction),
                            m_services.messages, copy);
}

void TFormMain::atualizaIndicadorSenha() {
    ImgChave->setVisible(!m_doc.password.empty());
    if (ImgChave->isVisible()) ImgChave->raise();
}

void TFormMain::Menu_ProtegerArquivoClick() {
    const auto password = askNewFilePassword(m_services.messages, this, detachTrayMenu, attachTrayMenu);
    if (!password) return;
    m_doc.password = *password;
    Modificado(true);
    atualizaIndicadorSenha();
}

void TFormMain::Menu_DesprotegerArquivoClick() {
    if (!confirmRemoveFilePassword(m_services.messages, m_doc.password)) return;
    Modificado(true);
    m_doc.password.clear();
    atualizaIndicadorSenha();
}
