#pragma once

#include <QFont>
#include <QPixmap>
#include <QMainWindow>
#include <QTreeWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "agenda/core/RoruzaDocument.h"
#include "agenda/core/RoruzaSettings.h"
#include "agenda/core/RoruzaStorage.h"
#include "common/Moment.h"
#include "platform/Platform.h"
#include "widgets/TNetIndicator.h"

class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTimer;
class QToolBar;
class TFormAgendaAtiv;
class TFormExportaIcs;
class TFormImportaIcs;
namespace moon { class TMoon; }
class TFormatKeyFilter;
class TLegendPanel;
class TFormMain;
namespace widgets { class TDragMover; class TKorCalendar; }

// The day tree. Drags carry only the source node (the form remembers it); drops reach the
// form's handlers instead of moving items, since the tree is rebuilt from the document.
class TDayTree : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr const char* kMimeType = "application/x-almanaquia-tree-node";
    explicit TDayTree(TFormMain* form, QWidget* parent);
    QTreeWidgetItem* itemForIndex(const QModelIndex& index) const { return itemFromIndex(index); }
    bool isEditing() const { return state() == EditingState; }
    // Whether the pop-up menu asked for last came from the mouse (else from the keyboard).
    bool menuByMouse() const { return m_menuByMouse; }

protected:
    bool event(QEvent* event) override;           // a menu asked for on the tree itself
    bool viewportEvent(QEvent* event) override;   // and on its items
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }

private:
    TFormMain* m_form;
    bool m_menuByMouse = true;
};

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    // What a day-tree node stands for (stored in the item's data).
    enum NodeKind { DayNode = 0, TimeNode = 1, ActivityNode = 2 };
    static constexpr int KindRole = Qt::UserRole;
    static constexpr int PositionRole = Qt::UserRole + 1;
    // The calendar panel's narrow width, to which Open resets it.
    static constexpr int kCalendarPanelWidth = 180;
    static constexpr int kCalendarPanelMargin = 2;
    static constexpr int kKeySize = 20;   // the protection key's picture

    TFormMain(agenda::RoruzaDocument& doc, platform::Platform services,
              std::filesystem::path workDir, QWidget* parent = nullptr);
    ~TFormMain() override;

    // Hooks that later windows fill in; empty functions mean "not there yet".
    std::function<bool()> reminderScan;              // runs the reminder check; true when anything is due
    std::function<void(bool animated)> setTrayState; // still (false) or animated (true) notification icon
    std::function<void()> onOpenHelp, onOpenCredits, onOpenMoon;  // "Manual", "Creditos", "Fases da Lua"
    // "Atividades Gerais"; "Imprimir Atividades...", "Atividades por Período" and the toolbar's
    // print button; "Conf. Impressora".
    std::function<void()> onOpenViewAll, onOpenPrint, onPrinterSetup;
    std::function<void()> onOpenCatalog;                          // "Catálogo de Endereços"
    // Shows the reminder window; called after a file is opened or reloaded and something is due.
    std::function<void()> showReminders;
    // Around a modal dialog the notification icon's menu is taken away and given back.
    std::function<void()> detachTrayMenu, attachTrayMenu;
    // Runs the activity dialog modally; tests replace it to fill and close the dialog.
    std::function<void(TFormAgendaAtiv&)> execAtivDialog;
    // Runs the iCalendar import dialog modally (true on OK); tests replace it likewise.
    std::function<bool(TFormImportaIcs&)> execImportaIcsDialog;
    std::function<bool(TFormExportaIcs&)> execExportaIcsDialog;
    // The archive operation a save packs with; empty means the archive component itself.
    agenda::PackFunction packFunction;
    // The scheduling windows, each run modally: "Inserir Atividade Periódica", "Remover Lote de
    // Atividades", "Configurações Gerais ..."; the window does what follows their closing.
    std::function<void()> onInserirPeriodica, onRemoverLote, onConfiguracoesGerais;
    // The reminder countdown that SalvaIni writes (the general-settings window's field).
    std::function<int()> tempoAvisoField;
    // "Sincronizar" with the account's calendar, and its cancelling (the status line's
    // "Cancelar", Esc); the composition root's controller runs it. Empty: the command is off.
    std::function<void()> onSincronizar, onCancelarSincronizacao;
    // After a file was opened by "Abrir" and after each save (the sync on open and save).
    std::function<void()> onArquivoAberto, onArquivoSalvo;

    // The load of the file named by the document (with the password check). False when the
    // archive could not be read: the command that asked for the load stops there.
    bool CarregaAgenda();
    bool SalvaArquivo();    // the save; false when it failed
    // The sync's side of the window. The unsaved changes saved as "Salvar" would (true when
    // nothing is left unsaved), without the save's own sync following.
    bool SalvaParaSincronizar();
    // The file changed on disk: loaded again as the file watch does, unsaved edits first to a
    // copy beside it. False when it has to wait (a dialog is open, a node is being edited).
    bool RecarregaSeAlterado();
    // The sync's text in the status line; while it runs, "Cancelar" and Esc stop it.
    void MostraSincronizacao(const QString& text, bool running);
    void TreeViewExit();    // the refresh routine
    void Modificado(bool flag);
    void CalendarSetaData(common::Moment date);
    // The automatic cleanup with the LIMPEZA in force, against the clock.
    void LimpaListaAgenda();

    // Settings: the start-up reader (applies the values it read) and the writer.
    void AbreINI();
    bool SalvaIni();
    const agenda::Settings& settings() const { return m_settings; }
    // The catalog window's values in force, written by the next settings save.
    void setCatalogoSettings(const agenda::CatalogoSettings& c) { m_settings.catalogo = c; }

    // The launcher's start-up load: a fresh list, the settings, the default agenda when it
    // exists. True when a file was loaded (the launcher then runs the reminder check).
    bool IniciaAgenda();
    bool listCreated() const { return m_listCreated; }
    void setTopCaption(const QString& text);
    void stopFileWatch() { stopWatch(); }

    // Views.
    void AtualizaArvore();
    void AtualizaCalendar();
    void AtualizaCombo();
    void AtualizaLabelsDIAMESANO();
    void CarregaFotosdoCalendario();
    static QString KorDescMes(int month);
    QString markText() const { return m_markText; }
    common::Moment selectedDate() const;
    void setCaption();

    TFormAgendaAtiv* formAgendaAtiv() const { return m_formAtiv; }
    TLegendPanel* legendPanel() const { return m_legend; }
    const agenda::RoruzaDocument& document() const { return m_doc; }

    // Tree-event handlers, public so the tree (and tests) can reach them.
    void TreeViewMouseDown(QTreeWidgetItem* item);
    // The tree's pop-up menu at a point of its viewport: selects the node there first.
    void TreeViewContextPopup(const QPoint& pos);
    bool TreeViewDragOver(QTreeWidgetItem* target, bool fromTree) const;
    void TreeViewEndDrag(QTreeWidgetItem* target);
    bool TreeViewEditing(QTreeWidgetItem* item) const;
    // Applies an in-place edit; returns the label the node shows afterwards.
    QString TreeViewEdited(QTreeWidgetItem* item, const QString& typed);

    // Controls, by their fixed names.
    QAction *Menu_Novo = nullptr, *Menu_Abrir = nullptr, *Menu_Salvar = nullptr,
            *Menu_SalvarComo = nullptr, *Menu_Importar = nullptr, *Menu_ProtegerArquivo = nullptr,
            *Menu_DesprotegerArquivo = nullptr, *Menu_ConfImpressora = nullptr,
            *Menu_Imprimir = nullptr, *Menu_Fechar = nullptr;
    QAction *Menu_ExportarIcs = nullptr, *Menu_ImportarIcs = nullptr;
    QAction *Menu_Inserir = nullptr, *Menu_Alterar = nullptr, *Menu_Deletar = nullptr,
            *Menu_InserirPeriodica = nullptr, *Menu_RemoverLote = nullptr;
    QAction *Menu_IrDataAtual = nullptr, *Menu_Catalogo = nullptr, *Menu_FasesLua = nullptr,
            *Menu_AtividadesGerais = nullptr, *Menu_AtividadesPeriodo = nullptr;
    QAction *Menu_TrocarFonte = nullptr, *Menu_ConfiguracoesGerais = nullptr,
            *Menu_SempreExpandida = nullptr, *Menu_SempreFechada = nullptr,
            *Menu_ArquivoPadrao = nullptr, *Menu_SemArquivoPadrao = nullptr,
            *Menu_LegendadePrioridades = nullptr;
    QAction *Menu_Manual = nullptr, *Menu_Creditos = nullptr;
    QAction *Menu_Sincronizar = nullptr, *Menu_CancelarSincronizacao = nullptr;
    std::array<QAction*, agenda::kPriorityCount> Pop{};   // pop_branca ... pop_preta
    QMenu* PopupMenu = nullptr;
    QToolBar* ToolBar = nullptr;

    TDayTree* TreeView = nullptr;
    widgets::TKorCalendar *CalendarAtual = nullptr, *CalendarPrev = nullptr, *CalendarNext = nullptr;
    QLabel *LbDia = nullptr, *LbDiaSombra = nullptr, *LbMes = nullptr, *LbMesSombra = nullptr,
           *LbAno = nullptr, *LbAnoSombra = nullptr;
    QLabel *LbMesPrev = nullptr, *LbAnoPrev = nullptr, *LbMesNext = nullptr, *LbAnoNext = nullptr;
    QLabel *ImgButMes = nullptr, *ImgButAno = nullptr, *ImgFoto = nullptr;
    QLabel *ImgEspiral = nullptr, *ImgOrelhaTop = nullptr, *ImgOrelhaBot = nullptr;
    QPushButton* PanelDataAtual = nullptr;
    moon::TMoon* KorMoon = nullptr;           // the moon of the selected day   // "     Data Atual: " + today; a click selects today
    QSpinBox* SpinEdit = nullptr;
    QComboBox* ComboBox = nullptr;
    QLabel *LbMensagem = nullptr, *LbAnos = nullptr, *LbDias = nullptr;
    QLabel* ImgModificado = nullptr;         // the red/green dot
    QLabel *LbTotal = nullptr, *LbAtualizado = nullptr;
    widgets::TNetIndicator* NetIndicator = nullptr;
    QLabel* LbSincronizacao = nullptr;       // the sync's progress and end
    QPushButton* ButCancelarSincronizacao = nullptr;
    QLabel* ImgChave = nullptr;              // the protection indicator
    QTimer* TimerNet = nullptr;              // the indicator's timer: each tick, TimerNetTimer
    QSplitter* Splitter = nullptr;
    QWidget* PanelCalendario = nullptr;

signals:
    void closedByUser();
    void legendLabelsChanged(const QStringList& labels);

public slots:
    void Menu_NovoClick();
    void Menu_AbrirClick();
    void Menu_SalvarClick();
    void Menu_SalvarComoClick();
    void MenuImportarClick();      // "Importar (.ama) ..."
    void Menu_ExportarIcsClick();
    void Menu_ImportarIcsClick();
    void Menu_ProtegerArquivoClick();
    void Menu_DesprotegerArquivoClick();
    void Menu_ArquivoPadraoClick();
    void Menu_SemArquivoPadraoClick();
    void Menu_InserirClick();
    void Menu_AlterarClick();
    void Menu_DeletarClick();
    void Menu_IrDataAtualClick();
    void Menu_TrocarFonteClick();
    void Menu_SempreExpandidaClick();
    void Menu_SempreFechadaClick();
    void Menu_LegendadePrioridadesClick();
    void Menu_InserirPeriodicaClick();
    void Menu_RemoverLoteClick();
    void Menu_ConfiguracoesGeraisClick();
    void Menu_SincronizarClick();
    void ModificaPrioridade(int code);
    void TimerNetTimer();
    void CalendarAtualChange();
    void ImgButMesMouseDown(int y);
    void ImgButAnoMouseDown(int y);
    void ComboBoxChange(const QString& text);
    void SpinEditChange();
    void PanelDataAtualClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildActions();
    void buildMenus();
    void buildICalendarActions(QMenu* arquivos);
    void buildToolBar();
    void buildCentral();
    QWidget* buildCalendarPanel();
    void buildMonthGrids(QWidget* column);
    QHBoxLayout* buildBigDate(QWidget* column);
    std::pair<QHBoxLayout*, QHBoxLayout*> buildMonthHeadings(QWidget* column);
    QWidget* buildDateBar();
    void buildStatusBar();
    void buildSyncCommand();         // "Sincronizar" and its cancelling by Esc
    void buildSyncStatus();          // the status line's text of the sync and "Cancelar"
    void FormShow();
    void enableHookedCommands();
    void runSchedulingWindow(const std::function<void()>& open);
    // Where a file chooser opens: the folder of the open agenda when it is there, else the
    // working directory; with `proposed`, that file name in it.
    QString chooserPlace(const QString& proposed = QString()) const;
    // The tree mode: applied once for each change of the pair, whichever way it came.
    void aplicaModoArvore(bool expandida);
    void treeModeToggled(bool expandida, bool on);
    void treeModeTriggered(bool expandida);

    bool VerificaAtividades();       // reminder scan + notification icon
    void trayState(bool animated);
    void aposAbrir();                // what follows a load by Open and by the watch
    // Before the watch reloads over unsaved edits: saves them to a copy beside the file.
    bool guardaAlteracoesNaoGravadas(std::optional<std::filesystem::path>& copy);
    void resetToNewDocument();       // the wrong-password path of the load
    void atualizaIndicadorSenha();
    void atualizaStatus();
    void startWatch();
    void stopWatch();
    void marcaCorDoNo(QTreeWidgetItem* item);   // ticks the pop-up colour of an activity node
    void placeKey();                 // the key back to its place in the date bar
    void tileEspiral();
    void mostraMes();                // neighbours, labels, picture and marks of the shown month
    void stepMonth(int delta);
    void stepYear(int delta);
    void onFocusChanged(QWidget* old, QWidget* now);
    QString askPasswordOnLoad();
    QStringList legendLabels() const;
    void pushLegendHints();
    void loadPicture(QLabel* target, const char* fileName);   // leaves the old one when missing
    QPixmap libraryPicture(const char* fileName) const;        // null when missing or unreadable

    QTreeWidgetItem* selectedNode() const;
    static int nodeKind(const QTreeWidgetItem* item);
    static int nodePosition(const QTreeWidgetItem* item);

    agenda::RoruzaDocument& m_doc;
    platform::Platform m_services;
    std::filesystem::path m_workDir;
    std::filesystem::path m_libraryDir;
    agenda::Settings m_settings;
    QFont m_treeFont;
    TFormAgendaAtiv* m_formAtiv = nullptr;
    TLegendPanel* m_legend = nullptr;
    TFormatKeyFilter* m_keyFilter = nullptr;
    std::unique_ptr<platform::PasswordPrompt> m_ownPrompt;
    QActionGroup* m_popGroup = nullptr;
    QActionGroup* m_treeModeGroup = nullptr;
    bool m_applyingTreeMode = false;
    bool m_treeModeJustToggled = false;   // a trigger that toggled has been applied already
    bool m_listCreated = false;
    bool m_savingForSync = false;     // that save is the sync's own: no sync follows it
    int m_dragSource = -1;            // list position of the node under the left button
    QString m_markText;
    std::optional<std::pair<int, int>> m_markedMonth;  // (year, month) the marks were made for
    std::optional<std::pair<int, int>> m_pictureMonth; // (year, month) of the picture shown
    widgets::TDragMover* m_keyMover = nullptr;   // the user may drag the key away from its place
    QWidget* m_keyHome = nullptr;     // that place, in the date bar
    QPixmap m_espiral;                // one strip of the spiral binding, repeated down the page
};
