// Construction of the catalog window: commands, lists, status line; the column setup, sorting,
// view styles and the row commands.
#include "catalog/ui/TFormCatalogo.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/KeyFilter.h"
#include "catalog/core/MailTo.h"
#include "catalog/ui/CatalogIcons.h"
#include "catalog/ui/CatalogListModel.h"
#include "widgets/ScreenFit.h"
#include "catalog/ui/TCatalogList.h"
#include "catalog/ui/TFormInsCatalogo.h"
#include "widgets/SavedStateDot.h"
#include "resources/Icons.h"
#include "widgets/MakeCommand.h"
#include "widgets/TDragMover.h"

namespace catalog {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

QAction* makeAction(QObject* parent, const char* name, const char* caption, const char* hint = nullptr,
                    const QKeySequence& shortcut = {}) {
    return widgets::makeCommand(parent, name, caption, catalogCommandIcon(QString::fromLatin1(name)), hint,
                                shortcut);
}

// Widths of the 33 columns in each list (0: hidden whatever the tick) and the tick (1 to 28)
// that shows or hides each one (0: none).
constexpr std::array<int, kColumnCount> kPersonWidths = {
    220, 0, 150, 100, 0, 0, 0, 0, 0, 0, 0, 40, 250, 80, 100, 30, 90, 100, 100, 160,
    0, 40, 250, 80, 100, 30, 90, 100, 100, 160, 300, 100, 60};
constexpr std::array<int, kColumnCount> kCompanyWidths = {
    220, 0, 0, 0, 0, 220, 100, 100, 140, 140, 0, 40, 250, 80, 100, 30, 90, 100, 100, 160,
    0, 40, 250, 80, 100, 30, 90, 100, 100, 160, 300, 100, 60};
constexpr std::array<int, kColumnCount> kColumnTick = {
    1, 0, 2, 3, 0, 4, 5, 6, 7, 8, 0, 9, 10, 11, 12, 13, 14, 15, 16, 17,
    0, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 0};

const char* const kAddressTicks[9] = {"Prefixo", "Endereço", "Bairro", "Cidade", "UF",
                                      "CEP",     "Fone 1",   "Fone 2", "e-mail"};

}  // namespace

TFormCatalogo::TFormCatalogo(CatalogDocument& doc, platform::Platform services, std::filesystem::path workDir,
                             QWidget* parent)
    : QMainWindow(parent), m_doc(doc), m_services(services), m_workDir(std::move(workDir)) {
    setObjectName("FormCatalogo");
    setMinimumSize(480, 320);
    resize(880, 560);
    m_listFont = QFont(QString::fromStdString(m_cat.fonte), m_cat.tamFonte);

    m_model = new CatalogListModel(m_doc, this);
    m_fisica = new CatalogListProxy(m_model, true, this);
    m_juridica = new CatalogListProxy(m_model, false, this);
    connect(m_model, &CatalogListModel::nameEdited, this, [this] { Modificado(true); });

    buildActions();
    buildSyncCommand();
    buildMenus();
    buildToolBar();
    buildCentral();
    buildStatusBar();
    buildImports();

    ImgChave = new QLabel(this);
    ImgChave->setObjectName("ImgChave");
    ImgChave->setPixmap(resources::protectionKey());
    ImgChave->setToolTip(u("Arquivo PROTEGIDO"));
    ImgChave->setAccessibleName(u("Arquivo PROTEGIDO"));
    ImgChave->setCursor(Qt::SizeAllCursor);
    ImgChave->adjustSize();
    ImgChave->move(width() - 60, 96);
    new widgets::TDragMover(ImgChave);
    ImgChave->hide();

    m_formIns = new TFormInsCatalogo(m_doc, m_services, m_workDir, this);
    m_formIns->selectedEntry = [this] { return listShown()->selectedEntry(); };
    m_formIns->rebuildLists = [this] { ExibeDados(); };
    m_formIns->rowChanged = [this](int i) { atualizaLinha(i); };
    execInsDialog = [](TFormInsCatalogo& dialog) { dialog.exec(); };

    m_keyFilter = new TFormatKeyFilter(this);

    Modificado(m_doc.modified);
    setCaption();
    atualizaStatus();
}

TFormCatalogo::~TFormCatalogo() = default;

void TFormCatalogo::buildActions() {
    Menu_Novo = makeAction(this, "Menu_Novo", "Novo", "Novo arquivo");
    Menu_Abrir = makeAction(this, "Menu_Abrir", "Abrir", "Abrir arquivo");
    Menu_Anexar = makeAction(this, "Menu_Anexar", "Anexar", "Anexar dados");
    Menu_Salvar = makeAction(this, "Menu_Salvar", "Salvar", "Salvar arquivo", QKeySequence::Save);
    Menu_SalvarComo = makeAction(this, "Menu_SalvarComo", "Salvar Como", "Salvar como");
    MenuImportar1 = makeAction(this, "MenuImportar1", "Importar (.ace) ...");
    Menu_ProtegerArquivo = makeAction(this, "Menu_ProtegerArquivo", "Proteger Arquivo");
    Menu_DesprotegerArquivo = makeAction(this, "Menu_DesprotegerArquivo", "Desproteger Arquivo");
    Menu_ImprimirCatalogo = makeAction(this, "Menu_ImprimirCatalogo", "Imprimir Catálogo ...");
    Menu_ImprimirCatalogo->setIcon(resources::commandIcon(QStringLiteral("Menu_Imprimir")));
    Menu_Fechar = makeAction(this, "Menu_Fechar", "Fechar", "Fechar janela");
    Menu_ImportarCSV = makeAction(this, "Menu_ImportarCSV", "Importar (*.csv)", "Importar (*.csv)");

    Menu_Inserir = makeAction(this, "Menu_Inserir", "Novo Contato", "Novo contato", QKeySequence(Qt::CTRL | Qt::Key_I));
    Menu_Alterar = makeAction(this, "Menu_Alterar", "Alterar Contato", "Alterar contato",
                              QKeySequence(Qt::CTRL | Qt::Key_A));
    Menu_Deletar = makeAction(this, "Menu_Deletar", "Remover  Contato", "Remover contato",
                              QKeySequence(Qt::CTRL | Qt::Key_R));
    Menu_EnviarMensagem = makeAction(this, "Menu_EnviarMensagem", "Enviar Mensagem...", "Enviar mensagem");
    Menu_ArquivoPadrao = makeAction(this, "Menu_ArquivoPadrao", "Arquivo Padrão...");
    Menu_SemArquivoPadrao = makeAction(this, "Menu_SemArquivoPadrao", "Sem Arquivo Padrão ...");

    Menu_Fontes = makeAction(this, "Menu_Fontes", "Fontes ...");
    Menu_IconesGrandes = makeAction(this, "Menu_IconesGrandes", "Icones Grandes", "Ícones grandes");
    Menu_IconesPequenos = makeAction(this, "Menu_IconesPequenos", "Icones Pequenos", "Ícones pequenos");
    Menu_Lista = makeAction(this, "Menu_Lista", "Lista", "Lista");
    Menu_Detalhes = makeAction(this, "Menu_Detalhes", "Detalhes", "Detalhes");
    m_styleGroup = new QActionGroup(this);
    int style = 0;
    for (QAction* a : {Menu_IconesGrandes, Menu_IconesPequenos, Menu_Lista, Menu_Detalhes}) {
        a->setCheckable(true);
        m_styleGroup->addAction(a);
        // Every way of choosing counts: a click, the menu, a screen reader's Toggle on the button.
        connect(a, &QAction::toggled, this, [this, style](bool on) { if (on) setStyle(style); });
        ++style;
    }
    Menu_Detalhes->setChecked(true);
    Menu_Manual = makeAction(this, "Menu_Manual", "Manual", "Ajuda", QKeySequence(Qt::Key_F1));

    const char* const captions[kTickCount] = {
        "Nome", "\"EXTRA\"", "CPF", "Nome Fantasia", "Inscrição Est.", "CGC", "Contato 1", "Contato 2",
        kAddressTicks[0], kAddressTicks[1], kAddressTicks[2], kAddressTicks[3], kAddressTicks[4],
        kAddressTicks[5], kAddressTicks[6], kAddressTicks[7], kAddressTicks[8],
        kAddressTicks[0], kAddressTicks[1], kAddressTicks[2], kAddressTicks[3], kAddressTicks[4],
        kAddressTicks[5], kAddressTicks[6], kAddressTicks[7], kAddressTicks[8],
        "Observação", "Data de Cadastro"};
    for (int i = 0; i < kTickCount; ++i) {
        auto* a = new QAction(u(captions[i]), this);
        a->setObjectName(QStringLiteral("Menu_Coluna%1").arg(i + 1));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, &TFormCatalogo::tickChanged);
        Menu_Colunas[static_cast<std::size_t>(i)] = a;
    }

    connect(Menu_Novo, &QAction::triggered, this, &TFormCatalogo::Menu_NovoClick);
    connect(Menu_Abrir, &QAction::triggered, this, &TFormCatalogo::Menu_AbrirClick);
    connect(Menu_Anexar, &QAction::triggered, this, &TFormCatalogo::Menu_AnexarClick);
    connect(Menu_Salvar, &QAction::triggered, this, &TFormCatalogo::Menu_SalvarClick);
    connect(Menu_SalvarComo, &QAction::triggered, this, &TFormCatalogo::Menu_SalvarComoClick);
    connect(Menu_ProtegerArquivo, &QAction::triggered, this, &TFormCatalogo::Menu_ProtegerArquivoClick);
    connect(Menu_DesprotegerArquivo, &QAction::triggered, this, &TFormCatalogo::Menu_DesprotegerArquivoClick);
    connect(Menu_Fechar, &QAction::triggered, this, &QWidget::close);
    connect(Menu_Inserir, &QAction::triggered, this, &TFormCatalogo::Menu_InserirClick);
    connect(Menu_Alterar, &QAction::triggered, this, &TFormCatalogo::Menu_AlterarClick);
    connect(Menu_Deletar, &QAction::triggered, this, &TFormCatalogo::Menu_DeletarClick);
    connect(Menu_EnviarMensagem, &QAction::triggered, this, &TFormCatalogo::Menu_EnviarMensagemClick);
    connect(Menu_ArquivoPadrao, &QAction::triggered, this, &TFormCatalogo::Menu_ArquivoPadraoClick);
    connect(Menu_SemArquivoPadrao, &QAction::triggered, this, &TFormCatalogo::Menu_SemArquivoPadraoClick);
    connect(Menu_Fontes, &QAction::triggered, this, &TFormCatalogo::Menu_FontesClick);
    connect(Menu_Manual, &QAction::triggered, this, [this] { if (onOpenHelp) onOpenHelp(); });
    connect(Menu_ImprimirCatalogo, &QAction::triggered, this, [this] { if (onOpenPrint) onOpenPrint(); });
}

void TFormCatalogo::buildMenus() {
    MenuArquivos = menuBar()->addMenu(u("&Arquivos"));
    MenuArquivos->setObjectName("MenuArquivos");
    MenuArquivos->addActions({Menu_Novo, Menu_Abrir, Menu_Anexar, Menu_Salvar, Menu_SalvarComo});
    MenuArquivos->addSeparator();
    MenuArquivos->addAction(Menu_Sincronizar);
    MenuArquivos->addSeparator();
    MenuArquivos->addAction(MenuImportar1);
    MenuArquivos->addSeparator();
    MenuArquivos->addActions({Menu_ProtegerArquivo, Menu_DesprotegerArquivo});
    MenuArquivos->addSeparator();
    MenuArquivos->addAction(Menu_ImprimirCatalogo);
    MenuArquivos->addSeparator();
    MenuArquivos->addAction(Menu_Fechar);

    MenuEditar = menuBar()->addMenu(u("&Editar"));
    MenuEditar->setObjectName("MenuEditar");
    MenuEditar->addActions({Menu_Inserir, Menu_Alterar, Menu_Deletar});
    MenuEditar->addSeparator();
    MenuEditar->addAction(Menu_EnviarMensagem);
    MenuEditar->addSeparator();
    MenuEditar->addActions({Menu_ArquivoPadrao, Menu_SemArquivoPadrao});

    MenuVisualizar = menuBar()->addMenu(u("&Visualizar"));
    MenuVisualizar->setObjectName("MenuVisualizar");
    MenuVisualizar->addAction(Menu_Fontes);
    MenuVisualizar->addSeparator();
    MenuVisualizar->addActions({Menu_IconesGrandes, Menu_IconesPequenos, Menu_Lista, Menu_Detalhes});
    MenuVisualizar->addSeparator();
    MenuColunas = MenuVisualizar->addMenu(u("Colunas"));
    MenuColunas->setObjectName("MenuColunas");
    auto tick = [this](int n) { return Menu_Colunas[static_cast<std::size_t>(n - 1)]; };
    MenuColunas->addActions({tick(1), tick(2)});
    QMenu* fisica = MenuColunas->addMenu(u("Pessoa Física"));
    fisica->setObjectName("MenuColunasFisica");
    fisica->addAction(tick(3));
    QMenu* juridica = MenuColunas->addMenu(u("Pessoa Jurídica"));
    juridica->setObjectName("MenuColunasJuridica");
    for (int n = 4; n <= 8; ++n) juridica->addAction(tick(n));
    QMenu* principal = MenuColunas->addMenu(u("Endereco Principal"));
    principal->setObjectName("MenuColunasPrincipal");
    for (int n = 9; n <= 17; ++n) principal->addAction(tick(n));
    QMenu* secundario = MenuColunas->addMenu(u("Endereco Secundário"));
    secundario->setObjectName("MenuColunasSecundario");
    for (int n = 18; n <= 26; ++n) secundario->addAction(tick(n));
    MenuColunas->addActions({tick(27), tick(28)});

    MenuAjuda = menuBar()->addMenu(u("&?"));
    MenuAjuda->setObjectName("MenuAjuda");
    MenuAjuda->setTitle(u("?"));
    MenuAjuda->menuAction()->setText(u("?"));
    MenuAjuda->addAction(Menu_Manual);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    PopupMenu->addActions({Menu_Inserir, Menu_Alterar, Menu_Deletar});
    PopupMenu->addSeparator();
    PopupMenu->addAction(Menu_EnviarMensagem);
}

void TFormCatalogo::buildToolBar() {
    ToolBar = addToolBar(u("Barra de ferramentas"));
    ToolBar->setObjectName("ToolBar");
    ToolBar->setMovable(false);
    ToolBar->setIconSize(QSize(22, 22));
    ToolBar->addActions({Menu_Novo, Menu_Abrir, Menu_Anexar, Menu_Salvar, Menu_SalvarComo, Menu_ImportarCSV,
                         Menu_Fechar});
    ToolBar->addSeparator();
    ToolBar->addActions({Menu_Inserir, Menu_Alterar, Menu_Deletar, Menu_EnviarMensagem});
    ToolBar->addSeparator();
    ToolBar->addActions({Menu_IconesGrandes, Menu_IconesPequenos, Menu_Lista, Menu_Detalhes});
    // The modified indicator stands beside the buttons.
    auto* spacer = new QWidget(ToolBar);
    spacer->setFixedWidth(8);
    ToolBar->addWidget(spacer);
    ImgModificado = new QLabel(ToolBar);
    ImgModificado->setObjectName("ImgModificado");
    ToolBar->addWidget(ImgModificado);
    // The button that shows the buttons a narrow window has no room for.
    for (QToolButton* b : ToolBar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        b->setAccessibleName(u("Mais botões"));
}

void TFormCatalogo::buildCentral() {
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    PageControl->setAccessibleName(u("Pessoas e empresas"));
    PageControl->setDocumentMode(true);
    ListViewFisica = new TCatalogList(m_fisica, "ListViewFisica", u("Pessoa Física"), PageControl);
    ListViewJuridica = new TCatalogList(m_juridica, "ListViewJuridica", u("Pessoa Jurídica"), PageControl);
    PageControl->addTab(ListViewFisica, catalog::entryIcon(EntryPicture::Man), u("Pessoa Física"));
    PageControl->addTab(ListViewJuridica, catalog::entryIcon(EntryPicture::Company), u("Pessoa Jurídica"));
    PageControl->tabBar()->setObjectName("TabSet");
    setCentralWidget(PageControl);

    for (TCatalogList* list : {ListViewFisica, ListViewJuridica}) {
        connect(list->details()->header(), &QHeaderView::sectionClicked, this,
                [this, list](int column) { ListViewFisicaColumnClick(list, column); });
        // The second click of two quick ones comes as a double-click: it is a click all the same.
        connect(list->details()->header(), &QHeaderView::sectionDoubleClicked, this,
                [this, list](int column) { ListViewFisicaColumnClick(list, column); });
        connect(list, &TCatalogList::activatedEntry, this, [this] { Menu_AlterarClick(); });
        connect(list, &TCatalogList::contextMenuAt, this, [this](const QPoint& p) { PopupMenu->popup(p); });
    }
}

void TFormCatalogo::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    LbAtualizacao = new QLabel(bar);
    LbAtualizacao->setObjectName("LbAtualizacao");
    LbTotal = new QLabel(bar);
    LbTotal->setObjectName("LbTotal");
    bar->addWidget(LbAtualizacao, 1);
    bar->addWidget(LbTotal, 1);
    buildSyncStatus();

    NetIndicator = new widgets::TNetIndicator(QSize(6, 5), bar);
    TimerNet = NetIndicator->timer();
    connect(TimerNet, &QTimer::timeout, this, &TFormCatalogo::TimerNetTimer);
    bar->addPermanentWidget(NetIndicator);
}

void TFormCatalogo::setCaption() {
#ifdef ALMANAQUIA_VERSION
    const QString version = QString::fromUtf8(ALMANAQUIA_VERSION);
#else
    const QString version = QStringLiteral("Not Avaliable");
#endif
    setWindowTitle(u("Catalogo de Endereços ") + version + " - " + QString::fromStdString(m_doc.fileName));
}

void TFormCatalogo::Modificado(bool flag) {
    m_doc.modified = flag;
    showSavedState(ImgModificado, flag);
}

void TFormCatalogo::atualizaStatus() {
    LbAtualizacao->setText(u("Última Atualização: ") + QString::fromStdString(m_doc.lastUpdateText));
    LbAtualizacao->setAccessibleName(LbAtualizacao->text());
    const int persons = m_fisica->rowCount();
    const int companies = m_juridica->rowCount();
    LbTotal->setText(u("Pessoas: %1   Empresas: %2").arg(persons).arg(companies));
    LbTotal->setAccessibleName(LbTotal->text());
}

void TFormCatalogo::atualizaIndicadorSenha() {
    ImgChave->setVisible(!m_doc.password.empty());
    if (ImgChave->isVisible()) ImgChave->raise();
}

TCatalogList* TFormCatalogo::listShown() const {
    return PageControl->currentWidget() == ListViewJuridica ? ListViewJuridica : ListViewFisica;
}

bool TFormCatalogo::personsShown() const { return listShown() == ListViewFisica; }

// --- lists ---

void TFormCatalogo::ExibeDados() {
    PageControl->setUpdatesEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_model->rebuild();
    agenda::Settings s;
    if (agenda::readAllSettings(m_workDir / agenda::kSettingsFileName, s)) {
        m_sortCol = std::clamp(s.catalogo.pfisicaSortcol, 0, kIdxColumn);
        m_ascending = s.catalogo.pfisicaCrescente;
        sortList(ListViewFisica);
        m_sortCol = std::clamp(s.catalogo.pjuridicaSortcol, 0, kIdxColumn);
        m_ascending = s.catalogo.pjuridicaCrescente;
        sortList(ListViewJuridica);
    } else {
        for (TCatalogList* list : {ListViewFisica, ListViewJuridica}) {
            list->proxy()->sort(-1);
            list->details()->header()->setSortIndicator(-1, Qt::AscendingOrder);
        }
    }
    QGuiApplication::restoreOverrideCursor();
    PageControl->setUpdatesEnabled(true);
    atualizaStatus();
}

void TFormCatalogo::sortList(TCatalogList* list) {
    const Qt::SortOrder order = m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    list->proxy()->sort(m_sortCol, order);
    list->details()->header()->setSortIndicator(m_sortCol, order);
}

void TFormCatalogo::ListViewFisicaColumnClick(TCatalogList* list, int column) {
    if (column == m_sortCol) m_ascending = !m_ascending;
    else {
        m_sortCol = column;
        m_ascending = true;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    sortList(ListViewFisica);
    sortList(ListViewJuridica);
    QGuiApplication::restoreOverrideCursor();
    const bool persons = list == ListViewFisica;
    const auto status = agenda::writeSettingsIfExists(
        m_workDir / agenda::kSettingsFileName,
        {{"CATALOGO", persons ? "PFISICA_SORTCOL" : "PJURIDICA_SORTCOL", agenda::settingText(m_sortCol)},
         {"CATALOGO", persons ? "PFISICA_CRESCENTE" : "PJURIDICA_CRESCENTE", agenda::settingText(m_ascending)}});
    if (!status) m_services.messages->warning(QString::fromStdString(status.error().message));
}

void TFormCatalogo::SetaListViewColumnsByINI() {
    const QStringList values = QString::fromStdString(m_cat.menuChecked).split(u',');
    for (int i = 0; i < kTickCount; ++i) {
        const QString& v = values[std::min<qsizetype>(i, values.size() - 1)];
        Menu_Colunas[static_cast<std::size_t>(i)]->setChecked(v == u"1");
    }
}

void TFormCatalogo::CriaColunasListViews() {
    for (TCatalogList* list : {ListViewFisica, ListViewJuridica}) {
        list->details()->header()->reset();
        list->setStyle(TCatalogList::Style::Details);
    }
    Menu_Detalhes->setChecked(true);
}

void TFormCatalogo::SetaListviewColumns() {
    for (TCatalogList* list : {ListViewFisica, ListViewJuridica}) {
        const auto& widths = list == ListViewFisica ? kPersonWidths : kCompanyWidths;
        QTreeView* view = list->details();
        for (int c = 0; c < kColumnCount; ++c) {
            const int tick = kColumnTick[static_cast<std::size_t>(c)];
            const int w = widths[static_cast<std::size_t>(c)];
            const bool shown = w > 0 && (tick == 0 || Menu_Colunas[static_cast<std::size_t>(tick - 1)]->isChecked());
            view->setColumnHidden(c, !shown);
            if (shown) view->setColumnWidth(c, w);
        }
    }
    m_cat.menuChecked = menuCheckedText().toStdString();
    SalvaIni();
}

QString TFormCatalogo::menuCheckedText() const {
    QStringList v;
    for (QAction* a : Menu_Colunas) v << (a->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    return v.join(u',');
}

void TFormCatalogo::tickChanged() { SetaListviewColumns(); }

void TFormCatalogo::setStyle(int style) {
    if (!ListViewFisica) return;   // the initial tick, before the lists exist
    const auto s = static_cast<TCatalogList::Style>(style);
    ListViewFisica->setStyle(s);
    ListViewJuridica->setStyle(s);
}

void TFormCatalogo::Menu_FontesClick() {
    const auto font = m_services.fonts->chooseFont(m_listFont, u("Fontes"));
    if (!font) return;
    // The name of the setting stays when the family chosen is the one it resolves to (OK on
    // the font offered changes nothing).
    const QString configured = m_listFont.family();
    const bool sameFamily = font->family() == QFontInfo(m_listFont).family();
    m_listFont = *font;
    if (sameFamily) m_listFont.setFamily(configured);
    ListViewFisica->applyFont(m_listFont);
    ListViewJuridica->applyFont(m_listFont);
    SalvaIni();
}

void TFormCatalogo::AjustaNumeracao(int removedIndex) {
    // The rows stand on the document's order: removing the entry lowers the IDX of every row
    // after it by one and leaves the others, in both lists, where they are, as do the current
    // row and the scrolled position.
    struct Kept {
        std::vector<int> order;
        int current = -1;
        int top = 0, left = 0, iconsTop = 0, iconsLeft = 0;
    };
    std::array<Kept, 2> kept;
    const std::array<TCatalogList*, 2> lists = {ListViewFisica, ListViewJuridica};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        TCatalogList* list = lists[i];
        kept[i].order = list->proxy()->shownOrder();
        kept[i].current = list->details()->currentIndex().row();
        kept[i].top = list->details()->verticalScrollBar()->value();
        kept[i].left = list->details()->horizontalScrollBar()->value();
        kept[i].iconsTop = list->icons()->verticalScrollBar()->value();
        kept[i].iconsLeft = list->icons()->horizontalScrollBar()->value();
    }
    m_model->removeEntry(static_cast<std::size_t>(removedIndex));
    for (std::size_t i = 0; i < lists.size(); ++i) {
        TCatalogList* list = lists[i];
        std::vector<int> order;
        order.reserve(kept[i].order.size());
        int removedAt = -1;
        for (const int row : kept[i].order) {
            if (row == removedIndex) removedAt = static_cast<int>(order.size());
            else order.push_back(row > removedIndex ? row - 1 : row);
        }
        list->proxy()->restoreOrder(order);
        list->details()->header()->setSortIndicator(list->proxy()->sortColumn(), list->proxy()->sortOrder());
        int current = kept[i].current;
        if (removedAt >= 0 && current > removedAt) --current;
        current = std::min(current, list->proxy()->rowCount() - 1);
        if (current >= 0)
            list->details()->selectionModel()->setCurrentIndex(list->proxy()->index(current, 0),
                                                               QItemSelectionModel::NoUpdate);
        list->details()->verticalScrollBar()->setValue(kept[i].top);
        list->details()->horizontalScrollBar()->setValue(kept[i].left);
        list->icons()->verticalScrollBar()->setValue(kept[i].iconsTop);
        list->icons()->horizontalScrollBar()->setValue(kept[i].iconsLeft);
    }
}

void TFormCatalogo::atualizaLinha(int entryIndex) {
    if (entryIndex >= 0) m_model->entryChanged(static_cast<std::size_t>(entryIndex));
}

void TFormCatalogo::Menu_InserirClick() {
    m_formIns->FlagInserir(true);
    m_formIns->Limpa();
    m_formIns->escolheTipo(personsShown());
    execInsDialog(*m_formIns);
    Modificado(true);
}

void TFormCatalogo::Menu_AlterarClick() {
    m_formIns->FlagInserir(false);
    execInsDialog(*m_formIns);
    Modificado(true);
}

void TFormCatalogo::Menu_DeletarClick() {
    TCatalogList* list = listShown();
    const int idx = list->selectedEntry();
    if (idx < 0) return;
    const QString question = u("Confirma a remoção do elemento selecionado: \n\n") + list->selectedCaption();
    if (!m_services.messages->askYesNo(question)) return;
    AjustaNumeracao(idx);
    Modificado(true);
    atualizaStatus();
}

void TFormCatalogo::Menu_EnviarMensagemClick() {
    const int idx = listShown()->selectedEntry();
    if (idx < 0 || !m_services.urls) return;
    const CatalogEntry& e = m_doc.entries[static_cast<std::size_t>(idx)];
    // Handed over even without addresses: the mail program then opens an unaddressed message.
    const std::string uri = mailtoUri(e[Email_P], e[Email_S]);
    if (!m_services.urls->openUrl(QString::fromStdString(uri)))
        m_services.messages->warning(u("Não foi possível abrir o programa de correio."));
}

bool TFormCatalogo::anyEditing() const { return ListViewFisica->isEditing() || ListViewJuridica->isEditing(); }

// --- showing, closing, the key ---

void TFormCatalogo::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    widgets::ScreenFit::fit(this);
    if (!event->spontaneous()) FormShow();
}

void TFormCatalogo::closeEvent(QCloseEvent* event) {
    if (m_doc.modified &&
        m_services.messages->show(platform::MessageKind::Warning, u("O arquivo foi alterado. Salvar as alterações ?"),
                                  platform::MessageButtons::YesNo) == platform::Answer::Yes &&
        !SalvaArquivo()) {
        // The next showing reads the file again: closing now would lose what could not be saved.
        event->ignore();
        return;
    }
    Modificado(false);
    stopWatch();
    event->accept();
}

}  // namespace catalog
