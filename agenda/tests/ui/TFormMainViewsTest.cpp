// The agenda window's views: day tree, calendar panel, date bar, legend, refresh routine.
#include <QAccessible>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include "TFormMainTestFixture.h"
#include "agenda/core/RoruzaSettings.h"
#include "common/DateText.h"
#include "agenda/ui/TFormAgendaAtiv.h"
#include "agenda/ui/TLegendPanel.h"
#include "resources/Icons.h"
#include "widgets/TKorCalendar.h"

using namespace fixture;

namespace {

QImage iconImage(const QTreeWidgetItem* item) { return item->icon(0).pixmap(16).toImage(); }

QStringList comboItems(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

}  // namespace

class TFormMainViewsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Harness> h;

private slots:
    void init() {
        h = std::make_unique<Harness>();
        h->show();
    }
    void cleanup() { h.reset(); }

    void theDayTreeGroupsByTime() {
        h->load({activity(at(2026, 6, 20, 14, 30), "tarde", 8), activity(at(2026, 6, 20, 9), "a"),
                 activity(at(2026, 6, 21, 9), "outro dia"), activity(at(2026, 6, 20, 9), "{só isto} e não isto")},
                at(2026, 6, 20));
        QCOMPARE(h->form->TreeView->topLevelItemCount(), 1);
        QCOMPARE(h->dayNode()->text(0), QString("Dia 20"));
        QCOMPARE(h->dayNode()->childCount(), 2);
        QCOMPARE(h->timeNode(0)->text(0), QString("09:00:00"));
        QCOMPARE(h->timeNode(1)->text(0), QString("14:30:00"));
        QCOMPARE(h->timeNode(0)->childCount(), 2);
        QCOMPARE(h->timeNode(1)->childCount(), 1);
        QStringList texts = {h->activityNode(0, 0)->text(0), h->activityNode(0, 1)->text(0)};
        texts.sort();
        QCOMPARE(texts, (QStringList{"a", QString::fromUtf8("só isto")}));
        QCOMPARE(iconImage(h->activityNode(1, 0)), resources::treePixmap(8).toImage());
        QCOMPARE(iconImage(h->dayNode()), resources::treePixmap(0).toImage());
        QCOMPARE(h->form->LbTotal->text(), QString("Total de atividades agendadas: 4"));
        // "Árvore Fechada": only the day node is open.
        QVERIFY(h->dayNode()->isExpanded());
        QVERIFY(!h->timeNode(0)->isExpanded());
    }

    void timeNodeIconsFollowTheDay_data() {
        QTest::addColumn<double>("day");
        QTest::addColumn<int>("icon");
        QTest::newRow("past") << at(2026, 6, 14) << 1;
        QTest::newRow("today") << kToday << 2;
        QTest::newRow("future") << at(2026, 6, 16) << 3;
    }
    void timeNodeIconsFollowTheDay() {
        QFETCH(double, day);
        QFETCH(int, icon);
        h->load({activity(day + 0.5, "x")}, day);
        QCOMPARE(iconImage(h->timeNode(0)), resources::treePixmap(icon).toImage());
    }

    void treeModeIsAppliedAndStored() {
        h->load({activity(at(2026, 6, 15, 9), "x")});
        h->trigger("Menu_SempreExpandida");
        QVERIFY(h->timeNode(0)->isExpanded());
        QVERIFY(h->form->Menu_SempreExpandida->isChecked());
        QVERIFY(!h->form->Menu_SempreFechada->isChecked());
        agenda::Settings s;
        QVERIFY(agenda::readAllSettings(h->path("Roruza.ini"), s));
        QVERIFY(s.agenda.arvoreAberta);
        h->form->AtualizaArvore();
        QVERIFY(h->timeNode(0)->isExpanded());

        // A later showing applies what the file holds.
        Harness second;
        second.writeIni("ARVORE_ABERTA=1\r\n");
        second.show();
        QVERIFY(second.form->Menu_SempreExpandida->isChecked());

        h->trigger("Menu_SempreFechada");
        QVERIFY(!h->timeNode(0)->isExpanded());
        QVERIFY(h->dayNode()->isExpanded());
        QVERIFY(agenda::readAllSettings(h->path("Roruza.ini"), s));
        QVERIFY(!s.agenda.arvoreAberta);
    }

    // Every way of setting the pair leaves exactly one ticked, its tool button pressed, the
    // tree shown that way and the file saying so: a click on either tool button, the menu
    // item, a screen reader's toggle of a tool button (which toggles the button, not the
    // action), and toggling the ticked one off, which keeps it ticked.
    void treeModeFollowsEveryWayOfSettingIt_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("expanded");
        QTest::newRow("tool button click") << QStringList{"click Expandida"} << true;
        QTest::newRow("click back") << QStringList{"click Expandida", "click Fechada"} << false;
        QTest::newRow("toggle a tool button") << QStringList{"toggle Expandida"} << true;
        QTest::newRow("toggle the other back") << QStringList{"toggle Expandida", "toggle Fechada"} << false;
        QTest::newRow("toggle the ticked one off") << QStringList{"toggle Fechada"} << false;
        QTest::newRow("toggle off after expanding") << QStringList{"menu Expandida", "toggle Expandida"} << true;
        QTest::newRow("menu item twice") << QStringList{"menu Expandida", "menu Expandida"} << true;
    }
    void treeModeFollowsEveryWayOfSettingIt() {
        QFETCH(QStringList, steps);
        QFETCH(bool, expanded);
        h->load({activity(at(2026, 6, 15, 9), "x")});
        TFormMain& f = *h->form;
        const auto button = [&](const QString& which) {
            return qobject_cast<QToolButton*>(
                f.ToolBar->widgetForAction(which == "Expandida" ? f.Menu_SempreExpandida : f.Menu_SempreFechada));
        };
        for (const QString& step : steps) {
            const QString which = step.section(' ', 1);
            QToolButton* b = button(which);
            QVERIFY(b);
            if (step.startsWith("click")) QTest::mouseClick(b, Qt::LeftButton);
            else if (step.startsWith("toggle")) b->toggle();
            else h->trigger(which == "Expandida" ? "Menu_SempreExpandida" : "Menu_SempreFechada");
            QCoreApplication::processEvents();
        }
        QCOMPARE(f.Menu_SempreExpandida->isChecked(), expanded);
        QCOMPARE(f.Menu_SempreFechada->isChecked(), !expanded);
        QCOMPARE(button("Expandida")->isChecked(), expanded);
        QCOMPARE(button("Fechada")->isChecked(), !expanded);
        QCOMPARE(h->timeNode(0)->isExpanded(), expanded);
        QVERIFY(h->dayNode()->isExpanded());
        agenda::Settings s;
        QVERIFY(agenda::readAllSettings(h->path("Roruza.ini"), s));
        QCOMPARE(s.agenda.arvoreAberta, expanded);
    }

    // The pop-up shows the activity's colour with a tick over its icon and nothing else: no box
    // around the icon, no other item changed.
    // The same for the tree mode in the "Configurações" menu.
    void thePopupTicksTheCurrentColour_data() {
        QTest::addColumn<QString>("menuName");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("otherName");
        QTest::newRow("white") << "PopupMenu" << "pop_branca" << "pop_azul";
        QTest::newRow("teal") << "PopupMenu" << "pop_teal" << "pop_branca";
        QTest::newRow("black") << "PopupMenu" << "pop_preta" << "pop_branca";
        QTest::newRow("tree mode") << "MenuConfiguracoes" << "Menu_SempreExpandida" << "Menu_SempreFechada";
    }
    void thePopupTicksTheCurrentColour() {
        QFETCH(QString, menuName);
        QFETCH(QString, colour);
        QFETCH(QString, otherName);
        auto* menu = h->child<QMenu>(qPrintable(menuName));
        QVERIFY(menu);
        QAction* item = h->child<QAction>(qPrintable(colour));
        QAction* other = h->child<QAction>(qPrintable(otherName));
        const auto rowOf = [&](QAction* a) {
            menu->adjustSize();
            return menu->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(menu->actionGeometry(a));
        };
        other->setChecked(true);
        const QImage plain = rowOf(item);
        item->setChecked(true);
        const QImage ticked = rowOf(item);
        QCOMPARE(rowOf(other).size(), plain.size());

        QRect changed;
        int dark = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                if (plain.pixel(x, y) == ticked.pixel(x, y)) continue;
                changed |= QRect(x, y, 1, 1);
                if (qGray(ticked.pixel(x, y)) < 60 && qGray(plain.pixel(x, y)) >= 60) ++dark;
            }
        const int icon = menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu);
        QVERIFY2(!changed.isEmpty(), "the ticked item looks like the others");
        QVERIFY2(changed.width() <= icon && changed.height() <= icon,
                 qPrintable(QString("the tick spreads over %1x%2 pixels, beyond the %3-pixel icon")
                                .arg(changed.width()).arg(changed.height()).arg(icon)));
        if (colour != "pop_preta") QVERIFY2(dark >= icon, qPrintable(QString("only %1 dark pixels").arg(dark)));
    }

    void distanceLabels_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("years");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QString>("date");
        QTest::newRow("400 ahead") << 400 << QString("Faltam ...") << "~ 1 anos" << "~ 35 dias" << "20/07/2027";
        QTest::newRow("10 back") << -10 << QString("Passaram-se ...") << "~ 0 anos" << "~ 10 dias" << "05/06/2026";
        QTest::newRow("today") << 0 << QString::fromUtf8("É hoje !!!") << "~ 0 anos" << "~ 0 dias" << "15/06/2026";
    }
    void distanceLabels() {
        QFETCH(int, days);
        QFETCH(QString, message);
        QFETCH(QString, years);
        QFETCH(QString, rest);
        QFETCH(QString, date);
        h->form->CalendarSetaData(kToday + days);
        QCOMPARE(h->form->LbMensagem->text(), message);
        QCOMPARE(h->form->LbAnos->text(), years);
        QCOMPARE(h->form->LbDias->text(), rest);
        QCOMPARE(h->form->ComboBox->currentText(), date);
    }

    void selectingADateSetsGridsAndLabels() {
        h->form->CalendarSetaData(at(2027, 1, 31));
        QCOMPARE(h->form->CalendarAtual->date(), QDate(2027, 1, 31));
        QCOMPARE(h->form->CalendarPrev->date(), QDate(2026, 12, 31));
        QCOMPARE(h->form->CalendarNext->date(), QDate(2027, 2, 28));
        QCOMPARE(h->form->LbDia->text(), QString("31"));
        QCOMPARE(h->form->LbDiaSombra->text(), QString("31"));
        QCOMPARE(h->form->LbMes->text(), QString("JAN"));
        QCOMPARE(h->form->LbMesSombra->text(), QString("JAN"));
        QCOMPARE(h->form->LbAno->text(), QString("2027"));
        QCOMPARE(h->form->LbMesPrev->text(), QString("DEZ"));
        QCOMPARE(h->form->LbAnoPrev->text(), QString("2026"));
        QCOMPARE(h->form->LbMesNext->text(), QString("FEV"));
        QCOMPARE(h->form->PanelDataAtual->text(), QString("     Data Atual: 15/06/2026"));
        QCOMPARE(h->form->PanelDataAtual->toolTip(), QString("Clique aqui para Data atual"));
        QCOMPARE(h->dayNode()->text(0), QString("Dia 31"));
    }

    void monthAndYearArrows_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<bool>("month");
        QTest::addColumn<bool>("upper");
        QTest::addColumn<QDate>("expected");
        QTest::addColumn<QString>("labels");   // month and year, then the neighbours' months
        QTest::newRow("month up past December") << at(2026, 12, 10) << true << true << QDate(2027, 1, 10) << "JAN 2027 DEZ FEV";
        QTest::newRow("month down past January") << at(2027, 1, 10) << true << false << QDate(2026, 12, 10) << "DEZ 2026 NOV JAN";
        QTest::newRow("31 January clamps to 28 February") << at(2027, 1, 31) << true << true << QDate(2027, 2, 28) << "FEV 2027 JAN MAR";
        QTest::newRow("leap year: 29 February") << at(2028, 1, 31) << true << true << QDate(2028, 2, 29) << "FEV 2028 JAN MAR";
        QTest::newRow("year up") << at(2026, 6, 15) << false << true << QDate(2027, 6, 15) << "JUN 2027 MAI JUL";
        QTest::newRow("year down from 29 February") << at(2028, 2, 29) << false << false << QDate(2027, 2, 28) << "FEV 2027 JAN MAR";
    }
    void monthAndYearArrows() {
        QFETCH(double, start);
        QFETCH(bool, month);
        QFETCH(bool, upper);
        QFETCH(QDate, expected);
        QFETCH(QString, labels);
        h->form->CalendarSetaData(start);
        QLabel* arrow = month ? h->form->ImgButMes : h->form->ImgButAno;
        QTest::mouseClick(arrow, Qt::LeftButton, {}, QPoint(arrow->width() / 2, upper ? 2 : arrow->height() - 2));
        QCOMPARE(h->form->CalendarAtual->date(), expected);
        const QStringList shown = {h->form->LbMes->text(), h->form->LbAno->text(), h->form->LbMesPrev->text(),
                                   h->form->LbMesNext->text()};
        QCOMPARE(shown.join(' '), labels);
    }

    void marksNameEachDayOnce() {
        h->load({activity(at(2026, 6, 3, 9), "a"), activity(at(2026, 6, 12, 9), "b"),
                 activity(at(2026, 6, 12, 10), "c"), activity(at(2026, 7, 1, 9), "outro mês")});
        QCOMPARE(h->form->markText(), QString(" 3 12 "));
        QCOMPARE(h->form->CalendarAtual->ListaAzul(), QString(" 3 12 "));
        QCOMPARE(h->form->CalendarAtual->ListaVerde(), QString("-1"));
        QCOMPARE(h->form->CalendarPrev->ListaAzul(), QString("-1"));
        // Moving to another month must not keep this month's marks.
        h->form->CalendarSetaData(at(2026, 7, 20));
        QCOMPARE(h->form->CalendarAtual->ListaAzul(), QString(" 1 "));
        QTest::mouseClick(h->form->ImgButMes, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(h->form->CalendarAtual->ListaAzul(), QString(" "));
    }

    void dateList_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("3 ahead") << 3 << QStringList{"16/06/2026", "18/06/2026", "20/06/2026"};
        QTest::newRow("2 back, most recent first") << -2 << QStringList{"14/06/2026", "10/06/2026"};
        QTest::newRow("0 adds nothing") << 0 << QStringList{};
        QTest::newRow("more than there are") << 100 << QStringList{"16/06/2026", "18/06/2026", "20/06/2026", "22/06/2026", "24/06/2026"};
    }
    void dateList() {
        QFETCH(int, n);
        QFETCH(QStringList, expected);
        h->load({activity(at(2026, 6, 1, 9), "p"), activity(at(2026, 6, 10, 9), "p"), activity(at(2026, 6, 14, 8), "p"),
                 activity(at(2026, 6, 14, 9), "p"), activity(at(2026, 6, 16, 9), "f"), activity(at(2026, 6, 16, 10), "f"),
                 activity(at(2026, 6, 18, 9), "f"), activity(at(2026, 6, 20, 9), "f"), activity(at(2026, 6, 22, 9), "f"),
                 activity(at(2026, 6, 24, 9), "f")});
        h->form->SpinEdit->setValue(n);
        QCOMPARE(comboItems(h->form->ComboBox), expected);
    }

    void choosingFromTheDateListSelectsTheDate() {
        h->load({activity(at(2026, 6, 16, 9), "f"), activity(at(2026, 8, 2, 9), "g")});
        QCOMPARE(comboItems(h->form->ComboBox), (QStringList{"16/06/2026", "02/08/2026"}));
        h->form->ComboBox->setCurrentIndex(1);
        emit h->form->ComboBox->textActivated(h->form->ComboBox->currentText());
        QCOMPARE(h->form->CalendarAtual->date(), QDate(2026, 8, 2));
        QCOMPARE(h->form->CalendarAtual->ListaAzul(), QString(" 2 "));
        QCOMPARE(h->dayNode()->childCount(), 1);
        emit h->form->ComboBox->textActivated("não é data");  // ignored
        QCOMPARE(h->form->CalendarAtual->date(), QDate(2026, 8, 2));
    }

    void goingToTodayAndTheTodayPanel() {
        h->form->CalendarSetaData(at(2030, 1, 1));
        h->trigger("Menu_IrDataAtual");
        QCOMPARE(h->form->CalendarAtual->date(), QDate(2026, 6, 15));
        h->form->CalendarSetaData(at(2030, 1, 1));
        h->form->PanelDataAtual->click();
        QCOMPARE(h->form->CalendarAtual->date(), QDate(2026, 6, 15));
    }

    void theRefreshRoutine() {
        std::vector<bool> tray;
        int scans = 0;
        h->form->setTrayState = [&](bool animated) { tray.push_back(animated); };
        h->form->reminderScan = [&] { ++scans; return true; };
        h->doc.modified = false;
        h->doc.refreshPending = false;
        h->doc.add(activity(at(2026, 6, 15, 11), "depois"));
        h->doc.add(activity(at(2026, 6, 15, 8), "antes"));
        h->form->TreeViewExit();  // neither flag: nothing at all
        QCOMPARE(scans, 0);
        QCOMPARE(h->dayNode()->childCount(), 0);

        h->doc.refreshPending = true;
        h->form->TreeViewExit();
        QCOMPARE(h->doc.activities[0].Texto, std::string("antes"));
        QCOMPARE(h->dayNode()->childCount(), 2);
        QVERIFY(!h->doc.refreshPending);
        QCOMPARE(scans, 1);
        QCOMPARE(tray, (std::vector<bool>{false, true}));
    }

    void theModifiedDot() {
        h->form->Modificado(true);
        QCOMPARE(h->form->ImgModificado->pixmap().toImage(), resources::statusDot(true).toImage());
        QVERIFY(h->doc.modified);
        h->form->Modificado(false);
        QCOMPARE(h->form->ImgModificado->pixmap().toImage(), resources::statusDot(false).toImage());
    }

    void theLegendPanel() {
        TLegendPanel* panel = h->form->legendPanel();
        QVERIFY(panel->isHidden());
        h->trigger("Menu_LegendadePrioridades");
        QVERIFY(panel->isVisible());
        QVERIFY(h->form->Menu_LegendadePrioridades->isChecked());

        QStringList pushed;
        connect(h->form.get(), &TFormMain::legendLabelsChanged, [&](const QStringList& l) { pushed = l; });
        h->form->Modificado(false);
        QTest::keyClicks(panel->Ed[4], "Urgente");
        QCOMPARE(h->doc.legend[4].Rotulo, std::string("Urgente"));
        QVERIFY(h->doc.modified);  // the legend is saved with the file
        QCOMPARE(h->form->formAgendaAtiv()->Img[4]->toolTip(), QString("Urgente"));
        QCOMPARE(panel->Img[4]->toolTip(), QString("Urgente"));
        QCOMPARE(pushed.value(4), QString("Urgente"));

        int scans = 0;
        h->form->reminderScan = [&] { ++scans; return false; };
        h->form->Modificado(false);
        panel->Spin[4]->stepUp();
        QCOMPARE(h->doc.legend[4].DiasAviso, 1);
        QVERIFY(h->doc.modified);
        QCOMPARE(scans, 1);
        QCOMPARE(panel->Spin[4]->minimum(), -1);
        QCOMPARE(panel->Spin[4]->maximum(), 365);
        QCOMPARE(panel->Spin[4]->toolTip(), QString::fromUtf8("Número de dias para aviso"));
        QCOMPARE(panel->Ed[4]->maxLength(), 50);

        panel->ButFechar->click();
        QVERIFY(panel->isHidden());
        QVERIFY(!h->form->Menu_LegendadePrioridades->isChecked());
    }

    void libraryPicturesLoadWhenPresent() {
        QCOMPARE(h->form->ImgFoto->pixmap().isNull(), true);  // none there: nothing breaks
        std::filesystem::create_directories(h->path("AgBiblioteca"));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(QString::fromStdString((h->path("AgBiblioteca") / "cal_julho.bmp").string()), "BMP"));
        QTest::mouseClick(h->form->ImgButMes, Qt::LeftButton, {}, QPoint(2, 2));  // June -> July
        QCOMPARE(h->form->ImgFoto->pixmap().size(), QSize(40, 30));
        QTest::mouseClick(h->form->ImgButMes, Qt::LeftButton, {}, QPoint(2, 2));  // August: no file
        QCOMPARE(h->form->ImgFoto->pixmap().size(), QSize(40, 30));       // the picture stays
    }

    void korDescMes() {
        const QStringList names = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
        for (int m = 1; m <= 12; ++m) QCOMPARE(TFormMain::KorDescMes(m), names[m - 1]);
        QCOMPARE(TFormMain::KorDescMes(13), QString());
    }

    void commandsMenusAndToolbar() {
        const QStringList menus = [&] {
            QStringList out;
            for (QAction* a : h->form->menuBar()->actions()) out << a->text();
            return out;
        }();
        QCOMPARE(menus, (QStringList{"&Arquivos", "&Editar", "&Visualizar", QString::fromUtf8("&Configurações"), "&?"}));
        struct Command { const char* name; const char* caption; const char* hint; QKeySequence keys; };
        const Command commands[] = {
            {"Menu_Novo", "Novo", "Novo arquivo", {}},
            {"Menu_Inserir", "Inserir Atividade", "Inserir atividade", QKeySequence("Ctrl+I")},
            {"Menu_Alterar", "Altera  Atividade", "Alterar atividade", QKeySequence("Ctrl+A")},
            {"Menu_Deletar", "Remover  Atividade(s)", "Remover atividade", QKeySequence("Ctrl+R")},
            {"Menu_SempreExpandida", "Árvore Expandida", "Árvore expandida", {}},
            {"Menu_Manual", "Manual", "Ajuda", QKeySequence("F1")},
            {"Menu_Fechar", "Fechar", "Fechar janela", {}},
        };
        for (const Command& c : commands) {
            QAction* a = h->child<QAction>(c.name);
            QVERIFY2(a, c.name);
            QCOMPARE(a->text(), QString::fromUtf8(c.caption));
            QCOMPARE(a->toolTip(), QString::fromUtf8(c.hint));
            QCOMPARE(a->statusTip(), QString::fromUtf8(c.hint));
            QCOMPARE(a->shortcut(), c.keys);
            QVERIFY2(h->form->ToolBar->actions().contains(a), c.name);
        }
        QCOMPARE(h->child<QAction>("Menu_Creditos")->shortcut(), QKeySequence("Ctrl+F1"));
        QVERIFY(!h->child<QAction>("Menu_InserirPeriodica")->isEnabled());
        QVERIFY(h->child<QAction>("Menu_TrocarFonte")->isEnabled());
        QCOMPARE(h->child<QAction>("pop_teal")->text(), QString::fromUtf8("AZUL PETRÓLEO"));
        QCOMPARE(h->child<QAction>("pop_branca")->text(), QString("Prioridade: BRANCA"));
        QVERIFY(h->form->minimumSize().width() >= 640 && h->form->minimumSize().height() >= 480);
        QCOMPARE(h->form->PanelCalendario->minimumWidth(), 180);
    }

    // What a screen reader reads for each field: its own text or the name given to it.
    void everyFieldHasAName() {
        h->trigger("Menu_LegendadePrioridades");
        const auto check = [](QWidget* root) {
            const auto fields = root->findChildren<QWidget*>();
            for (QWidget* w : fields) {
                if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractSpinBox*>(w) &&
                    !qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractButton*>(w) &&
                    !qobject_cast<QTreeWidget*>(w) && !qobject_cast<widgets::TKorCalendar*>(w))
                    continue;
                if (qobject_cast<QLineEdit*>(w) && qobject_cast<QAbstractSpinBox*>(w->parentWidget())) continue;
                if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) continue;
                if (w->objectName().startsWith("qt_")) continue;
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
                QVERIFY(iface);
                QVERIFY2(!iface->text(QAccessible::Name).isEmpty(), qPrintable(w->objectName()));
            }
        };
        check(h->form.get());
        check(h->form->formAgendaAtiv());
        // A status panel is read by what it shows, count and date included.
        h->load({activity(at(2026, 6, 15, 9), "a"), activity(at(2026, 6, 16, 9), "b")});
        QCOMPARE(h->form->LbTotal->accessibleName(), QString("Total de atividades agendadas: 2"));
        QCOMPARE(h->form->LbAtualizado->accessibleName(), QString("Arquivo atualizado em: "));
        QVERIFY(!h->form->NetIndicator->accessibleName().isEmpty());
    }
};

QTEST_MAIN(TFormMainViewsTest)
#include "TFormMainViewsTest.moc"
