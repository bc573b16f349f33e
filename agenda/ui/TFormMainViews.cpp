// The agenda window's views: day tree, calendar panel, date bar, legend and tree mode.
#include <QAction>
#include <cstdlib>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

#include "agenda/core/RoruzaViews.h"
#include "agenda/ui/TFormAgendaAtiv.h"
#include "agenda/ui/TFormMain.h"
#include "widgets/UiText.h"
#include "agenda/ui/TLegendPanel.h"
#include "common/DateText.h"
#include "moon/ui/TMoon.h"
#include "resources/Icons.h"
#include "widgets/TKorCalendar.h"


common::Moment TFormMain::selectedDate() const {
    return common::encodeDate(CalendarAtual->year(), CalendarAtual->month(), CalendarAtual->day())
        .value_or(0);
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

    const common::Moment selected = selectedDate();
    const int timeIcon = agenda::timeNodeIcon(selected, m_services.clock->today());
    for (const agenda::TimeGroup& group : agenda::dayGroups(m_doc, selected)) {
        auto* timeNode = new QTreeWidgetItem(day);
        timeNode->setText(0, toQString(group.label));
        timeNode->setIcon(0, resources::treeIcon(timeIcon));
        timeNode->setData(0, KindRole, TimeNode);
        timeNode->setData(0, PositionRole, static_cast<int>(group.first()));
        timeNode->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable |
                           Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        for (const std::size_t i : group.positions) {
            const agenda::Activity& a = m_doc.activities[i];
            auto* node = new QTreeWidgetItem(timeNode);
            node->setText(0, toQString(agenda::activityLabel(a.Texto)));
            node->setIcon(0, resources::treeIcon(a.Prioridade));
            node->setData(0, KindRole, ActivityNode);
            node->setData(0, PositionRole, static_cast<int>(i));
            node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable |
                           Qt::ItemIsDragEnabled);
        }
    }
    if (Menu_SempreExpandida->isChecked())
        TreeView->expandAll();
    else
        day->setExpanded(true);
    TreeView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    atualizaStatus();
    QGuiApplication::restoreOverrideCursor();
}

void TFormMain::AtualizaCalendar() {
    const agenda::YearMonth shown{CalendarAtual->year(), CalendarAtual->month()};
    m_markText = toQString(agenda::markText(m_doc, shown));
    m_markedMonth = std::make_pair(shown.year, shown.month);
    CalendarAtual->setListaAzul(m_markText);
    CalendarAtual->update();
}

void TFormMain::AtualizaCombo() {
    const QSignalBlocker block(ComboBox);
    const QString typed = ComboBox->currentText();
    ComboBox->clear();
    for (const common::Moment date : agenda::dateList(m_doc, m_services.clock->today(), SpinEdit->value()))
        ComboBox->addItem(toQString(common::dateText(date)));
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

QPixmap TFormMain::libraryPicture(const char* fileName) const {
    const std::filesystem::path file = m_libraryDir / fileName;
    std::error_code ec;
    QPixmap picture;
    if (std::filesystem::exists(file, ec)) picture.load(QString::fromStdString(file.string()));
    return picture;
}

void TFormMain::loadPicture(QLabel* target, const char* fileName) {
    if (const QPixmap picture = libraryPicture(fileName); !picture.isNull()) target->setPixmap(picture);
}

void TFormMain::CarregaFotosdoCalendario() {
    static const char* const files[] = {
        "cal_janeiro.bmp", "cal_fevereiro.bmp", "cal_marco.bmp",    "cal_abril.bmp",
        "cal_maio.bmp",    "cal_junho.bmp",     "cal_julho.bmp",    "cal_agosto.bmp",
        "cal_setembro.bmp", "cal_outubro.bmp",  "cal_novembro.bmp", "cal_dezembro.bmp"};
    const int month = CalendarAtual->month();
    if (month >= 1 && month <= 12) loadPicture(ImgFoto, files[month - 1]);
}

void TFormMain::mostraMes() {
    const agenda::YearMonth shown{CalendarAtual->year(), CalendarAtual->month()};
    const agenda::YearMonth prev = agenda::addMonths(shown, -1);
    const agenda::YearMonth next = agenda::addMonths(shown, 1);
    const int day = CalendarAtual->day();
    CalendarPrev->setDate(prev.year, prev.month, day);
    CalendarNext->setDate(next.year, next.month, day);
    AtualizaLabelsDIAMESANO();
    if (m_pictureMonth != std::make_pair(shown.year, shown.month)) {
        m_pictureMonth = std::make_pair(shown.year, shown.month);
        CarregaFotosdoCalendario();
    }
    // The marks name day numbers only; a grid that moved to another month must not keep the
    // marks of the month it left.
    if (m_markedMonth != std::make_pair(shown.year, shown.month)) AtualizaCalendar();
}

void TFormMain::CalendarSetaData(common::Moment date) {
    const auto d = common::decodeDate(date);
    // A new date reaches CalendarAtualChange through the grid's signal; the same date changes
    // nothing there, but the neighbours and labels are set all the same.
    CalendarAtual->setDate(d.year, d.month, d.day);
    mostraMes();
    PanelDataAtual->setText(QString::fromUtf8("     Data Atual: ") +
                            toQString(common::dateText(m_services.clock->today())));
}

void TFormMain::CalendarAtualChange() {
    const common::Moment selected = selectedDate();
    {
        const QSignalBlocker block(ComboBox);
        ComboBox->setEditText(toQString(common::dateText(selected)));
    }
    mostraMes();
    const int d = common::daysBetweenDates(selected, m_services.clock->today());
    KorMoon->SetDate(selected);
    LbMensagem->setText(QString::fromUtf8(d < 0 ? "Passaram-se ..." : d == 0 ? "É hoje !!!" : "Faltam ..."));
    const int distance = d < 0 ? -d : d;
    LbAnos->setText("~ " + QString::number(distance / 365) + " anos");
    LbDias->setText("~ " + QString::number(distance % 365) + " dias");
    AtualizaArvore();
}

void TFormMain::stepMonth(int delta) {
    const agenda::YearMonth to = agenda::addMonths({CalendarAtual->year(), CalendarAtual->month()}, delta);
    // The grid clamps a day the new month lacks (31 -> 28 or 29 in February).
    CalendarAtual->setDate(to.year, to.month, CalendarAtual->day());
}

void TFormMain::stepYear(int delta) { stepMonth(12 * delta); }

void TFormMain::ImgButMesMouseDown(int y) { stepMonth(y < ImgButMes->height() / 2 ? 1 : -1); }

void TFormMain::ImgButAnoMouseDown(int y) { stepYear(y < ImgButAno->height() / 2 ? 1 : -1); }

void TFormMain::ComboBoxChange(const QString& text) {
    if (const auto date = common::parseDate(text.trimmed().toStdString())) CalendarSetaData(*date);
    AtualizaCalendar();
}

void TFormMain::SpinEditChange() { AtualizaCombo(); }

void TFormMain::PanelDataAtualClick() {
    CalendarSetaData(m_services.clock->today());
    AtualizaCalendar();
}

void TFormMain::Menu_IrDataAtualClick() { CalendarSetaData(m_services.clock->today()); }

void TFormMain::Menu_SempreExpandidaClick() { aplicaModoArvore(true); }

void TFormMain::Menu_SempreFechadaClick() { aplicaModoArvore(false); }

void TFormMain::aplicaModoArvore(bool expandida) {
    m_applyingTreeMode = true;
    Menu_SempreExpandida->setChecked(expandida);
    Menu_SempreFechada->setChecked(!expandida);
    m_applyingTreeMode = false;
    if (expandida) {
        TreeView->expandAll();
    } else {
        TreeView->collapseAll();
        if (QTreeWidgetItem* day = TreeView->topLevelItem(0)) day->setExpanded(true);
    }
    SalvaIni();
}

void TFormMain::treeModeToggled(bool expandida, bool on) {
    if (m_applyingTreeMode) return;
    QAction* self = expandida ? Menu_SempreExpandida : Menu_SempreFechada;
    QAction* other = expandida ? Menu_SempreFechada : Menu_SempreExpandida;
    if (!on) {
        // Unticking the ticked one leaves neither: it stays ticked, as a click on it would.
        if (!other->isChecked()) {
            m_applyingTreeMode = true;
            self->setChecked(true);
            m_applyingTreeMode = false;
        }
        return;
    }
    aplicaModoArvore(expandida);
    // A menu or toolbar click toggles and then triggers; the trigger that follows at once
    // must not apply the mode a second time.
    m_treeModeJustToggled = true;
    QTimer::singleShot(0, this, [this] { m_treeModeJustToggled = false; });
}

void TFormMain::treeModeTriggered(bool expandida) {
    if (m_treeModeJustToggled) {
        m_treeModeJustToggled = false;
        return;
    }
    if (expandida)
        Menu_SempreExpandidaClick();
    else
        Menu_SempreFechadaClick();
}

namespace {

// The font as a font dialog must be given it: the family the name resolved to (the dialog knows
// only the families installed) and, by name, the style of that family nearest to the font's
// weight and slant. Given no style name, the dialog takes the family's first style, which on
// many families ("Oblique", "Bold Italic") is not the upright one the tree shows.
QFont dialogFont(const QFont& font) {
    const QFontInfo info(font);
    QFont shown(info.family(), font.pointSize());
    shown.setWeight(info.weight() > 0 ? QFont::Weight(info.weight()) : font.weight());
    shown.setItalic(info.italic());
    QString best;
    int bestDistance = 0;
    const auto stretchOf = [](const QFont& f) { return f.stretch() > 0 ? f.stretch() : int(QFont::Unstretched); };
    for (const QString& style : QFontDatabase::styles(info.family())) {
        // Oblique counts as slanted as much as italic does; condensed styles come last.
        const QFont candidate = QFontDatabase::font(info.family(), style, font.pointSize());
        const bool slanted = candidate.style() != QFont::StyleNormal;
        const int distance = (slanted != info.italic() ? 100000 : 0) +
                             10 * std::abs(stretchOf(candidate) - stretchOf(font)) +
                             std::abs(candidate.weight() - info.weight());
        if (best.isEmpty() || distance < bestDistance) {
            best = style;
            bestDistance = distance;
        }
    }
    if (!best.isEmpty()) shown.setStyleName(best);
    return shown;
}

}  // namespace

void TFormMain::Menu_TrocarFonteClick() {
    const QFont shown = dialogFont(m_treeFont);
    const auto chosen = m_services.fonts->chooseFont(shown, QString::fromUtf8("Trocar Fonte"));
    if (!chosen) return;
    // OK on the font as it was keeps the name as the settings hold it.
    if (chosen->family() != shown.family() || chosen->pointSize() != shown.pointSize() ||
        chosen->weight() != shown.weight() || chosen->italic() != shown.italic())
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
    for (const auto& entry : m_doc.legend) out << toQString(entry.Rotulo);
    return out;
}

void TFormMain::pushLegendHints() {
    const QStringList labels = legendLabels();
    m_formAtiv->setLegendHints(labels);
    emit legendLabelsChanged(labels);
}
