#include "reports/ui/TFormViewAll.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include "resources/Icons.h"
#include "widgets/TSortGrid.h"
#include "widgets/ScreenFit.h"

namespace {

const QStringList kHeadings = {QString(), QStringLiteral("     Data"), QStringLiteral("     Hora"),
                               QStringLiteral("     Legenda"), QStringLiteral("     Atividade")};
const std::vector<int> kWidths = {35, 64, 55, 111, 462};

}  // namespace

TFormViewAll::TFormViewAll(agenda::RoruzaDocument& doc, platform::Platform services, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_services(services) {
    setObjectName(QStringLiteral("FormViewAll"));
    new widgets::ScreenFit(this);   // opens whole on a small screen
    setWindowTitle(QStringLiteral("Visualizar atividades cadastradas"));
    setWindowIcon(resources::appIcon());

    StrGridActivies = new widgets::TSortGrid(this);
    StrGridActivies->setObjectName(QStringLiteral("StrGridActivies"));
    StrGridActivies->setAccessibleName(QStringLiteral("Atividades cadastradas"));
    StrGridActivies->setAccessibleDescription(
        QStringLiteral("Clique no título de uma coluna, ou Ctrl com o número da coluna, para ordenar; "
                       "Delete apaga as atividades selecionadas."));
    StrGridActivies->setHeadings(kHeadings);
    // The widths are the grid's own, widened only where this desktop's font needs more room
    // for a whole position, date or time.
    std::vector<int> widths = kWidths;
    const QFontMetrics fm(StrGridActivies->font());
    widths[0] = std::max(widths[0], fm.horizontalAdvance(QStringLiteral("00000")) + 10);
    widths[1] = std::max(widths[1], fm.horizontalAdvance(QStringLiteral("00/00/0000")) + 10);
    widths[2] = std::max(widths[2], fm.horizontalAdvance(QStringLiteral("00:00:00")) + 10);
    StrGridActivies->setColumnWidths(widths);

    LbTotal = new QLabel(this);
    LbTotal->setObjectName(QStringLiteral("LbTotal"));
    auto* hint = new QLabel(QStringLiteral("Clique no título de uma coluna (ou Ctrl+1 a Ctrl+5) para ordenar. "
                                           "Delete apaga as linhas selecionadas."), this);
    hint->setObjectName(QStringLiteral("LbDica"));
    hint->setWordWrap(true);
    ButFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    ButFechar->setObjectName(QStringLiteral("ButFechar"));
    ButFechar->setAutoDefault(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LbTotal);
    bottom->addSpacing(12);
    bottom->addWidget(hint, 1);
    bottom->addWidget(ButFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StrGridActivies, 1);
    layout->addLayout(bottom);

    setMinimumSize(420, 260);
    resize(780, 520);

    connect(StrGridActivies, &widgets::TSortGrid::headingClicked, this, &TFormViewAll::StrGridActiviesHeadingClick);
    connect(StrGridActivies, &widgets::TSortGrid::deleteRequested, this, &TFormViewAll::StrGridActiviesDelete);
    connect(ButFechar, &QPushButton::clicked, this, &QDialog::accept);
}

bool TFormViewAll::Abre() {
    if (m_doc.count() == 0) {
        m_services.messages->warning(QStringLiteral("Não há agenda carregada no momento."));
        return false;
    }
    std::array<std::string, agenda::kPriorityCount> labels;
    for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = m_doc.legend[i].Rotulo;
    Prioridades(labels);
    if (execDialog) execDialog(*this);
    else exec();
    return true;
}

void TFormViewAll::Prioridades(const std::array<std::string, agenda::kPriorityCount>& labels) {
    agenda::Legend legend;
    for (std::size_t i = 0; i < labels.size(); ++i) legend[i].Rotulo = labels[i];
    m_labels = reports::Prioridades(legend);
}

void TFormViewAll::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) MostraAtividades();
}

void TFormViewAll::MostraAtividades() {
    StrGridActivies->setUpdatesEnabled(false);
    StrGridActivies->setRows(reports::activityRows(m_doc, m_labels));
    StrGridActivies->setUpdatesEnabled(true);
    // A new filling is in list order; the arrow tells which order the next click reverses.
    StrGridActivies->showSortIndicator(m_sortColumn, m_descending);
    const int n = StrGridActivies->dataRowCount();
    // A new filling starts at the top, whatever the view showed before (a deletion near the
    // end left it there): the cursor's row comes into view below the first row.
    StrGridActivies->scrollToTop();
    StrGridActivies->horizontalScrollBar()->setValue(0);
    if (n > 0) StrGridActivies->setCursor(n >= 2 ? 1 : 0, 1);
    LbTotal->setText(n == 1 ? QStringLiteral("1 atividade") : QStringLiteral("%1 atividades").arg(n));
}

void TFormViewAll::StrGridActiviesHeadingClick(int column) {
    // The direction flips on every sort, whichever column: the first is descending.
    m_descending = !m_descending;
    m_sortColumn = column;
    StrGridActivies->SortByColumn(column, m_descending);
}

void TFormViewAll::StrGridActiviesDelete() {
    if (StrGridActivies->dataRowCount() == 0) return;
    if (!m_services.messages->askYesNo(QStringLiteral("Confirma a deleção das atividades selecionadas ?")))
        return;
    const auto [first, last] = StrGridActivies->selectedRange();
    if (first < 0) return;
    std::vector<std::size_t> positions;
    const auto& grid = StrGridActivies->grid();
    for (int row = first; row <= last; ++row) {
        const std::string& cell = grid.cell(row, 0);
        try {
            positions.push_back(static_cast<std::size_t>(std::stoul(cell)));
        } catch (const std::exception&) {
            // A row without a position names no activity.
        }
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    reports::removePositions(m_doc, positions);
    MostraAtividades();
    QGuiApplication::restoreOverrideCursor();
    if (modificado) modificado(true);
}
