// The catalog window's file side: showing, load, save, the file commands, the settings, the
// default file, protection and the file watch.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <utility>

#include "widgets/ConflictCopyNotice.h"
#include "widgets/TFormSenha.h"
#include "widgets/TFormTrocaSenha.h"
#include "catalog/core/CatalogConflictCopy.h"
#include "catalog/core/CatalogStorage.h"
#include "catalog/ui/CatalogListModel.h"
#include "catalog/ui/TCatalogList.h"
#include "catalog/ui/TFormCatalogo.h"
#include "widgets/UiText.h"

namespace catalog {

using platform::Answer;
using platform::MessageButtons;
using platform::MessageKind;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const char* const kAskSaveChanged = "O arquivo foi alterado. Salvar as alterações ?";
const char* const kCatalogFilter = "Arquivos de Catálogo 2 (*.zc);;Todos Arquivos (*)";

}  // namespace

void TFormCatalogo::applySettings(const agenda::Settings& s) {
    m_cat = s.catalogo;
    m_intervalo = std::max(0, s.agenda.intervalo);
    m_listFont = QFont(toQString(m_cat.fonte), m_cat.tamFonte > 0 ? m_cat.tamFonte : 10);
    ListViewFisica->applyFont(m_listFont);
    ListViewJuridica->applyFont(m_listFont);
}

bool TFormCatalogo::SalvaIni() {
    m_cat.fonte = m_listFont.family().toStdString();
    m_cat.tamFonte = m_listFont.pointSize() > 0 ? m_listFont.pointSize() : 10;
    m_cat.catalogoDefault = m_doc.fileName;
    m_cat.menuChecked = menuCheckedText().toStdString();
    if (saveSettings) return saveSettings(m_cat);
    const auto status = agenda::writeSettingsIfExists(
        m_workDir / agenda::kSettingsFileName,
        {{"CATALOGO", "FONTE", m_cat.fonte},
         {"CATALOGO", "TAM_FONTE", agenda::settingText(m_cat.tamFonte)},
         {"CATALOGO", "CATALOGO_DEFAULT", m_cat.catalogoDefault},
         {"CATALOGO", "MENU_CHECKED", m_cat.menuChecked}});
    if (status) return true;
    m_services.messages->warning(toQString(status.error().message));
    return false;
}

void TFormCatalogo::FormShow() {
    Menu_Manual->setEnabled(bool(onOpenHelp));
    Menu_ImprimirCatalogo->setEnabled(bool(onOpenPrint));
    if (!m_settingsRead) {
        // The values in force from start-up; the window keeps them (and changes them) afterwards.
        agenda::Settings s;
        if (settingsInForce) s = settingsInForce();
        else agenda::readAllSettings(m_workDir / agenda::kSettingsFileName, s);
        applySettings(s);
        m_doc.fileName = m_cat.catalogoDefault;
        m_settingsRead = true;
    }
    ImgChave->hide();
    m_doc.entries.clear();
    m_doc.lastUpdateText.clear();
    m_model->rebuild();
    atualizaStatus();
    SetaListViewColumnsByINI();
    CriaColunasListViews();
    SetaListviewColumns();
    Menu_Sincronizar->setEnabled(bool(onSincronizar));
    if (catalogFileExists(m_doc, m_workDir)) {
        if (CarregaCatalogo() && onArquivoAberto) onArquivoAberto();
    } else {
        m_doc.fileName = kNewCatalogName;
        m_doc.password.clear();
        m_doc.fileStamp.reset();
        ExibeDados();
        startWatch();
    }
    setCaption();
    listShown()->currentView()->setFocus();
}

QString TFormCatalogo::askPasswordOnLoad() {
    platform::PasswordPrompt* prompt = m_services.passwords;
    if (!prompt) {
        if (!m_ownPrompt) m_ownPrompt = std::make_unique<TFormSenhaPrompt>(this);
        prompt = m_ownPrompt.get();
    }
    if (detachTrayMenu) detachTrayMenu();
    const QString typed = prompt->askPassword(u("Senha para o Arquivo de Catálogo")).value_or(QString());
    if (attachTrayMenu) attachTrayMenu();
    return typed;
}

bool TFormCatalogo::CarregaCatalogo() {
    stopWatch();
    m_doc.password.clear();
    atualizaIndicadorSenha();

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const common::Result<CatalogLoad> loaded = loadCatalog(m_doc, m_workDir);
    QGuiApplication::restoreOverrideCursor();
    setCaption();

    if (!loaded) {
        // The window stays open on every failure but the first (the entries held are still
        // there to save).
        switch (loaded.error().code) {
        case common::ErrorCode::ArchiveUnreadable:
            m_services.messages->error(toQString(loaded.error().message));
            ExibeDados();
            return false;
        case common::ErrorCode::ExtractFailed: m_services.messages->warning(u(kExtractFailedMessage)); break;
        case common::ErrorCode::InvalidFormat: m_services.messages->warning(u(storage::kInvalidFormatMessage)); break;
        default: m_services.messages->error(toQString(loaded.error().message)); break;
        }
    }

    const std::optional<HeldBeforeAppend> held = std::exchange(m_heldBeforeAppend, std::nullopt);
    if (loaded && loaded->needsPassword()) {
        atualizaIndicadorSenha();
        const QString typed = askPasswordOnLoad();
        if (!passwordMatches(m_doc, typed.toStdString())) {
            m_services.messages->information(toQString(storage::wrongPasswordMessage(m_doc.fileName)));
            if (held) {
                // A mistyped password of the file being appended must not cost the entries
                // already held, saved or not: only the appended ones go.
                m_doc.entries.resize(loaded->firstAppended);
                m_doc.fileName = held->fileName;
                m_doc.password = held->password;
                m_doc.lastUpdateText = held->lastUpdateText;
                m_doc.fileStamp = held->fileStamp;
                m_doc.loadedFile = held->loadedFile;
                Modificado(held->modified);
                atualizaIndicadorSenha();
                setCaption();
                ExibeDados();
                startWatch();
                return false;
            }
            resetToNew(m_doc);
            atualizaIndicadorSenha();
            setCaption();
            ExibeDados();
            return true;   // the watch stays stopped
        }
    }
    if (const std::string note = loaded ? storage::skippedLinesMessage(loaded->irregularLines) : std::string();
        !note.empty())
        m_services.messages->warning(toQString(note));
    ExibeDados();
    startWatch();
    return true;
}

bool TFormCatalogo::SalvaArquivo() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const common::Moment today = m_services.clock->today();
    const common::Status outcome = packFunction ? saveCatalog(m_doc, m_workDir, today, packFunction)
                                                : saveCatalog(m_doc, m_workDir, today);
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
        m_services.messages->warning(u(storage::kPackFailedMessage));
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
        if (!keepConflictCopy(saveConflictCopy(m_doc, m_workDir, m_services.clock->now(), packFunction),
                              m_services.messages, copy))
            break;
        Modificado(false);
        m_doc.entries.clear();
        CarregaCatalogo();
        m_services.messages->information(toQString(storage::changedOnSaveMessage(resolvedPath(m_doc, m_workDir), *copy)));
        return false;
    }
    }
    // The file on disk does not hold what is in memory.
    Modificado(true);
    return false;
}

void TFormCatalogo::Menu_NovoClick() {
    // Asked for any other name, as always; and for the new catalog too once it holds changes,
    // which would otherwise go without a word.
    if ((m_doc.fileName != kNewCatalogName || m_doc.modified) &&
        m_services.messages->show(MessageKind::Warning, u("Deseja salvar as alterações do arquivo ?"),
                                  MessageButtons::YesNo) == Answer::Yes &&
        !SalvaArquivo())
        return;   // keep the catalog the user wanted saved
    Modificado(false);
    resetToNew(m_doc);
    atualizaIndicadorSenha();
    setCaption();
    ExibeDados();
}

void TFormCatalogo::Menu_AbrirClick() {
    const QString path = m_services.files->openFile(u("Abrir"), toQString(m_workDir.string()), u(kCatalogFilter),
                                                    QStringLiteral("zc"));
    if (path.isEmpty()) return;
    if (m_doc.modified &&
        m_services.messages->show(MessageKind::Warning, u(kAskSaveChanged), MessageButtons::YesNo) == Answer::Yes &&
        !SalvaArquivo())
        return;
    Modificado(false);
    m_doc.entries.clear();
    m_doc.fileName = path.toStdString();
    if (CarregaCatalogo() && onArquivoAberto) onArquivoAberto();
}

void TFormCatalogo::Menu_AnexarClick() {
    if (m_services.messages->show(MessageKind::Confirmation,
                                  u("Deseja adicionar as informações de um catálogo aos dados atuais ?"),
                                  MessageButtons::OkCancel) != Answer::Ok)
        return;
    const QString path = m_services.files->openFile(u("Anexar"), toQString(m_workDir.string()), u(kCatalogFilter),
                                                    QStringLiteral("zc"));
    if (path.isEmpty()) return;
    m_heldBeforeAppend = HeldBeforeAppend{m_doc.fileName, m_doc.password, m_doc.lastUpdateText,
                                          m_doc.fileStamp, m_doc.loadedFile, m_doc.modified};
    m_doc.fileName = path.toStdString();
    const bool loaded = CarregaCatalogo();
    m_heldBeforeAppend.reset();
    if (loaded) Modificado(true);
}

void TFormCatalogo::Menu_SalvarClick() { SalvaArquivo(); }

void TFormCatalogo::Menu_SalvarComoClick() {
    const QString path =
        m_services.files->saveFile(u("Salvar Como"), toQString(m_workDir.string()), u(kCatalogFilter), QStringLiteral("zc"));
    if (path.isEmpty()) return;
    m_doc.fileName = path.toStdString();
    setCaption();
    SalvaArquivo();
}

void TFormCatalogo::Menu_ArquivoPadraoClick() {
    if (m_services.messages->askYesNo(u("Deseja tornar o arquivo corrente em arquivo padrão, para que este seja "
                                        "aberto sempre na inicialização do programa ?")))
        SalvaIni();
}

void TFormCatalogo::Menu_SemArquivoPadraoClick() {
    if (!m_services.messages->askYesNo(u("Deseja remover a informação de arquivo padrão para abertura do CATÁLOGO ?")))
        return;
    const std::string name = m_doc.fileName;
    m_doc.fileName.clear();
    SalvaIni();
    m_doc.fileName = name;
}

void TFormCatalogo::Menu_ProtegerArquivoClick() {
    const auto password = askNewFilePassword(m_services.messages, this, detachTrayMenu, attachTrayMenu);
    if (!password) return;
    m_doc.password = *password;
    Modificado(true);
    atualizaIndicadorSenha();
}

void TFormCatalogo::Menu_DesprotegerArquivoClick() {
    if (!confirmRemoveFilePassword(m_services.messages, m_doc.password)) return;
    Modificado(true);
    m_doc.password.clear();
    atualizaIndicadorSenha();
}

void TFormCatalogo::startWatch() { NetIndicator->start(m_intervalo); }

void TFormCatalogo::stopWatch() { NetIndicator->stop(); }

void TFormCatalogo::TimerNetTimer() {
    NetIndicator->advance();
    // The next tick tries again when the reload has to wait.
    recarregaDoDisco();
}

bool TFormCatalogo::recarregaDoDisco() {
    // The entry window (or an in-place edit) works on an entry of this document: a reload
    // waits until it is closed.
    if (QApplication::activeModalWidget() || anyEditing()) return false;
    std::filesystem::file_time_type stamp;
    if (!fileChangedSinceStamp(m_doc, m_workDir, &stamp)) return true;
    m_doc.fileStamp = stamp;
    // Unsaved edits go to a copy first; if none can be written, the file is not reloaded.
    std::optional<std::filesystem::path> copy;
    if (m_doc.modified &&
        !keepConflictCopy(saveConflictCopy(m_doc, m_workDir, m_services.clock->now(), packFunction),
                          m_services.messages, copy))
        return true;
    Modificado(false);
    m_doc.entries.clear();
    CarregaCatalogo();
    tellConflictCopy(m_services.messages, copy);
    return true;
}

}  // namespace catalog
