// Construction of the agenda window: commands, layout, status bar; showing and closing.
#include "agenda/ui/TFormMain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "agenda/core/RoruzaStorage.h"
#include "agenda/core/RoruzaViews.h"
#include "widgets/KeyFilter.h"
#include "agenda/ui/TFormAgendaAtiv.h"
#include "agenda/ui/TLegendPanel.h"
#include "agenda/ui/TickedMenuStyle.h"
#include "widgets/UiText.h"
#include "moon/ui/TMoon.h"
#include "widgets/SavedStateDot.h"
#include "resources/Icons.h"
#include "widgets/MakeCommand.h"
#include "widgets/TDragMover.h"
#include "widgets/TKorCalendar.h"
#include "widgets/ScreenFit.h"

namespace {

QAction* makeAction(QObject* parent, const char* name, const char* caption,
                    const char* hint = nullptr, const QKeySequence& shortcut = {}) {
    return widgets::makeCommand(parent, name, caption, resources::commandIcon(QString::fromLatin1(name)), hint,
                                shortcut);
}

QLabel* makeLabel(QWidget* parent, const char* name, int pointSize = 0, bool bold = false) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    if (pointSize > 0 || bold) {
        QFont f = l->font();
        if (pointSize > 0) f.setPointSize(pointSize);
        f.setBold(bold);
        l->setFont(f);
    }
    return l;
}

}  // namespace

TFormMain::TFormMain(agenda::RoruzaDocument& doc, platform::Platform services,
                     std::filesystem::path workDir, QWidget* parent)
    : QMainWindow(parent),
      m_doc(doc),
      m_services(services),
      m_workDir(std::move(workDir)),
      m_libraryDir(m_workDir / "AgBiblioteca") {
    setObjectName("FormMain");
    new widgets::ScreenFit(this);   // opens whole on a small screen
    // The interface is Brazilian Portuguese whatever the machine's locale; the file choosers
    // opened over this window take their dates and names from it.
    setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    setMinimumSize(640, 480);
    resize(900, 620);
    m_treeFont = QFont(QString::fromStdString(m_settings.agenda.fonte), m_settings.agenda.tamFonte);

    buildActions();
    buildMenus();
    buildToolBar();
    buildCentral();
    buildStatusBar();

    m_formAtiv = new TFormAgendaAtiv(m_doc, m_services.messages, this);
    execAtivDialog = [](TFormAgendaAtiv& dialog) { dialog.exec(); };

    m_legend = new TLegendPanel(m_doc.legend, this);
    m_legend->hide();
    m_legend->move(220, 90);
    // The legend is saved in the file: an edit must ask to be saved like any other change.
    connect(m_legend, &TLegendPanel::labelsChanged, this, [this] {
        pushLegendHints();
        Modificado(true);
    });
    connect(m_legend, &TLegendPanel::daysChanged, this, [this] {
        Modificado(true);
        VerificaAtividades();
    });
    connect(m_legend->ButFechar, &QToolButton::clicked, this,
            [this] { Menu_LegendadePrioridades->setChecked(false); });

    ImgChave = new QLabel(this);
    ImgChave->setObjectName("ImgChave");
    ImgChave->setPixmap(resources::protectionKey(kKeySize));
    ImgChave->setToolTip(QString::fromUtf8("Arquivo PROTEGIDO"));
    ImgChave->setAccessibleName(QString::fromUtf8("Arquivo PROTEGIDO"));
    ImgChave->setCursor(Qt::SizeAllCursor);
    ImgChave->adjustSize();
    m_keyMover = new widgets::TDragMover(ImgChave);
    ImgChave->hide();
    placeKey();

    m_keyFilter = new TFormatKeyFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &TFormMain::onFocusChanged);

    Modificado(m_doc.modified);
    setCaption();
    pushLegendHints();
    atualizaStatus();
}

TFormMain::~TFormMain() {
    // Children are destroyed after this body; a focus change among them must not reach a
    // half-destroyed window.
    disconnect(qApp, nullptr, this, nullptr);
}

void TFormMain::buildActions() {
    Menu_Novo = makeAction(this, "Menu_Novo", "Novo", "Novo arquivo");
    Menu_Abrir = makeAction(this, "Menu_Abrir", "Abrir", "Abrir arquivo");
    Menu_Salvar = makeAction(this, "Menu_Salvar", "Salvar", "Salvar arquivo");
    Menu_SalvarComo = makeAction(this, "Menu_SalvarComo", "Salvar Como", "Salvar como");
    Menu_Importar = makeAction(this, "Menu_Importar", "Importar (.ama) ...");
    Menu_ProtegerArquivo = makeAction(this, "Menu_ProtegerArquivo", "Proteger Arquivo");
    Menu_DesprotegerArquivo = makeAction(this, "Menu_DesprotegerArquivo", "Desproteger Arquivo");
    Menu_ConfImpressora = makeAction(this, "Menu_ConfImpressora", "Conf. Impressora", "Conf. impressora");
    Menu_Imprimir = makeAction(this, "Menu_Imprimir", "Imprimir Atividades...", "Imprimir");
    Menu_Fechar = makeAction(this, "Menu_Fechar", "Fechar", "Fechar janela");

    Menu_Inserir = makeAction(this, "Menu_Inserir", "Inserir Atividade", "Inserir atividade",
                              QKeySequence(Qt::CTRL | Qt::Key_I));
    Menu_Alterar = makeAction(this, "Menu_Alterar", "Altera  Atividade", "Alterar atividade",
                              QKeySequence(Qt::CTRL | Qt::Key_A));
    Menu_Deletar = makeAction(this, "Menu_Deletar", "Remover  Atividade(s)", "Remover atividade",
                              QKeySequence(Qt::CTRL | Qt::Key_R));
    Menu_InserirPeriodica = makeAction(this, "Menu_InserirPeriodica", "Inserir Atividade Periódica",
                                       "Inserir atividade periódica");
    Menu_RemoverLote = makeAction(this, "Menu_RemoverLote", "Remover Lote de Atividades",
                                  "Remover lote de atividades");

    Menu_IrDataAtual = makeAction(this, "Menu_IrDataAtual", "Ir para Data Atual");
    Menu_Catalogo = makeAction(this, "Menu_Catalogo", "Catálogo de Endereços", "Catálogo de endereços");
    Menu_FasesLua = makeAction(this, "Menu_FasesLua", "Fases da Lua");
    Menu_AtividadesGerais = makeAction(this, "Menu_AtividadesGerais", "Atividades Gerais");
    Menu_AtividadesPeriodo = makeAction(this, "Menu_AtividadesPeriodo", "Atividades por Período");

    Menu_TrocarFonte = makeAction(this, "Menu_TrocarFonte", "Trocar Fonte ...");
    Menu_ConfiguracoesGerais = makeAction(this, "Menu_ConfiguracoesGerais", "Configurações Gerais ...");
    Menu_SempreExpandida = makeAction(this, "Menu_SempreExpandida", "Árvore Expandida", "Árvore expandida");
    Menu_SempreFechada = makeAction(this, "Menu_SempreFechada", "Árvore Fechada", "Árvore fechada");
    Menu_SempreExpandida->setCheckable(true);
    Menu_SempreFechada->setCheckable(true);
    Menu_SempreFechada->setChecked(true);
    // One of the two is ticked at any time, however it was set: menu, toolbar, keyboard or a
    // screen reader's toggle.
    m_treeModeGroup = new QActionGroup(this);
    m_treeModeGroup->setExclusive(true);
    m_treeModeGroup->addAction(Menu_SempreExpandida);
    m_treeModeGroup->addAction(Menu_SempreFechada);
    Menu_ArquivoPadrao = makeAction(this, "Menu_ArquivoPadrao", "Marcar Arquivo Padrão...");
    Menu_SemArquivoPadrao = makeAction(this, "Menu_SemArquivoPadrao", "Sem Arquivo Padrão");
    Menu_LegendadePrioridades = makeAction(this, "Menu_LegendadePrioridades", "Legenda de Prioridades");
    Menu_LegendadePrioridades->setCheckable(true);

    Menu_Manual = makeAction(this, "Menu_Manual", "Manual", "Ajuda", QKeySequence(Qt::Key_F1));
    Menu_Creditos = makeAction(this, "Menu_Creditos", "Creditos", nullptr,
                               QKeySequence(Qt::CTRL | Qt::Key_F1));

    buildSyncCommand();
    enableHookedCommands();  // none yet: the composition root hands the other windows in

    m_popGroup = new QActionGroup(this);
    m_popGroup->setExclusive(true);
    for (int i = 0; i < agenda::kPriorityCount; ++i) {
        const auto key = agenda::priorityFileKey(i);
        const auto caption = agenda::priorityCaption(i);
        Pop[i] = new QAction(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), this);
        Pop[i]->setObjectName("pop_" + QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size())).toLower());
        Pop[i]->setCheckable(true);
        Pop[i]->setIcon(resources::treeIcon(agenda::kFirstPriority + i));
        m_popGroup->addAction(Pop[i]);
        connect(Pop[i], &QAction::triggered, this, [this, i] { ModificaPrioridade(agenda::kFirstPriority + i); });
    }

    connect(Menu_Novo, &QAction::triggered, this, &TFormMain::Menu_NovoClick);
    connect(Menu_Abrir, &QAction::triggered, this, &TFormMain::Menu_AbrirClick);
    connect(Menu_Salvar, &QAction::triggered, this, &TFormMain::Menu_SalvarClick);
    connect(Menu_SalvarComo, &QAction::triggered, this, &TFormMain::Menu_SalvarComoClick);
    connect(Menu_Importar, &QAction::triggered, this, &TFormMain::MenuImportarClick);
    connect(Menu_ProtegerArquivo, &QAction::triggered, this, &TFormMain::Menu_ProtegerArquivoClick);
    connect(Menu_DesprotegerArquivo, &QAction::triggered, this, &TFormMain::Menu_DesprotegerArquivoClick);
    connect(Menu_Fechar, &QAction::triggered, this, &QWidget::close);
    connect(Menu_Inserir, &QAction::triggered, this, &TFormMain::Menu_InserirClick);
    connect(Menu_Alterar, &QAction::triggered, this, &TFormMain::Menu_AlterarClick);
    connect(Menu_Deletar, &QAction::triggered, this, &TFormMain::Menu_DeletarClick);
    connect(Menu_IrDataAtual, &QAction::triggered, this, &TFormMain::Menu_IrDataAtualClick);
    connect(Menu_TrocarFonte, &QAction::triggered, this, &TFormMain::Menu_TrocarFonteClick);
    connect(Menu_SempreExpandida, &QAction::triggered, this, [this] { treeModeTriggered(true); });
    connect(Menu_SempreFechada, &QAction::triggered, this, [this] { treeModeTriggered(false); });
    connect(Menu_SempreExpandida, &QAction::toggled, this, [this](bool on) { treeModeToggled(true, on); });
    connect(Menu_SempreFechada, &QAction::toggled, this, [this](bool on) { treeModeToggled(false, on); });
    connect(Menu_ArquivoPadrao, &QAction::triggered, this, &TFormMain::Menu_ArquivoPadraoClick);
    connect(Menu_SemArquivoPadrao, &QAction::triggered, this, &TFormMain::Menu_SemArquivoPadraoClick);
    connect(Menu_LegendadePrioridades, &QAction::triggered, this, &TFormMain::Menu_LegendadePrioridadesClick);
    connect(Menu_Manual, &QAction::triggered, this, [this] { if (onOpenHelp) onOpenHelp(); });
    connect(Menu_Creditos, &QAction::triggered, this, [this] { if (onOpenCredits) onOpenCredits(); });
    connect(Menu_FasesLua, &QAction::triggered, this, [this] { if (onOpenMoon) onOpenMoon(); });
    connect(Menu_AtividadesGerais, &QAction::triggered, this, [this] { if (onOpenViewAll) onOpenViewAll(); });
    connect(Menu_Imprimir, &QAction::triggered, this, [this] { if (onOpenPrint) onOpenPrint(); });
    connect(Menu_AtividadesPeriodo, &QAction::triggered, this, [this] { if (onOpenPrint) onOpenPrint(); });
    connect(Menu_ConfImpressora, &QAction::triggered, this, [this] { if (onPrinterSetup) onPrinterSetup(); });
    connect(Menu_InserirPeriodica, &QAction::triggered, this, &TFormMain::Menu_InserirPeriodicaClick);
    connect(Menu_RemoverLote, &QAction::triggered, this, &TFormMain::Menu_RemoverLoteClick);
    connect(Menu_ConfiguracoesGerais, &QAction::triggered, this, &TFormMain::Menu_ConfiguracoesGeraisClick);
    connect(Menu_Catalogo, &QAction::triggered, this, [this] { if (onOpenCatalog) onOpenCatalog(); });
}

void TFormMain::buildMenus() {
    QMenu* arquivos = menuBar()->addMenu(QString::fromUtf8("&Arquivos"));
    arquivos->setObjectName("MenuArquivos");
    arquivos->addActions({Menu_Novo, Menu_Abrir, Menu_Salvar, Menu_SalvarComo});
    arquivos->addSeparator();
    arquivos->addAction(Menu_Sincronizar);
    arquivos->addSeparator();
    arquivos->addAction(Menu_Importar);
    buildICalendarActions(arquivos);
    arquivos->addSeparator();
    arquivos->addActions({Menu_ProtegerArquivo, Menu_DesprotegerArquivo});
    arquivos->addSeparator();
    arquivos->addActions({Menu_ConfImpressora, Menu_Imprimir});
    arquivos->addSeparator();
    arquivos->addAction(Menu_Fechar);

    QMenu* editar = menuBar()->addMenu(QString::fromUtf8("&Editar"));
    editar->setObjectName("MenuEditar");
    editar->addActions({Menu_Inserir, Menu_Alterar, Menu_Deletar});
    editar->addSeparator();
    editar->addActions({Menu_InserirPeriodica, Menu_RemoverLote});

    QMenu* visualizar = menuBar()->addMenu(QString::fromUtf8("&Visualizar"));
    visualizar->setObjectName("MenuVisualizar");
    visualizar->addAction(Menu_IrDataAtual);
    visualizar->addSeparator();
    visualizar->addAction(Menu_Catalogo);
    visualizar->addSeparator();
    visualizar->addActions({Menu_FasesLua, Menu_AtividadesGerais, Menu_AtividadesPeriodo});

    QMenu* config = menuBar()->addMenu(QString::fromUtf8("&Configurações"));
    config->setObjectName("MenuConfiguracoes");
    config->addActions({Menu_TrocarFonte, Menu_ConfiguracoesGerais});
    config->addSeparator();
    config->addActions({Menu_SempreExpandida, Menu_SempreFechada});
    config->addSeparator();
    config->addActions({Menu_ArquivoPadrao, Menu_SemArquivoPadrao});
    config->addSeparator();
    config->addAction(Menu_LegendadePrioridades);
    // Its ticked items carry icons too: the tree mode and the legend show a tick over them.
    auto* configStyle = new TickedMenuStyle;
    configStyle->setParent(config);
    config->setStyle(configStyle);

    QMenu* help = menuBar()->addMenu(QString::fromUtf8("&?"));
    help->setObjectName("MenuAjuda");
    help->addActions({Menu_Manual, Menu_Creditos});

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    // The activity's colour is ticked over its colour's icon.
    auto* ticked = new TickedMenuStyle;
    ticked->setParent(PopupMenu);
    PopupMenu->setStyle(ticked);
    PopupMenu->addActions({Menu_Inserir, Menu_Alterar, Menu_Deletar, Menu_InserirPeriodica,
                           Menu_RemoverLote});
    PopupMenu->addSeparator();
    for (QAction* a : Pop) PopupMenu->addAction(a);
    PopupMenu->addSeparator();
    PopupMenu->addAction(Menu_LegendadePrioridades);
}

void TFormMain::buildToolBar() {
    ToolBar = addToolBar(QString::fromUtf8("Ferramentas"));
    ToolBar->setObjectName("ToolBar");
    ToolBar->addActions({Menu_Novo, Menu_Abrir, Menu_Salvar, Menu_SalvarComo});
    ToolBar->addSeparator();
    ToolBar->addActions({Menu_ConfImpressora, Menu_Imprimir});
    ToolBar->addSeparator();
    ToolBar->addActions({Menu_Inserir, Menu_Alterar, Menu_Deletar, Menu_InserirPeriodica,
                         Menu_RemoverLote});
    ToolBar->addSeparator();
    ToolBar->addAction(Menu_Catalogo);
    ToolBar->addSeparator();
    ToolBar->addActions({Menu_SempreExpandida, Menu_SempreFechada});
    ToolBar->addSeparator();
    ToolBar->addActions({Menu_Manual, Menu_Fechar});
    // A tool button set checked without a click (a screen reader's toggle) leaves its action
    // as it was; the action follows the button here, and the button follows the action back.
    for (QAction* mode : {Menu_SempreExpandida, Menu_SempreFechada}) {
        auto* button = qobject_cast<QToolButton*>(ToolBar->widgetForAction(mode));
        if (!button) continue;
        connect(button, &QToolButton::toggled, this, [mode, button](bool on) {
            if (on != mode->isChecked()) mode->setChecked(on);
            if (button->isChecked() != mode->isChecked()) button->setChecked(mode->isChecked());
        });
    }
    // The arrow that a narrow window shows for the buttons that do not fit has no text.
    if (auto* more = ToolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QString::fromUtf8("Mais botões"));
}

QWidget* TFormMain::buildDateBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName("PanelDataBar");
    // Two rows: today, the date list and the distance of the selected day above, the length
    // of the date list below, so that nothing is cut at the window's minimum width.
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    auto* top = new QHBoxLayout;
    auto* bottom = new QHBoxLayout;

    ImgModificado = makeLabel(bar, "ImgModificado");
    ImgModificado->setFixedSize(14, 14);
    ImgModificado->setAlignment(Qt::AlignCenter);
    top->addWidget(ImgModificado);
    // Where the protection key sits until the user drags it elsewhere: a place of its own, so
    // that it never covers a heading or a date.
    m_keyHome = new QWidget(bar);
    m_keyHome->setObjectName("ChaveLugar");
    m_keyHome->setFixedSize(kKeySize + 2, kKeySize + 2);
    m_keyHome->installEventFilter(this);
    top->addWidget(m_keyHome);

    PanelDataAtual = new QPushButton(bar);
    PanelDataAtual->setObjectName("PanelDataAtual");
    PanelDataAtual->setFlat(true);
    PanelDataAtual->setToolTip(QString::fromUtf8("Clique aqui para Data atual"));
    connect(PanelDataAtual, &QPushButton::clicked, this, &TFormMain::PanelDataAtualClick);
    top->addWidget(PanelDataAtual);

    auto* lbMostrar = new QLabel(QString::fromUtf8("Mostrar os"), bar);
    lbMostrar->setObjectName("LbMostrar");
    SpinEdit = new QSpinBox(bar);
    SpinEdit->setObjectName("SpinEdit");
    SpinEdit->setRange(-100, 100);
    SpinEdit->setValue(10);
    lbMostrar->setBuddy(SpinEdit);
    SpinEdit->setAccessibleName(QString::fromUtf8(
        "Mostrar os dias (com atividades) anteriores (-) e posteriores (+) à data atual"));
    auto* lbDias = new QLabel(QString::fromUtf8(
        "dias (com atividades) anteriores (-) e posteriores (+) à data atual"), bar);
    lbDias->setObjectName("LbMostrarDias");
    connect(SpinEdit, &QSpinBox::valueChanged, this, &TFormMain::SpinEditChange);

    ComboBox = new QComboBox(bar);
    ComboBox->setObjectName("ComboBox");
    ComboBox->setEditable(true);
    ComboBox->setInsertPolicy(QComboBox::NoInsert);
    ComboBox->setMinimumContentsLength(10);
    ComboBox->setAccessibleName(QString::fromUtf8("Datas com atividades"));
    // On Linux Qt publishes an editable combo box under its current text, so the field and
    // the drop-down list inside it carry the name themselves.
    ComboBox->lineEdit()->setAccessibleName(ComboBox->accessibleName());
    ComboBox->view()->setAccessibleName(ComboBox->accessibleName());
    lbDias->setBuddy(ComboBox);
    connect(ComboBox, &QComboBox::textActivated, this, &TFormMain::ComboBoxChange);
    // With NoInsert, Enter on a text that is not in the list activates nothing; a typed date
    // must be selected all the same.
    connect(ComboBox->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { ComboBoxChange(ComboBox->currentText()); });
    // Beside today's date: the row below is taken by its long caption.
    top->addWidget(ComboBox);

    LbMensagem = makeLabel(bar, "LbMensagem");
    LbAnos = makeLabel(bar, "LbAnos");
    LbDias = makeLabel(bar, "LbDias");

    top->addStretch();
    // The longest message keeps its room, so the distances do not jump from day to day.
    LbMensagem->setMinimumWidth(LbMensagem->fontMetrics().horizontalAdvance(QStringLiteral("Passaram-se ...")));
    for (QLabel* l : {LbMensagem, LbAnos, LbDias}) {
        top->addSpacing(6);
        top->addWidget(l);
    }
    bottom->addSpacing(kKeySize + 16);
    bottom->addWidget(lbMostrar);
    bottom->addWidget(SpinEdit);
    bottom->addWidget(lbDias);
    bottom->addStretch();
    rows->addLayout(top);
    rows->addLayout(bottom);
    layout->addLayout(rows);
    return bar;
}

namespace {

// A large label over its grey shadow, offset by two pixels. Each pair is as wide as the widest
// text it can show, so that a new month never moves the arrows beside it.
QWidget* shadowPair(QWidget* parent, const char* front, const char* shadow, QLabel*& f, QLabel*& s,
                    const QStringList& widest) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(QString::fromLatin1(front) + "Par");
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    s = makeLabel(holder, shadow, 13, true);
    f = makeLabel(holder, front, 13, true);
    s->setStyleSheet("color: grey;");
    f->setStyleSheet("color: navy; background: transparent;");
    s->setContentsMargins(2, 2, 0, 0);
    f->setContentsMargins(0, 0, 2, 2);
    s->setAccessibleName(QString());
    for (QLabel* l : {s, f}) l->setAlignment(Qt::AlignCenter);
    grid->addWidget(s, 0, 0);
    grid->addWidget(f, 0, 0);
    int width = 0;
    for (const QString& text : widest) width = std::max(width, f->fontMetrics().horizontalAdvance(text));
    holder->setFixedWidth(width + 4);
    return holder;
}

// A month grid of the panel: it takes the column's width and at most half again its height.
widgets::TKorCalendar* monthGrid(QWidget* column, const char* name, const char* accessible) {
    auto* c = new widgets::TKorCalendar(column);
    c->setObjectName(QString::fromLatin1(name));
    c->setAccessibleName(QString::fromUtf8(accessible));
    c->setWeekendColor(QColor(0x80, 0x00, 0x00));  // maroon
    c->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    c->setMaximumHeight(c->sizeHint().height() * 3 / 2);
    return c;
}

}  // namespace

void TFormMain::buildMonthGrids(QWidget* column) {
    CalendarNext = monthGrid(column, "CalendarNext", "Mês seguinte");
    CalendarAtual = monthGrid(column, "CalendarAtual", "Mês selecionado");
    CalendarPrev = monthGrid(column, "CalendarPrev", "Mês anterior");
    CalendarNext->setSelectable(false);
    CalendarPrev->setSelectable(false);
    CalendarAtual->setSelectable(true);
    connect(CalendarAtual, &widgets::TKorCalendar::changed, this, &TFormMain::CalendarAtualChange);
}

// The selected day, month and year in large letters, with the month's and the year's arrows.
QHBoxLayout* TFormMain::buildBigDate(QWidget* column) {
    const auto arrow = [this, column](const char* name, const char* accessible) {
        auto* l = makeLabel(column, name);
        const QPixmap pm = resources::arrowButton();
        l->setPixmap(pm);
        l->setFixedSize(pm.deviceIndependentSize().toSize());
        l->setAccessibleName(QString::fromUtf8(accessible));
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        return l;
    };
    ImgButMes = arrow("ImgButMes", "Mês: metade de cima avança, metade de baixo volta");
    ImgButAno = arrow("ImgButAno", "Ano: metade de cima avança, metade de baixo volta");
    QStringList months;
    for (int m = 1; m <= 12; ++m) months << KorDescMes(m);

    auto* big = new QHBoxLayout;
    big->setSpacing(1);
    big->addWidget(shadowPair(column, "LbDia", "LbDiaSombra", LbDia, LbDiaSombra, {"00"}));
    big->addWidget(shadowPair(column, "LbMes", "LbMesSombra", LbMes, LbMesSombra, months));
    big->addWidget(ImgButMes);
    big->addSpacing(2);
    big->addWidget(shadowPair(column, "LbAno", "LbAnoSombra", LbAno, LbAnoSombra, {"0000"}));
    big->addWidget(ImgButAno);
    big->addStretch();
    return big;
}

// The headings of the next and the previous month; the next one's carries the moon.
std::pair<QHBoxLayout*, QHBoxLayout*> TFormMain::buildMonthHeadings(QWidget* column) {
    LbMesNext = makeLabel(column, "LbMesNext", 0, true);
    LbAnoNext = makeLabel(column, "LbAnoNext", 0, true);
    LbMesPrev = makeLabel(column, "LbMesPrev", 0, true);
    LbAnoPrev = makeLabel(column, "LbAnoPrev", 0, true);

    KorMoon = new moon::TMoon(column);
    KorMoon->setObjectName("KorMoon");
    KorMoon->SetMoonSize(moon::ms32);
    KorMoon->setToolTip(QString::fromUtf8(" Fase da lua na data selecionada"));
    KorMoon->setAccessibleName(QString::fromUtf8("Fase da lua na data selecionada"));

    auto* nextHead = new QHBoxLayout;
    nextHead->addWidget(LbMesNext);
    nextHead->addWidget(LbAnoNext);
    nextHead->addStretch();
    nextHead->addWidget(KorMoon);
    auto* prevHead = new QHBoxLayout;
    prevHead->addWidget(LbMesPrev);
    prevHead->addWidget(LbAnoPrev);
    prevHead->addStretch();
    return {nextHead, prevHead};
}

QWidget* TFormMain::buildCalendarPanel() {
    PanelCalendario = new QWidget(this);
    PanelCalendario->setObjectName("PanelCalendario");
    PanelCalendario->setMinimumWidth(kCalendarPanelWidth);

    // The grids keep the panel's narrow width whatever the panel's width: widening the panel
    // uncovers the month picture at their right and moves nothing else.
    auto* column = new QWidget(PanelCalendario);
    column->setObjectName("PanelGrades");
    column->setFixedWidth(kCalendarPanelWidth - 2 * kCalendarPanelMargin);
    buildMonthGrids(column);
    QHBoxLayout* bigDate = buildBigDate(column);
    const auto [nextHead, prevHead] = buildMonthHeadings(column);

    auto* grids = new QVBoxLayout(column);
    grids->setContentsMargins(0, 0, 0, 0);
    grids->setSpacing(2);
    grids->addLayout(nextHead);
    grids->addWidget(CalendarNext, 1);
    grids->addLayout(bigDate);
    grids->addWidget(CalendarAtual, 1);
    grids->addLayout(prevHead);
    grids->addWidget(CalendarPrev, 1);
    grids->addStretch(0);

    // Shown at its own size, centred; it claims no room, so at the narrow width it is out of
    // sight instead of squeezing the grids.
    ImgFoto = makeLabel(PanelCalendario, "ImgFoto");
    ImgFoto->setAlignment(Qt::AlignCenter);
    ImgFoto->setAccessibleName(QString::fromUtf8("Figura do mês"));
    ImgFoto->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ImgFoto->setMinimumSize(0, 0);

    auto* layout = new QHBoxLayout(PanelCalendario);
    layout->setContentsMargins(kCalendarPanelMargin, kCalendarPanelMargin, kCalendarPanelMargin,
                               kCalendarPanelMargin);
    layout->setSpacing(0);
    layout->addWidget(column);
    layout->addWidget(ImgFoto, 1);
    return PanelCalendario;
}

void TFormMain::buildCentral() {
    auto* central = new QWidget(this);
    central->setObjectName("PanelCentral");
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildDateBar());

    Splitter = new QSplitter(Qt::Horizontal, central);
    Splitter->setObjectName("Splitter");
    Splitter->setChildrenCollapsible(false);
    Splitter->addWidget(buildCalendarPanel());

    auto* page = new QWidget(Splitter);
    page->setObjectName("PanelArvore");
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    ImgEspiral = makeLabel(page, "ImgEspiral");
    ImgEspiral->setAlignment(Qt::AlignTop);
    // As tall as the page, whatever the window's height: the strip is repeated to fill it.
    ImgEspiral->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    ImgEspiral->installEventFilter(this);
    TreeView = new TDayTree(this, page);
    TreeView->setObjectName("TreeView");
    TreeView->setAccessibleName(QString::fromUtf8("Atividades do dia"));
    TreeView->setFont(m_treeFont);
    auto* corners = new QVBoxLayout;
    ImgOrelhaTop = makeLabel(page, "ImgOrelhaTop");
    ImgOrelhaBot = makeLabel(page, "ImgOrelhaBot");
    corners->addWidget(ImgOrelhaTop);
    corners->addStretch();
    corners->addWidget(ImgOrelhaBot);
    pageLayout->addWidget(ImgEspiral);
    pageLayout->addWidget(TreeView, 1);
    pageLayout->addLayout(corners);
    Splitter->addWidget(page);
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({180, 600});

    layout->addWidget(Splitter, 1);
    setCentralWidget(central);

    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TreeView, &QWidget::customContextMenuRequested, this, &TFormMain::TreeViewContextPopup);
}

void TFormMain::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    // Their accessible names follow their texts (see atualizaStatus): a screen reader must
    // read the count and the date, not only what the panel is about.
    LbTotal = makeLabel(bar, "LbTotal");
    LbAtualizado = makeLabel(bar, "LbAtualizado");
    bar->addWidget(LbTotal, 1);
    bar->addWidget(LbAtualizado, 1);

    NetIndicator = new widgets::TNetIndicator(QSize(4, 3), bar);
    TimerNet = NetIndicator->timer();
    connect(TimerNet, &QTimer::timeout, this, &TFormMain::TimerNetTimer);
    buildSyncStatus();
    bar->addPermanentWidget(NetIndicator);
}

void TFormMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// The commands that open another window are there only once that window was handed in.
void TFormMain::enableHookedCommands() {
    Menu_FasesLua->setEnabled(bool(onOpenMoon));
    Menu_AtividadesGerais->setEnabled(bool(onOpenViewAll));
    Menu_Imprimir->setEnabled(bool(onOpenPrint));
    Menu_AtividadesPeriodo->setEnabled(bool(onOpenPrint));
    Menu_ConfImpressora->setEnabled(bool(onPrinterSetup));
    Menu_Catalogo->setEnabled(bool(onOpenCatalog));
    Menu_Manual->setEnabled(bool(onOpenHelp));
    Menu_Creditos->setEnabled(bool(onOpenCredits));
    Menu_InserirPeriodica->setEnabled(bool(onInserirPeriodica));
    Menu_RemoverLote->setEnabled(bool(onRemoverLote));
    Menu_ConfiguracoesGerais->setEnabled(bool(onConfiguracoesGerais));
    Menu_Sincronizar->setEnabled(bool(onSincronizar));
}

void TFormMain::FormShow() {
    enableHookedCommands();
    if (!m_listCreated) {
        m_listCreated = true;
        trayState(false);
        m_doc.password.clear();
        atualizaIndicadorSenha();
        m_doc.fileName.clear();   // no settings file: no agenda file either
        AbreINI();
        std::error_code ec;
        if (!m_doc.fileName.empty() &&
            std::filesystem::exists(agenda::resolvedPath(m_doc, m_workDir), ec)) {
            if (CarregaAgenda()) {
                VerificaAtividades();
                AtualizaCombo();
                AtualizaCalendar();
                AtualizaArvore();
            }
        } else {
            m_doc.fileName = agenda::kNewDocumentName;
        }
        m_doc.refreshPending = true;
        TreeViewExit();
    }
    if (m_settings.agenda.arvoreAberta)
        Menu_SempreExpandidaClick();
    else
        Menu_SempreFechadaClick();
    atualizaStatus();
    if (m_doc.fileName.empty()) m_doc.fileName = agenda::kNewDocumentName;
    setCaption();
    if (const QPixmap strip = libraryPicture("espiral.bmp"); !strip.isNull()) {
        m_espiral = strip;
        ImgEspiral->setMinimumWidth(strip.width());
        tileEspiral();
    }
    loadPicture(ImgOrelhaTop, "orelha_top.bmp");
    loadPicture(ImgOrelhaBot, "orelha_bot.bmp");
    const common::Moment today = m_services.clock->today();
    CalendarSetaData(today - 1);
    CalendarSetaData(today);
    stopWatch();
    startWatch();
}

void TFormMain::closeEvent(QCloseEvent* event) {
    event->ignore();
    bool saved = true;
    if (m_doc.modified &&
        m_services.messages->show(platform::MessageKind::Warning,
                                  QString::fromUtf8("O arquivo foi alterado. Salvar as alterações ?"),
                                  platform::MessageButtons::YesNo) == platform::Answer::Yes)
        saved = SalvaArquivo();
    // A failed save keeps the red dot, so the next close or replacement asks again.
    if (saved) Modificado(false);
    hide();
    emit closedByUser();
}

void TFormMain::placeKey() {
    if (m_keyMover->moved() || !m_keyHome) return;
    ImgChave->move(m_keyHome->mapTo(this, QPoint(1, 1)));
}

void TFormMain::tileEspiral() {
    if (m_espiral.isNull() || ImgEspiral->height() <= 0) return;
    QPixmap strip(m_espiral.width(), ImgEspiral->height());
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.drawTiledPixmap(strip.rect(), m_espiral);
    painter.end();
    ImgEspiral->setPixmap(strip);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_keyHome && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                                 event->type() == QEvent::Show)) {
        placeKey();
        return false;
    }
    if (watched == ImgEspiral && event->type() == QEvent::Resize) {
        tileEspiral();
        return false;
    }
    if (watched == ImgButMes || watched == ImgButAno) {
        // A quick second click arrives as a double-click: it is one more step all the same.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            const auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) {
                const int y = e->position().toPoint().y();
                if (watched == ImgButMes)
                    ImgButMesMouseDown(y);
                else
                    ImgButAnoMouseDown(y);
                return true;
            }
        }
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::setCaption() {
#ifdef ALMANAQUIA_VERSION
    const QString version = QString::fromUtf8(ALMANAQUIA_VERSION);
#else
    const QString version = QStringLiteral("Not Avaliable");
#endif
    setWindowTitle("Almanaquia " + version + " - " + QString::fromStdString(m_doc.fileName));
}

void TFormMain::Modificado(bool flag) {
    m_doc.modified = flag;
    showSavedState(ImgModificado, flag);
}

void TFormMain::atualizaStatus() {
    LbTotal->setText(toQString(agenda::totalText(m_doc.count())));
    LbTotal->setAccessibleName(LbTotal->text());
    LbAtualizado->setText(QString::fromStdString(m_doc.lastUpdateText));
    LbAtualizado->setAccessibleName(LbAtualizado->text());
}

void TFormMain::trayState(bool animated) {
    if (setTrayState) setTrayState(animated);
}

bool TFormMain::VerificaAtividades() {
    trayState(false);
    const bool found = reminderScan && reminderScan();
    if (found) trayState(true);
    return found;
}

void TFormMain::TreeViewExit() {
    if (!m_doc.refreshPending && !m_doc.modified) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_doc.sort();
    AtualizaCombo();
    AtualizaCalendar();
    AtualizaArvore();
    m_doc.refreshPending = false;
    QGuiApplication::restoreOverrideCursor();
    VerificaAtividades();
}

void TFormMain::onFocusChanged(QWidget* old, QWidget* now) {
    // Leaving the tree (not for its own in-place editor, not for a dialog or a pop-up) is
    // what runs the refresh routine.
    const auto inTree = [this](QWidget* w) { return w && (w == TreeView || TreeView->isAncestorOf(w)); };
    if (!inTree(old) || !now || inTree(now) || now->window() != this) return;
    if (TreeView->isEditing()) return;
    TreeViewExit();
}
