#include "TFormAviso.h"

#include "agenda/core/RoruzaSettings.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <QEvent>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include "widgets/ScreenFit.h"

namespace scheduling {

const QString TFormAviso::kDescription = QStringLiteral(
    "    Estas são as próximas atividades agendadas. Obs: Este aviso está sendo dado em função da "
    "sua configuração para aviso de atividades agendadas.");
const QString TFormAviso::kInitialCaption = QStringLiteral("Fechar automaticamente em XX seg");
const QString TFormAviso::kPausedCaption = QStringLiteral("Continua contagem... ");

namespace {
constexpr int kTickMs = 1000;
}

TFormAviso::TFormAviso(platform::Clock& clock, QWidget* parent)
    : QDialog(parent), m_clock(clock), m_model(new ReminderListModel(this)) {
    setObjectName(QStringLiteral("FormAviso"));
    new widgets::ScreenFit(this);   // opens whole on a small screen
    setWindowTitle(QStringLiteral("AVISO"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);

    LbDescricao = new QLabel(kDescription, this);
    LbDescricao->setObjectName(QStringLiteral("LbDescricao"));
    LbDescricao->setTextFormat(Qt::PlainText);
    LbDescricao->setWordWrap(true);

    ListView = new QTreeView(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setAccessibleName(QStringLiteral("Próximas atividades agendadas"));
    ListView->setAccessibleDescription(kDescription.trimmed());
    ListView->setModel(m_model);
    ListView->setRootIsDecorated(false);
    ListView->setItemsExpandable(false);
    ListView->setUniformRowHeights(true);  // keeps a 25,000-row list cheap to lay out
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setIconSize(QSize(16, 16));
    ListView->setAllColumnsShowFocus(true);
    ListView->setTextElideMode(Qt::ElideRight);
    QHeaderView* header = ListView->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListView->viewport()->installEventFilter(this);

    ButPause = new QPushButton(kInitialCaption, this);
    ButPause->setObjectName(QStringLiteral("ButPause"));
    ButPause->setAutoDefault(false);

    TimerClose = new QTimer(this);
    TimerClose->setObjectName(QStringLiteral("TimerClose"));
    TimerClose->setInterval(kTickMs);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LbDescricao);
    layout->addWidget(ListView, 1);
    layout->addWidget(ButPause);

    connect(TimerClose, &QTimer::timeout, this, &TFormAviso::TimerCloseTimer);
    connect(ButPause, &QPushButton::clicked, this, &TFormAviso::ButPauseClick);

    applyColumnWidths();
    resize(width(), 340);
}

double TFormAviso::columnScale() const {
    // The widths were laid out for a small desktop font. A wider font stretches every column
    // by one factor, keeping their proportions, just enough that the titles and a full date
    // with time are not clipped.
    const QFontMetrics fm(ListView->font());
    const int cellPadding = 2 * (ListView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 2;
    const QHeaderView* header = ListView->header();
    double scale = 1.0;
    for (int c = 0; c < ReminderListModel::ColumnCount; ++c) {
        int need = header->sectionSizeHint(c);
        if (c == ReminderListModel::ColDataHora)
            need = std::max(need, fm.horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + cellPadding);
        const int given = ReminderListModel::kColumnWidths[static_cast<std::size_t>(c)];
        scale = std::max(scale, static_cast<double>(need) / given);
    }
    return scale;
}

void TFormAviso::applyColumnWidths() {
    const double scale = columnScale();
    int listWidth = 0;
    for (int c = 0; c < ReminderListModel::ColumnCount; ++c) {
        const int given = ReminderListModel::kColumnWidths[static_cast<std::size_t>(c)];
        const int width = static_cast<int>(std::ceil(given * scale));
        ListView->header()->resizeSection(c, width);
        if (c == ReminderListModel::ColAtividade) m_atividadeWidth = width;
        listWidth += width;
    }
    // Room for every column and the scroll bar, so the window opens with nothing cut off.
    listWidth += ListView->verticalScrollBar()->sizeHint().width() + 2 * ListView->frameWidth();
    const QMargins m = layout()->contentsMargins();
    resize(listWidth + m.left() + m.right(), height());
}

void TFormAviso::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange) applyColumnWidths();
}

bool TFormAviso::counting() const { return TimerClose->isActive(); }

bool TFormAviso::AtualizaLista(const agenda::RoruzaDocument& doc) {
    ReminderCheck check = scheduling::dueReminders(doc, m_clock.now());
    const bool due = check.due();
    m_model->setRows(std::move(check.rows));
    return due;
}

void TFormAviso::fitActivityTexts() {
    // The texts are what the user reads: the window grows (up to most of the screen) until the
    // longest one is whole. A huge list is measured on its first rows only.
    constexpr std::size_t kMeasuredRows = 2000;
    const QFontMetrics fm(ListView->font());
    const int cellPadding = 2 * (ListView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 8;
    int widest = 0;
    const auto& rows = m_model->rows();
    for (std::size_t i = 0; i < rows.size() && i < kMeasuredRows; ++i)
        widest = std::max(widest, fm.horizontalAdvance(QString::fromStdString(rows[i].Texto)));
    QHeaderView* header = ListView->header();
    const int current = header->sectionSize(ReminderListModel::ColAtividade);
    const int wanted = std::max(m_atividadeWidth, widest + cellPadding);
    if (wanted <= current) return;
    const QScreen* s = screen() ? screen() : QApplication::primaryScreen();
    const int room = s ? s->availableGeometry().width() * 9 / 10 - frameGeometry().width() + width() : wanted;
    const int grow = std::min(wanted - current, std::max(0, room - width()));
    if (grow > 0) resize(width() + grow, height());
}

void TFormAviso::stretchAtividade() {
    // The "Atividade" column takes whatever width the other columns leave.
    QHeaderView* header = ListView->header();
    int others = 0;
    for (int c = 0; c < ReminderListModel::ColumnCount; ++c)
        if (c != ReminderListModel::ColAtividade) others += header->sectionSize(c);
    const int available = ListView->viewport()->width() - others;
    header->resizeSection(ReminderListModel::ColAtividade, std::max(m_atividadeWidth, available));
}

void TFormAviso::showAviso() {
    if (!isVisible()) {
        fitActivityTexts();
        centreOnScreen();
    }
    show();
    raise();
    activateWindow();
}

void TFormAviso::centreOnScreen() {
    const QScreen* s = screen() ? screen() : QApplication::primaryScreen();
    if (!s) return;
    QRect frame = frameGeometry();
    frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
}

void TFormAviso::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show is the desktop restoring the window, not a new announcement.
    if (event->spontaneous()) return;
    if (m_settingsFile) {
        agenda::Settings settings;
        agenda::readAllSettings(*m_settingsFile, settings);
        m_tempoAviso = settings.agenda.tempoAviso;
    }
    m_countdown = m_tempoAviso;
    ButPause->setText(kInitialCaption);
    TimerClose->start();
}

void TFormAviso::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) TimerClose->stop();
    QDialog::hideEvent(event);
}

void TFormAviso::TimerCloseTimer() {
    --m_countdown;
    ButPause->setText(QStringLiteral("Fechar automaticamente em %1 seg").arg(m_countdown));
    if (m_countdown <= 0) close();
}

void TFormAviso::ButPauseClick() {
    if (TimerClose->isActive())
        TimerClose->stop();
    else
        TimerClose->start();
    ButPause->setText(kPausedCaption);
}

void TFormAviso::ListViewDblClick() {
    TimerClose->stop();
    hide();
    emit openAgendaRequested();
}

bool TFormAviso::eventFilter(QObject* watched, QEvent* event) {
    // Anywhere on the list, not only on a row: the user wants the agenda, not an item.
    if (watched == ListView->viewport() && event->type() == QEvent::Resize) stretchAtividade();
    if (watched == ListView->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        ListViewDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace scheduling
