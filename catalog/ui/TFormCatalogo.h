#pragma once

#include <QFont>
#include <QMainWindow>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "agenda/core/RoruzaSettings.h"
#include "catalog/core/CatalogDocument.h"
#include "catalog/core/CatalogStorage.h"
#include "platform/Platform.h"
#include "widgets/TNetIndicator.h"

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolBar;
class TFormatKeyFilter;

namespace catalog {

class CatalogListModel;
class CatalogListProxy;
class TCatalogList;
class TFormInsCatalogo;

// The address catalog window: the document's two lists, its file commands and its entries.
class TFormCatalogo : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kTickCount = 28;

    TFormCatalogo(CatalogDocument& doc, platform::Platform services, std::filesystem::path workDir,
                  QWidget* parent = nullptr);
    ~TFormCatalogo() override;

    // Filled in by the composition root; empty ones fall back to the settings file itself.
    // The settings in force (read at start-up by the agenda window's reader).
    std::function<agenda::Settings()> settingsInForce;
    // Writes the settings with the catalog's values in force (the one settings writer).
    std::function<bool(const agenda::CatalogoSettings&)> saveSettings;
    std::function<void()> onOpenHelp;
    std::function<void()> onOpenPrint;   // "Imprimir Catálogo ...": the print window, catalog panel
    std::function<void()> detachTrayMenu, attachTrayMenu;
    // Runs the entry window modally; tests replace it to fill and close the window.
    std::function<void(TFormInsCatalogo&)> execInsDialog;
    // The archive operation a save packs with; empty means the archive component itself.
    PackFunction packFunction;
    // "Sincronizar" with the account's address book, and its cancelling (the status line's
    // "Cancelar", Esc); the composition root's controller runs it. Empty: the command is off.
    std::function<void()> onSincronizar, onCancelarSincronizacao;
    // After the file was opened (by "Abrir" or the window's showing) and after each save.
    std::function<void()> onArquivoAberto, onArquivoSalvo;

    // The load of the file named by the document, appended to the entries held, with the
    // password check. False when the archive could not be read, or when "Anexar" was refused
    // its file's password (the entries held then stay as they were).
    bool CarregaCatalogo();
    bool SalvaArquivo();
    // The sync's side of the window. The unsaved changes saved as "Salvar" would (true when
    // nothing is left unsaved), without the save's own sync following.
    bool SalvaParaSincronizar();
    // The file changed on disk: loaded again as the file watch does, unsaved edits first to a
    // copy beside it; a hidden window reads it at its next showing. False when it has to wait
    // (the entry window is open, a name is being edited).
    bool RecarregaSeAlterado();
    // The sync's text in the status line; while it runs, "Cancelar" and Esc stop it.
    void MostraSincronizacao(const QString& text, bool running);
    void Modificado(bool flag);
    void setCaption();

    // Lists.
    void ExibeDados();
    void SetaListViewColumnsByINI();
    void CriaColunasListViews();
    void SetaListviewColumns();
    void AjustaNumeracao(int removedIndex);
    void atualizaLinha(int entryIndex);   // one row updated in place
    TCatalogList* listShown() const;
    bool personsShown() const;
    int sortColumn() const { return m_sortCol; }
    bool sortAscending() const { return m_ascending; }
    QFont listFont() const { return m_listFont; }

    const CatalogDocument& document() const { return m_doc; }
    CatalogDocument& document() { return m_doc; }
    CatalogListModel* model() const { return m_model; }
    TFormInsCatalogo* formInsCatalogo() const { return m_formIns; }
    const std::filesystem::path& workDir() const { return m_workDir; }
    platform::Platform& services() { return m_services; }
    QString menuCheckedText() const;

    // Commands, by their fixed names.
    QAction *Menu_Novo = nullptr, *Menu_Abrir = nullptr, *Menu_Anexar = nullptr, *Menu_Salvar = nullptr,
            *Menu_SalvarComo = nullptr, *MenuImportar1 = nullptr, *Menu_ProtegerArquivo = nullptr,
            *Menu_DesprotegerArquivo = nullptr, *Menu_ImprimirCatalogo = nullptr, *Menu_Fechar = nullptr;
    QAction *Menu_Inserir = nullptr, *Menu_Alterar = nullptr, *Menu_Deletar = nullptr,
            *Menu_EnviarMensagem = nullptr, *Menu_ArquivoPadrao = nullptr, *Menu_SemArquivoPadrao = nullptr;
    QAction *Menu_Fontes = nullptr, *Menu_IconesGrandes = nullptr, *Menu_IconesPequenos = nullptr,
            *Menu_Lista = nullptr, *Menu_Detalhes = nullptr;
    QAction* Menu_ImportarCSV = nullptr;   // the toolbar's "Importar (*.csv)"
    QAction *Menu_ImportarVCard = nullptr, *Menu_ExportarVCard = nullptr;
    QAction* Menu_Manual = nullptr;
    QAction *Menu_Sincronizar = nullptr, *Menu_CancelarSincronizacao = nullptr;
    std::array<QAction*, kTickCount> Menu_Colunas{};   // the 28 column ticks, in their order
    QMenu *MenuArquivos = nullptr, *MenuEditar = nullptr, *MenuVisualizar = nullptr,
          *MenuColunas = nullptr, *MenuAjuda = nullptr, *PopupMenu = nullptr;
    QToolBar* ToolBar = nullptr;
    QLabel* ImgModificado = nullptr;
    QTabWidget* PageControl = nullptr;
    TCatalogList* ListViewFisica = nullptr;
    TCatalogList* ListViewJuridica = nullptr;
    QLabel* LbAtualizacao = nullptr;   // first panel of the status line
    QLabel* LbTotal = nullptr;
    widgets::TNetIndicator* NetIndicator = nullptr;
    QLabel* LbSincronizacao = nullptr;   // the sync's progress and end
    QPushButton* ButCancelarSincronizacao = nullptr;
    QLabel* ImgChave = nullptr;
    QTimer* TimerNet = nullptr;   // the indicator's timer: each tick, TimerNetTimer

public slots:
    void Menu_NovoClick();
    void Menu_AbrirClick();
    void Menu_AnexarClick();
    void Menu_SalvarClick();
    void Menu_SalvarComoClick();
    void Menu_ProtegerArquivoClick();
    void Menu_DesprotegerArquivoClick();
    void Menu_ArquivoPadraoClick();
    void Menu_SemArquivoPadraoClick();
    void Menu_InserirClick();
    void Menu_AlterarClick();
    void Menu_DeletarClick();
    void Menu_EnviarMensagemClick();
    void Menu_FontesClick();
    void ListViewFisicaColumnClick(TCatalogList* list, int column);
    void TimerNetTimer();
    void Menu_SincronizarClick();
    // Imports and the export (their own file).
    void MenuImportar1Click();
    void Menu_ImportarCSVClick();
    void Menu_ImportarVCardClick();
    void Menu_ExportarVCardClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildCentral();
    void buildStatusBar();
    void buildImports();   // the import commands' actions, menu items and connections
    void buildSyncCommand();   // "Sincronizar" and its cancelling by Esc
    void buildSyncStatus();    // the status line's text of the sync and "Cancelar"
    void anexaContatos(const QString& path, bool vcard);
    void FormShow();
    void FormClose();

    void setStyle(int style);
    void sortList(TCatalogList* list);
    void applySettings(const agenda::Settings& s);
    bool SalvaIni();
    void atualizaStatus();
    void atualizaIndicadorSenha();
    void startWatch();
    void stopWatch();
    QString askPasswordOnLoad();
    void tickChanged();
    bool anyEditing() const;
    bool recarregaDoDisco();   // the watch's reload; false when it has to wait

    CatalogDocument& m_doc;
    platform::Platform m_services;
    std::filesystem::path m_workDir;
    agenda::CatalogoSettings m_cat;
    int m_intervalo = 0;
    bool m_settingsRead = false;
    bool m_savingForSync = false;   // that save is the sync's own: no sync follows it
    QFont m_listFont;
    CatalogListModel* m_model = nullptr;
    CatalogListProxy* m_fisica = nullptr;
    CatalogListProxy* m_juridica = nullptr;
    TFormInsCatalogo* m_formIns = nullptr;
    TFormatKeyFilter* m_keyFilter = nullptr;
    std::unique_ptr<platform::PasswordPrompt> m_ownPrompt;
    QActionGroup* m_styleGroup = nullptr;
    int m_sortCol = 0;
    bool m_ascending = true;
    // What "Anexar" appends to: kept so that a refused password drops only the appended file.
    struct HeldBeforeAppend {
        std::string fileName, password, lastUpdateText;
        std::optional<std::filesystem::file_time_type> fileStamp;
        std::optional<storage::FileIdentity> loadedFile;
        bool modified = false;
    };
    std::optional<HeldBeforeAppend> m_heldBeforeAppend;
};

}  // namespace catalog
