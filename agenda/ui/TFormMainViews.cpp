// The agenda window's views: day tree, calendar panel, date bar, legend and tree mode.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <set>

#include "agenda/ui/TFormAgendaAtiv.h"
#include "agenda/ui/TFormMain.h"
#include "agenda/ui/TLegendPanel.h"
#include "common/DateText.h"
#include "moon/ui/TMoon.h"
#include "resources/Icons.h"
#include "widgets/TKorCalendar.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// What an activity node shows: the text, or only what lies between "{" and a later "}".
QString activityLabel(const std::string& texto) {
    const auto open = texto.find('{');
    if (open != std::string::npos) {
        const auto close = texto.find('}', open + 1);
        if (close != std::string::npos) return q(texto.substr(open + 1, close - open - 1));
    }
    return q(texto);
}

}  // namespace

common::Moment TFormMain::selectedDate() const {
    return common::encodeDate(CalendarAtual->year(), CalendarAtual->month(), CalendarAtual->day())
        .value_or(0);
}

bool TFormMain::onSelectedDate(const agenda::Activity& a) const {
    const auto d = common::decodeDate(a.DataHora);
    return d.year == CalendarAtual->year() && d.month == CalendarAtual->month() &&
           d.day == CalendarAtual->day();
}

int TFormMain::nodeKind(const QTreeWidgetItem* item) {
    return item ? item->data(0, KindRole).toInt() : -1;
}

int TFormMain::nodePosition(const QTreeWidgetItem* item) {
    return item ? item->data(0, PositionRole).toInt() : -1;
}

QTreeWidgetItem* TFormMain::selectedNode() const {
    const auto items = TreeView->selectedItems();
    return items.isEmpty() ? nullptr : items.front();
}

void TFormMain::AtualizaArvore() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->clear();
    m_dragSource = -1;

    auto* day = new QTreeWidgetItem(TreeView);
    day->setText(0, "Dia " + QString::number(CalendarAtual->day()));
    day->setIcon(0, resources::treeIcon(0));
    day->setData(0, KindRole, DayNode);
    day->setData(0, PositionRole, -1);
    day->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);

    const int distance = common::daysBetweenDates(selectedDate(), m_services.clock->today());
    const int timeIcon = distance < 0 ? 1 : distance == 0 ? 2 : 3;
    QTreeWidgetItem* timeNode = nullptr;
    for (std::size_t i = 0; i < m_doc.activities.size(); ++i) {
        const agenda::Activity& a = m_doc.activities[i];
        if (!onSelectedDate(a)) continue;
        const QString time = q(common::timeText(a.DataHora));
        if (!timeNode || timeNode->text(0) != time) {
            timeNode = new QTreeWidgetItem(day);
            timeNode->setText(0, time);
            timeNode->setIcon(0, resources::treeIcon(timeIcon));
            timeNode->setData(0, KindRole, TimeNode);
            timeNode->setData(0, PositionRole, static_cast<int>(i));
            timeNode->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable |
                               Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        }
        auto* node = new QTreeWidgetItem(timeNode);
        node->setText(0, activityLabel(a.Texto));
        node->setIcon(0, resources::treeIcon(a.Prioridade));
        node->setData(0, KindRole, ActivityNode);
        node->setData(0, PositionRole, static_cast<int>(i));
        node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable |
                       Qt::ItemIsDragEnabled);
    }
    if (Menu_SempreExpandida->isChecked())
        TreeView->expandAll();
    else
        day->setExpanded(true);
    TreeView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    LbTotal->setText(QString::fromUtf8("Total de atividades agendadas: ") + QString::number(m_doc.count()));
    LbTotal->setAccessibleName(LbTotal->text());
    QGuiApplication::restoreOverrideCursor();
}

void TFormMain::AtualizaCalendar() {
    const int year = CalendarAtual->year();
    const int month = CalendarAtual->month();
    QString text = " ";
    std::set<int> days;
    for (const agenda::Activity& a : m_doc.activities) {
        const auto d = common::decodeDate(a.DataHora);
        if (d.year != year || d.month != month || !days.insert(d.day).second) continue;
        text += QString::number(d.day) + " ";
    }
    m_markText = text;
    m_markedMonth = std::make_pair(year, month);
    CalendarAtual->setListaAzul(text);
    CalendarAtual->update();
}

void TFormMain::AtualizaCombo() {
    const QSignalBlocker block(ComboBox);
    const QString typed = ComboBox->currentText();
    ComboBox->clear();
    ComboBox->setEditText(typed);
    if (m_doc.activities.empty()) return;
    const int n = SpinEdit->value();
    if (n == 0) return;
    const common::Moment today = m_services.clock->today();
    const int wanted = n < 0 ? -n : n;
    QString lastAdded;
    int added = 0;
    const auto take = [&](const agenda::Activity& a) {
        const QString date = q(common::dateText(a.DataHora));
        if (date == lastAdded) return;
        ComboBox->addItem(date);
        lastAdded = date;
        ++added;
    };
    if (n < 0) {
        for (auto it = m_doc.activities.rbegin(); it != m_doc.activities.rend() && added < wanted; ++it)
            if (it->DataHora < today) take(*it);
    } else {
        for (auto it = m_doc.activities.begin(); it != m_doc.activities.end() && added < wanted; ++it)
            if (it->DataHora > today) take(*it);
    }
    ComboBox->setEditText(typed);
}

QString TFormMain::KorDescMes(int month) {
    static const char* const names[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                        "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
    if (month < 1 || month > 12) return QString();
    return QString::fromLatin1(names[month - 1]);
}

void TFormMain::AtualizaLabelsDIAMESANO() {
    const QString day = QString::number(CalendarAtual->day());
    const QString month = KorDescMes(CalendarAtual->month());
    const QString year = QString::number(CalendarAtual->year());
    LbDia->setText(day);
    LbDiaSombra->setText(day);
    LbMes->setText(month);
    LbMesSombra->setText(month);
    LbAno->setText(year);
    LbAnoSombra->setText(year);
    LbMesPrev->setText(KorDescMes(CalendarPrev->month()));
    LbAnoPrev->setText(QString::number(CalendarPrev->year()));
    LbMesNext->setText(KorDescMes(CalendarNext->month()));
    LbAnoNext->setText(QString::number(CalendarNext->year()));
}

void TFormMain::loadPicture(QLabel* target, const char* fileName) {
    const std::filesystem::path file = m_libraryDir / fileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    QPixmap picture;
    if (picture.load(QString::fromStdString(file.string()))) target->setPixmap(picture);
}

void TFormMain::CarregaFotosdoCalendario() {
    static const char* const files[] = {
        "cal_janeiro.bmp", "cal_fevereiro.bmp", "cal_marco.bmp",    "cal_abril.bmp",
        "cal_maio.bmp",    "cal_junho.bmp",     "cal_julho.bmp",    "cal_agosto.bmp",
        "cal_setembro.bmp", "cal_outubro.bmp",  "cal_novembro.bmp", "cal_dezembro.bmp"};
    const int month = CalendarAtual->month();
    if (month >= 1 && month <= 12) loadPicture(ImgFoto, files[month - 1]);
}

namespace {

void neighbourMonths(int year, int month, int& prevYear, int& prevMonth, int& nextYear, int& nextMonth) {
    prevYear = month == 1 ? year - 1 : year;
    prevMonth = month == 1 ? 12 : month - 1;
    nextYear = month == 12 ? year + 1 : year;
    nextMonth = month == 12 ? 1 : month + 1;
}

}  // namespace

void TFormMain::CalendarSetaData(common::Moment date) {
    const auto d = common::decodeDate(date);
    CalendarAtual->setDate(d.year, d.month, d.day);
    int py, pm, ny, nm;
    neighbourMonths(d.year, d.month, py, pm, ny, nm);
    CalendarPrev->setDate(py, pm, d.day);
    CalendarNext->setDate(ny, nm, d.day);
    AtualizaLabelsDIAMESANO();
    PanelDataAtual->setText(QString::fromUtf8("     Data Atual: ") + q(common::dateText(m_services.clock->today())));
}

void TFormMain::CalendarAtualChange() {
    const common::Moment selected = selectedDate();
    {
        const QSignalBlocker block(ComboBox);
        ComboBox->setEditText(q(common::dateText(selected)));
    }
    const int d = common::daysBetweenDates(selected, m_services.clock->today());
    AtualizaLabelsDIAMESANO();
    KorMoon->SetDate(selected);
    LbMensagem->setText(QString::fromUtf8(d < 0 ? "Passaram-se ..." : d == 0 ? "É hoje !!!" : "Faltam ..."));
    const int distance = d < 0 ? -d : d;
    LbAnos->setText("~ " + QString::number(distance / 365) + " anos");
    LbDias->setText("~ " + QString::number(distance % 365) + " dias");
    // The marks name day numbers only; a grid that moved to another month must not keep the
    // marks of the month it left.
    if (m_markedMonth != std::make_pair(CalendarAtual->year(), CalendarAtual->month()))
        AtualizaCalendar();
    AtualizaArvore();
}

void TFormMain::stepMonth(int delta) {
    int year = CalendarAtual->year();
    int month = CalendarAtual->month() + delta;
    if (month > 12) { month = 1; ++year; }
    if (month < 1) { month = 12; --year; }
    const int day = CalendarAtual->day();
    // The grid clamps a day the new month lacks (31 -> 28 or 29 in February).
    CalendarAtual->setDate(year, month, day);
    int py, pm, ny, nm;
    neighbourMonths(CalendarAtual->year(), CalendarAtual->month(), py, pm, ny, nm);
    CalendarPrev->setDate(py, pm, CalendarAtual->day());
    CalendarNext->setDate(ny, nm, CalendarAtual->day());
    AtualizaLabelsDIAMESANO();
    CarregaFotosdoCalendario();
    AtualizaCalendar();
}

void TFormMain::stepYear(int delta) {
    CalendarAtual->setDate(CalendarAtual->year() + delta, CalendarAtual->month(), CalendarAtual->day());
    stepMonth(0);
}

void TFormMain::ImgButMesMouseDown(int y) { stepMonth(y < ImgButMes->height() / 2 ? 1 : -1); }

void TFormMain::ImgButAnoMouseDown(int y) { stepYear(y < ImgButAno->height() / 2 ? 1 : -1); }

void TFormMain::ComboBoxChange(const QString& text) {
    if (const auto date = common::parseDate(text.toStdString())) CalendarSetaData(*date);
    AtualizaCalendar();
}

void TFormMain::SpinEditChange() { AtualizaCombo(); }

void TFormMain::PanelDataAtualClick() {
    CalendarSetaData(m_services.clock->today());
    AtualizaCalendar();
}

void TFormMain::Menu_IrDataAtualClick() { CalendarSetaData(m_services.clock->today()); }

void TFormMain::Menu_SempreExpandidaClick() {
    Menu_SempreExpandida->setChecked(true);
    Menu_SempreFechada->setChecked(false);
    TreeView->expandAll();
    SalvaIni();
}

void TFormMain::Menu_SempreFechadaClick() {
    Menu_SempreFechada->setChecked(true);
    Menu_SempreExpandida->setChecked(false);
    TreeView->collapseAll();
    if (QTreeWidgetItem* day = TreeView->topLevelItem(0)) day->setExpanded(true);
    SalvaIni();
}

void TFormMain::Menu_TrocarFonteClick() {
    const auto chosen = m_services.fonts->chooseFont(m_treeFont, QString::fromUtf8("Trocar Fonte"));
    if (!chosen) return;
    m_treeFont = *chosen;
    TreeView->setFont(m_treeFont);
    SalvaIni();
}

void TFormMain::Menu_LegendadePrioridadesClick() {
    if (m_legend->isVisible()) {
        m_legend->hide();
    } else {
        m_legend->loadFromLegend();
        m_legend->show();
        m_legend->raise();
    }
    Menu_LegendadePrioridades->setChecked(m_legend->isVisible());
}

QStringList TFormMain::legendLabels() const {
    QStringList out;
    for (const auto& entry : m_doc.legend) out << q(entry.Rotulo);
    return out;
}

void TFormMain::pushLegendHints() {
    const QStringList labels = legendLabels();
    m_formAtiv->setLegendHints(labels);
    emit legendLabelsChanged(labels);
}
