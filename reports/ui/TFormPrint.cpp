#include "reports/ui/TFormPrint.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "reports/ui/TextPrinter.h"
#include "resources/Icons.h"
#include "widgets/TDateRangePicker.h"
#include "widgets/TKorCalendar.h"

namespace {

QString fromStd(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

const char* const kColourNames[agenda::kPriorityCount] = {
    "Branca", "Azul", "Verde", "Amarela", "Vermelha", "Laranja", "Rosa", "Marrom", "Azul petróleo", "Preta"};

QCheckBox* box(const QString& objectName, const QString& caption, bool checked, QWidget* parent) {
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(objectName);
    b->setChecked(checked);
    return b;
}

}  // namespace

TFormPrint::TFormPrint(const agenda::RoruzaDocument& doc, platform::Platform services, QString versionText,
                       reports::TextPrinter& printer, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_services(services), m_version(std::move(versionText)), m_printer(printer) {
    setObjectName(QStringLiteral("FormPrint"));
    setWindowTitle(QStringLiteral("Indique o período a ser visualizado..."));
    setWindowIcon(resources::appIcon());

    PanelAgenda = buildAgendaPanel();
    PanelCatalogo = buildCatalogPanel();

    ButFiltrar = new QPushButton(QStringLiteral("&Efetua consulta"), this);
    ButFiltrar->setObjectName(QStringLiteral("ButFiltrar"));
    ButFiltrar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ButImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    ButImprimir->setObjectName(QStringLiteral("ButImprimir"));
    ButImprimir->setIcon(resources::commandIcon(QStringLiteral("Menu_Imprimir")));
    ButPDF = new QPushButton(QStringLiteral("Salvar &PDF..."), this);
    ButPDF->setObjectName(QStringLiteral("ButPDF"));
    ButPDF->setToolTip(QStringLiteral("Grava o relatório num arquivo PDF, como sairia na impressora"));
    ButPDF->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ButFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    ButFechar->setObjectName(QStringLiteral("ButFechar"));
    for (QPushButton* b : {ButFiltrar, ButImprimir, ButPDF, ButFechar}) b->setAutoDefault(false);
    ButFiltrar->setDefault(true);

    Animate = new QProgressBar(this);
    Animate->setObjectName(QStringLiteral("Animate"));
    Animate->setRange(0, 0);
    Animate->setTextVisible(false);
    Animate->setMaximumWidth(80);
    Animate->setAccessibleName(QStringLiteral("Consultando"));
    Animate->hide();

    MemoPrint = new QPlainTextEdit(this);
    MemoPrint->setObjectName(QStringLiteral("MemoPrint"));
    MemoPrint->setAccessibleName(QStringLiteral("Relatório"));
    MemoPrint->setAccessibleDescription(QStringLiteral("O texto que será impresso; pode ser editado antes"));
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    MemoPrint->setFont(courier);
    MemoPrint->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoPrint->setTabStopDistance(8 * QFontMetricsF(courier).horizontalAdvance(QLatin1Char(' ')));
    MemoPrint->setMinimumHeight(120);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButFiltrar);
    buttons->addWidget(Animate);
    buttons->addStretch(1);
    buttons->addWidget(ButImprimir);
    buttons->addWidget(ButPDF);
    buttons->addWidget(ButFechar);

    // The options scroll where the screen is too small for them (640x480): the buttons and
    // the report stay in view.
    auto* options = new QWidget;
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    optionsLayout->addWidget(PanelAgenda);
    optionsLayout->addWidget(PanelCatalogo);
    Options = new QScrollArea(this);
    Options->setObjectName(QStringLiteral("Options"));
    Options->setFrameShape(QFrame::NoFrame);
    Options->setWidgetResizable(true);
    Options->setWidget(options);
    Options->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Options);
    layout->addLayout(buttons);
    layout->addWidget(MemoPrint, 1);

    connect(ButFiltrar, &QPushButton::clicked, this, &TFormPrint::ButFiltrarClick);
    connect(ButImprimir, &QPushButton::clicked, this, &TFormPrint::ButImprimirClick);
    connect(ButPDF, &QPushButton::clicked, this, &TFormPrint::ButPDFClick);
    connect(ButFechar, &QPushButton::clicked, this, &QDialog::accept);

    // A job that fails in the print system after it was handed over says so as a refusal does.
    m_printer.jobFailed = [this] {
        m_services.messages->error(QStringLiteral("Não foi possível acessar a impressora padrão."));
    };

    setMode(Mode::Agenda);
    resize(760, 700);
}

TFormPrint::~TFormPrint() { m_printer.jobFailed = nullptr; }

void TFormPrint::fitToScreen() {
    QScreen* s = screen();
    if (s == nullptr) return;
    const QRect avail = s->availableGeometry();
    // Room for a window manager's frame, which is not known before the first showing.
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(8, 32);
    const QSize room = avail.size() - frame;
    // The options whole where the screen has the room, beside a report of some lines;
    // otherwise they scroll in what is left.
    const QMargins m = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    const int around = m.top() + m.bottom() + 2 * spacing + ButFiltrar->sizeHint().height() + MemoPrint->minimumHeight();
    const int optionsHeight = Options->widget()->sizeHint().height();
    Options->setMinimumHeight(std::min(optionsHeight, std::max(60, room.height() - around)));
    const QSize wanted = QSize(760, 700).expandedTo(minimumSizeHint());
    resize(wanted.boundedTo(room).expandedTo(minimumSizeHint().boundedTo(room)));
    QRect placed = frameGeometry();
    placed.moveCenter(avail.center());
    placed.moveLeft(std::max(avail.left(), placed.left()));
    placed.moveTop(std::max(avail.top(), placed.top()));
    move(placed.topLeft());
}

QWidget* TFormPrint::buildAgendaPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelAgenda"));

    DateRange = new widgets::TDateRangePicker(panel);
    DateRange->setObjectName(QStringLiteral("DateRange"));
    DateRange->setTodayPanelVisible(false);

    auto* lbAtividade = new QLabel(QStringLiteral("&Atividade:"), panel);
    Edit_Atividade = new QLineEdit(panel);
    Edit_Atividade->setObjectName(QStringLiteral("Edit_Atividade"));
    Edit_Atividade->setMaxLength(250);
    Edit_Atividade->setAccessibleName(QStringLiteral("Atividade:"));
    Edit_Atividade->setPlaceholderText(QStringLiteral("parte do texto procurado (vazio: todas)"));
    lbAtividade->setBuddy(Edit_Atividade);

    CBox_Ignorar = box(QStringLiteral("CBox_Ignorar"), QStringLiteral("I&gnorar maisc. e minusc."), true, panel);
    CBox_Ignorar->setAccessibleName(QStringLiteral("Ignorar maiúsculas e minúsculas"));

    auto* colours = new QGroupBox(QStringLiteral("Prioridade:"), panel);
    colours->setObjectName(QStringLiteral("GroupPrioridade"));
    auto* grid = new QGridLayout(colours);
    grid->setHorizontalSpacing(14);
    for (int i = 0; i < agenda::kPriorityCount; ++i) {
        CBox[static_cast<std::size_t>(i)] =
            box(QStringLiteral("CBox%1").arg(i + 1), QString(), true, colours);
        QCheckBox* b = CBox[static_cast<std::size_t>(i)];
        b->setIcon(resources::treeIcon(agenda::kFirstPriority + i));
        b->setAccessibleName(QStringLiteral("Prioridade ") + QString::fromUtf8(kColourNames[i]));
        b->setText(QString::fromUtf8(kColourNames[i]));
        b->setToolTip(QString::fromUtf8(kColourNames[i]));
        grid->addWidget(b, i / 5, i % 5);
    }

    auto* search = new QHBoxLayout;
    search->addWidget(lbAtividade);
    search->addWidget(Edit_Atividade, 1);
    search->addWidget(CBox_Ignorar);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DateRange);
    layout->addLayout(search);
    layout->addWidget(colours);
    return panel;
}

QGroupBox* TFormPrint::buildCatalogPanel() {
    auto* panel = new QGroupBox(QStringLiteral("Catálogo"), this);
    panel->setObjectName(QStringLiteral("PanelCatalogo"));
    CbJuridica = box(QStringLiteral("CbJuridica"), QStringLiteral("Pessoa &Jurídica"), false, panel);
    CbFisica = box(QStringLiteral("CbFisica"), QStringLiteral("Pessoa Físi&ca"), true, panel);
    CB1 = box(QStringLiteral("CB1"), QStringLiteral("&Dados de Identificação"), true, panel);
    CB2 = box(QStringLiteral("CB2"), QStringLiteral("Endereço P&rimário"), true, panel);
    CB3 = box(QStringLiteral("CB3"), QStringLiteral("Endereço &Secundário"), true, panel);
    CB4 = box(QStringLiteral("CB4"), QStringLiteral("&Observação"), true, panel);

    auto* kinds = new QVBoxLayout;
    kinds->addWidget(new QLabel(QStringLiteral("Incluir:"), panel));
    kinds->addWidget(CbFisica);
    kinds->addWidget(CbJuridica);
    kinds->addStretch(1);
    auto* sections = new QGridLayout;
    sections->addWidget(new QLabel(QStringLiteral("Mostrar:"), panel), 0, 0);
    sections->addWidget(CB1, 1, 0);
    sections->addWidget(CB2, 2, 0);
    sections->addWidget(CB3, 1, 1);
    sections->addWidget(CB4, 2, 1);
    auto* layout = new QHBoxLayout(panel);
    layout->addLayout(kinds);
    layout->addSpacing(30);
    layout->addLayout(sections, 1);
    return panel;
}

void TFormPrint::setMode(Mode mode) {
    m_mode = mode;
    PanelAgenda->setVisible(mode == Mode::Agenda);
    PanelCatalogo->setVisible(mode == Mode::Catalogo);
    ButFiltrar->setToolTip(mode == Mode::Agenda ? QStringLiteral("Monta o relatório das atividades do período")
                                                : QStringLiteral("Monta o relatório do catálogo"));
}

void TFormPrint::setLegendHints(const QStringList& labels) {
    for (int i = 0; i < agenda::kPriorityCount; ++i) {
        // A label of blanks ("VERDE= [0]" in a file) names nothing, like an empty one.
        const QString label = i < labels.size() ? labels[i].trimmed() : QString();
        const QString colour = QString::fromUtf8(kColourNames[i]);
        QCheckBox* b = CBox[static_cast<std::size_t>(i)];
        // The box reads the user's meaning of the colour where there is one.
        // A long label would widen the window; the hint keeps it whole.
        b->setText(label.isEmpty() ? colour : label.size() > 18 ? label.left(17) + QStringLiteral("…") : label);
        b->setToolTip(label.isEmpty() ? colour : colour + QStringLiteral(": ") + label);
        b->setAccessibleDescription(label);
    }
}

void TFormPrint::run() {
    if (execDialog) execDialog(*this);
    else exec();
}

void TFormPrint::showAgenda() {
    m_catalog = nullptr;
    setMode(Mode::Agenda);
    QStringList labels;
    for (const auto& e : m_doc.legend) labels << fromStd(e.Rotulo);
    setLegendHints(labels);
    run();
}

void TFormPrint::showCatalog(const catalog::CatalogDocument& catalog) {
    m_catalog = &catalog;
    setMode(Mode::Catalogo);
    run();
    m_catalog = nullptr;
}

void TFormPrint::ConfiguraImpressora(QWidget* parent) {
    if (!m_printer.setup(parent))
        m_services.messages->error(QStringLiteral("Não foi possível acessar a impressora padrão."));
}

void TFormPrint::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) fitToScreen();
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TFormPrint::FormShow() {
    const common::Moment today = m_services.clock->today();
    DateRange->setStartDate(today);
    DateRange->setFinalDate(today + 7);
    Edit_Atividade->clear();
    for (QCheckBox* b : CBox) b->setChecked(true);
    MemoPrint->clear();
    if (m_mode == Mode::Agenda) DateRange->calendarInicio()->setFocus();
    else CbFisica->setFocus();
}

reports::ActivityReportOptions TFormPrint::agendaOptions() const {
    reports::ActivityReportOptions o;
    o.startDay = DateRange->startDate();
    o.finalDay = DateRange->finalDate();
    o.searchText = Edit_Atividade->text().toStdString();
    for (std::size_t i = 0; i < CBox.size(); ++i) o.colours[i] = CBox[i]->isChecked();
    o.ignoreCase = CBox_Ignorar->isChecked();
    return o;
}

reports::CatalogReportOptions TFormPrint::catalogOptions() const {
    reports::CatalogReportOptions o;
    o.juridica = CbJuridica->isChecked();
    o.fisica = CbFisica->isChecked();
    o.identificacao = CB1->isChecked();
    o.enderecoPrimario = CB2->isChecked();
    o.enderecoSecundario = CB3->isChecked();
    o.observacao = CB4->isChecked();
    return o;
}

void TFormPrint::ButFiltrarClick() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Animate->show();
    MemoPrint->hide();
    MemoPrint->clear();
    std::vector<std::string> lines;
    if (m_mode == Mode::Catalogo) {
        if (m_catalog != nullptr) lines = reports::FiltraDadosCadastro(*m_catalog, catalogOptions());
    } else {
        lines = reports::FiltraDadosAgenda(m_doc, agendaOptions(), m_version.toStdString(),
                                           m_services.clock->today());
    }
    std::string text;
    std::size_t size = 0;
    for (const std::string& l : lines) size += l.size() + 1;
    text.reserve(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != 0) text += '\n';
        text += lines[i];
    }
    MemoPrint->setPlainText(fromStd(text));
    MemoPrint->show();
    Animate->hide();
    QGuiApplication::restoreOverrideCursor();
}

QStringList TFormPrint::reportLines() const {
    const QString text = MemoPrint->toPlainText();
    if (text.isEmpty()) return {};
    return text.split(QLatin1Char('\n'));
}

void TFormPrint::ButImprimirClick() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = m_printer.printLines(reportLines());
    QGuiApplication::restoreOverrideCursor();
    if (!ok) m_services.messages->error(QStringLiteral("Não foi possível acessar a impressora padrão."));
}

void TFormPrint::ButPDFClick() {
    QString path = m_services.files->saveFile(QStringLiteral("Salvar relatório em PDF"), QDir::homePath(),
                                              QStringLiteral("Documento PDF (*.pdf);;Todos os arquivos (*)"),
                                              QStringLiteral("pdf"));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = m_printer.savePdf(reportLines(), path);
    QGuiApplication::restoreOverrideCursor();
    if (!ok) m_services.messages->error(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
}
