// Activity editing from the agenda window: dialog commands, in-place edits, dragging, colours.
#include <QContextMenuEvent>
#include <QMenu>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QLabel>

#include "TFormMainTestFixture.h"
#include "agenda/ui/TFormAgendaAtiv.h"
#include "agenda/ui/TLegendPanel.h"
#include "common/DateText.h"
#include "resources/Icons.h"

using namespace fixture;
using platform::Answer;
using platform::MessageKind;

namespace {

// Replaces the modal run of the activity dialog by the given steps on the shown dialog.
void scriptDialog(TFormMain& form, std::function<void(TFormAgendaAtiv&)> steps) {
    form.execAtivDialog = [steps = std::move(steps)](TFormAgendaAtiv& d) {
        d.show();
        steps(d);
        if (d.isVisible()) d.reject();
    };
}

QLineEdit* openEditor(Harness& h, QTreeWidgetItem* item) {
    h.select(item);
    h.form->TreeView->setFocus();
    h.form->TreeView->editItem(item, 0);
    QCoreApplication::processEvents();
    return h.form->TreeView->viewport()->findChild<QLineEdit*>("TreeEditor");
}

void commit(QLineEdit* editor, const QString& text) {
    editor->selectAll();
    editor->del();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

}  // namespace

class TFormMainEditingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Harness> h;

    // 20/06/2026: two at 09:00, one at 14:30; another 09:00 on the 21st.
    void standardDay() {
        h->load({activity(at(2026, 6, 20, 9), "primeira", 5), activity(at(2026, 6, 20, 14, 30), "tarde", 8),
                 activity(at(2026, 6, 20, 9), "segunda", 6), activity(at(2026, 6, 21, 9), "outro dia")},
                at(2026, 6, 20));
    }
    std::vector<std::string> textsOn(int day) const {
        std::vector<std::string> out;
        for (const auto& a : h->doc.activities)
            if (common::decodeDate(a.DataHora).day == day) out.push_back(a.Texto.str());
        return out;
    }

private slots:
    void init() {
        h = std::make_unique<Harness>();
        h->show();
        standardDay();
    }
    void cleanup() { h.reset(); }

    void insertTakesTheSelectedDayAndTimeNode() {
        h->select(h->timeNode(1));  // 14:30:00
        scriptDialog(*h->form, [](TFormAgendaAtiv& d) {
            QTest::keyClicks(d.Edit, "nova");
            d.RB[9]->click();
            d.ButOK->click();
        });
        h->trigger("Menu_Inserir");
        QCOMPARE(h->doc.count(), std::size_t(5));
        QVERIFY(h->doc.modified);
        QCOMPARE(h->timeNode(1)->childCount(), 2);
        const auto it = std::find_if(h->doc.activities.begin(), h->doc.activities.end(),
                                     [](const agenda::Activity& a) { return a.Texto == "nova"; });
        QVERIFY(it != h->doc.activities.end());
        QCOMPARE(it->DataHora, at(2026, 6, 20, 14, 30));
        QCOMPARE(int(it->Prioridade), 13);
        // The list is sorted again by the refresh.
        QVERIFY(std::is_sorted(h->doc.activities.begin(), h->doc.activities.end(),
                               [](const auto& a, const auto& b) { return a.DataHora < b.DataHora; }));
    }

    void insertWithAplicarAddsSeveral() {
        scriptDialog(*h->form, [](TFormAgendaAtiv& d) {
            QCOMPARE(d.windowTitle(), QString("Agendamento de Atividade"));
            for (const char* t : {"um", "dois"}) {
                QTest::keyClicks(d.Edit, t);
                d.ButAplicar->click();
            }
            d.ButCancela->click();
        });
        h->trigger("Menu_Inserir");
        QCOMPARE(h->doc.count(), std::size_t(6));
    }

    void alter_data() {
        QTest::addColumn<int>("how");  // 0 OK with a new text, 1 Cancela, 2 OK with the text emptied
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("ok") << 0 << QStringList{"alterada", "primeira", "tarde"};
        QTest::newRow("cancela puts it back") << 1 << QStringList{"primeira", "segunda", "tarde"};
        QTest::newRow("emptied text removes it") << 2 << QStringList{"primeira", "tarde"};
    }
    void alter() {
        QFETCH(int, how);
        QFETCH(QStringList, expected);
        QTreeWidgetItem* segunda = h->activityNode(0, 1);
        QCOMPARE(segunda->text(0), QString("segunda"));
        h->select(segunda);
        scriptDialog(*h->form, [how](TFormAgendaAtiv& d) {
            QCOMPARE(d.windowTitle(), QString("Alterar atividade"));
            QVERIFY(d.ButAplicar->isHidden());
            QCOMPARE(d.Edit->text(), QString("segunda"));
            QVERIFY(d.RB[2]->isChecked());  // its colour, VERDE
            QCOMPARE(d.DTPickerHora->time(), QTime(9, 0, 0));
            if (how == 1) {
                d.RB[7]->click();
                d.ButCancela->click();
                return;
            }
            d.Edit->clear();
            if (how == 0) QTest::keyClicks(d.Edit, "alterada");
            d.ButOK->click();
        });
        h->trigger("Menu_Alterar");
        QStringList texts;
        for (const auto& t : textsOn(20)) texts << QString::fromStdString(t);
        texts.sort();
        QCOMPARE(texts, expected);
        QVERIFY(h->doc.modified);
        QCOMPARE(h->form->formAgendaAtiv()->windowTitle(), QString("Agendamento de Atividade"));
        QVERIFY(!h->form->formAgendaAtiv()->ButAplicar->isHidden());
        if (how == 1) {
            const auto it = std::find_if(h->doc.activities.begin(), h->doc.activities.end(),
                                         [](const agenda::Activity& a) { return a.Texto == "segunda"; });
            QCOMPARE(it->DataHora, at(2026, 6, 20, 9));
            QCOMPARE(int(it->Prioridade), 6);
        }
    }

    void alterOnOtherNodes() {
        bool ran = false;
        scriptDialog(*h->form, [&](TFormAgendaAtiv&) { ran = true; });
        h->select(nullptr);
        h->trigger("Menu_Alterar");
        h->select(h->timeNode(0));
        h->trigger("Menu_Alterar");
        QVERIFY(h->fake.messages.shown.empty());
        h->select(h->dayNode());
        h->trigger("Menu_Alterar");
        QCOMPARE(h->fake.messages.texts(), QStringList{QString::fromUtf8("Não há atividade selecionada para alterar")});
        QVERIFY(!ran);
        QCOMPARE(h->doc.count(), std::size_t(4));
    }

    void removeWithNothingSelectedOnlyWarns() {
        h->select(nullptr);
        h->trigger("Menu_Deletar");
        QCOMPARE(h->fake.messages.texts(), QStringList{QString::fromUtf8("Não há atividade selecionada para remover")});
        QCOMPARE(h->fake.messages.shown[0].kind, MessageKind::Warning);
        QVERIFY(!h->doc.modified);
    }

    void removeOnTheDayNodeAsksNothingButMarksModified() {
        h->select(h->dayNode());
        h->trigger("Menu_Deletar");
        QVERIFY(h->fake.messages.shown.empty());
        QCOMPARE(h->doc.count(), std::size_t(4));
        QVERIFY(h->doc.modified);
    }

    void removeATimeGroupTakesOnlyThatDay() {
        h->select(h->timeNode(0));
        h->trigger("Menu_Deletar");
        QCOMPARE(h->fake.messages.texts(),
                 QStringList{QString::fromUtf8("Confirma a remoção das atividades agendadas para este HORÁRIO: \r20/06/2026 09:00:00")});
        QCOMPARE(textsOn(20), std::vector<std::string>{"tarde"});
        QCOMPARE(textsOn(21), std::vector<std::string>{"outro dia"});
        QCOMPARE(h->form->LbTotal->text(), QString("Total de atividades agendadas: 2"));
        QCOMPARE(h->dayNode()->childCount(), 1);
    }

    void removeTheMidnightGroup() {
        h->load({activity(at(2026, 6, 22), "meia-noite a"), activity(at(2026, 6, 22), "meia-noite b"),
                 activity(at(2026, 6, 22, 0, 0, 1), "um segundo depois"), activity(at(2026, 6, 23), "dia seguinte")},
                at(2026, 6, 22));
        h->select(h->timeNode(0));
        h->trigger("Menu_Deletar");
        // A midnight time is left out of the date-time text.
        QCOMPARE(h->fake.messages.last(),
                 QString::fromUtf8("Confirma a remoção das atividades agendadas para este HORÁRIO: \r22/06/2026"));
        QCOMPARE(h->doc.count(), std::size_t(2));
        QCOMPARE(textsOn(23), std::vector<std::string>{"dia seguinte"});
    }

    void removeOneActivityAsksWithItsText() {
        h->select(h->activityNode(1, 0));
        h->fake.messages.script = {Answer::No};
        h->trigger("Menu_Deletar");
        const QString question = QString::fromUtf8("Confirma a remoção da atividade selecionada: \r\r20/06/2026 14:30:00 tarde");
        QCOMPARE(h->fake.messages.texts(), QStringList{question});
        QCOMPARE(h->doc.count(), std::size_t(4));
        QVERIFY(h->doc.modified);  // also on No
        h->select(h->activityNode(1, 0));
        h->trigger("Menu_Deletar");
        QCOMPARE(textsOn(20).size(), std::size_t(2));
        QCOMPARE(h->dayNode()->childCount(), 1);
    }

    void renameATimeNode_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("label");
        QTest::newRow("hh:mm") << "10:30" << at(2026, 6, 20, 10, 30) << "10:30:00";
        QTest::newRow("h:mm") << "7:05" << at(2026, 6, 20, 7, 5) << "07:05:00";
        QTest::newRow("hh:mm:ss keeps the seconds") << "10:30:15" << at(2026, 6, 20, 10, 30, 15) << "10:30:15";
    }
    void renameATimeNode() {
        QFETCH(QString, typed);
        QFETCH(double, expected);
        QFETCH(QString, label);
        QLineEdit* editor = openEditor(*h, h->timeNode(0));
        QVERIFY(editor);
        commit(editor, typed);
        int moved = 0;
        for (const auto& a : h->doc.activities) {
            if (a.Texto == "primeira" || a.Texto == "segunda") {
                QCOMPARE(a.DataHora, expected);
                ++moved;
            }
            if (a.Texto == "outro dia") QCOMPARE(a.DataHora, at(2026, 6, 21, 9));
        }
        QCOMPARE(moved, 2);
        QVERIFY(h->doc.modified);
        QVERIFY(h->doc.refreshPending);
        QCOMPARE(h->timeNode(0)->text(0), label);
    }

    void anInvalidTimeChangesNothing() {
        QLineEdit* editor = openEditor(*h, h->timeNode(0));
        QVERIFY(editor);
        commit(editor, "25:00");
        QCOMPARE(h->fake.messages.texts(), QStringList{QString::fromUtf8("O valor digitado [25:00] não é um horário válido")});
        QCOMPARE(h->timeNode(0)->text(0), QString("09:00:00"));
        QCOMPARE(h->doc.activities[0].DataHora, at(2026, 6, 20, 9));
        QVERIFY(!h->doc.modified);
    }

    void renameAnActivityAndTheFilter() {
        QLineEdit* editor = openEditor(*h, h->activityNode(1, 0));
        QVERIFY(editor);
        editor->selectAll();
        editor->del();
        QTest::keyClicks(editor, "no[v]a;");
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString::fromUtf8("ç"), Qt::NoModifier);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the delegate commits on a queued call
        const auto it = std::find_if(h->doc.activities.begin(), h->doc.activities.end(),
                                     [](const agenda::Activity& a) { return a.DataHora == at(2026, 6, 20, 14, 30); });
        QCOMPARE(it->Texto, std::string("nova\xc3\xa7"));
        QVERIFY(h->doc.modified);
    }

    void renamingToAnEmptyTextKeepsTheActivity() {
        QLineEdit* editor = openEditor(*h, h->activityNode(1, 0));
        QVERIFY(editor);
        commit(editor, "");
        QCOMPARE(h->doc.count(), std::size_t(4));
        QCOMPARE(textsOn(20).size(), std::size_t(3));
    }

    void theDayNodeCannotBeEdited() {
        QVERIFY(!openEditor(*h, h->dayNode()));
        QCOMPARE(h->dayNode()->text(0), QString("Dia 20"));
    }

    void leavingTheTreeRunsTheRefresh() {
        QLineEdit* editor = openEditor(*h, h->timeNode(0));
        commit(editor, "16:00");
        QCOMPARE(h->timeNode(0)->text(0), QString("16:00:00"));  // not rebuilt yet: first node renamed
        h->form->TreeView->setFocus();
        h->form->SpinEdit->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(!h->doc.refreshPending);
        QCOMPARE(h->timeNode(0)->text(0), QString("14:30:00"));
        QCOMPARE(h->timeNode(1)->text(0), QString("16:00:00"));
    }

    // Qt delivers no synthetic drag events, so the drag is driven through the tree's handlers.
    void dragAnActivityOntoATimeNode() {
        QTreeWidgetItem* tarde = h->activityNode(1, 0);
        QTreeWidgetItem* target = h->timeNode(0);
        h->form->TreeViewMouseDown(tarde);
        QVERIFY(h->form->TreeViewDragOver(target, true));
        h->form->TreeViewEndDrag(target);
        const auto it = std::find_if(h->doc.activities.begin(), h->doc.activities.end(),
                                     [](const agenda::Activity& a) { return a.Texto == "tarde"; });
        QCOMPARE(it->DataHora, at(2026, 6, 20, 9));
        QVERIFY(h->doc.modified);  // a move changes the file's contents
        QCOMPARE(h->dayNode()->childCount(), 1);
        QCOMPARE(h->timeNode(0)->childCount(), 3);
    }

    void draggingATimeNodeMovesItsFirstActivity() {
        const std::string first = h->activityNode(0, 0)->text(0).toStdString();
        h->form->TreeViewMouseDown(h->timeNode(0));
        h->form->TreeViewEndDrag(h->timeNode(1));
        const auto it = std::find_if(h->doc.activities.begin(), h->doc.activities.end(),
                                     [&](const agenda::Activity& a) { return a.Texto == first; });
        QCOMPARE(it->DataHora, at(2026, 6, 20, 14, 30));
        QCOMPARE(h->timeNode(0)->childCount(), 1);
        QCOMPARE(h->timeNode(1)->childCount(), 2);
    }

    void dropsAreRefusedOffTimeNodes() {
        h->form->TreeViewMouseDown(h->activityNode(1, 0));
        QVERIFY(!h->form->TreeViewDragOver(h->activityNode(0, 0), true));
        QVERIFY(!h->form->TreeViewDragOver(h->dayNode(), true));
        QVERIFY(!h->form->TreeViewDragOver(h->timeNode(0), false));  // not from the tree
        h->form->TreeViewEndDrag(h->activityNode(0, 0));
        h->form->TreeViewMouseDown(h->dayNode());  // the day node is no source
        h->form->TreeViewEndDrag(h->timeNode(0));
        QCOMPARE(h->doc.activities[2].DataHora, at(2026, 6, 20, 14, 30));
        QVERIFY(!h->doc.modified);
    }

    void recolourFromThePopUp() {
        int scans = 0;
        h->form->reminderScan = [&] { ++scans; return false; };
        QTreeWidgetItem* node = h->activityNode(0, 0);
        h->select(node);
        h->trigger("pop_vermelha");
        const int pos = node->data(0, TFormMain::PositionRole).toInt();
        QCOMPARE(int(h->doc.activities[pos].Prioridade), 8);
        QCOMPARE(node->icon(0).pixmap(16).toImage(), resources::treePixmap(8).toImage());
        QVERIFY(h->doc.modified);
        QCOMPARE(scans, 1);
        int checked = 0;
        for (QAction* a : h->form->Pop) checked += a->isChecked() ? 1 : 0;
        QCOMPARE(checked, 1);
        QVERIFY(h->child<QAction>("pop_vermelha")->isChecked());
    }

    void recolourWithATimeNodeSelectedChangesNothing() {
        h->select(h->timeNode(0));
        h->trigger("pop_preta");
        for (const auto& a : h->doc.activities) QVERIFY(a.Prioridade != 13);
        QVERIFY(!h->doc.modified);
    }

    void pressingOnAnActivityTicksItsColour() {
        h->form->TreeViewMouseDown(h->activityNode(1, 0));  // VERMELHA
        QVERIFY(h->form->Pop[4]->isChecked());
        h->form->TreeViewMouseDown(h->activityNode(0, 1));  // VERDE
        QVERIFY(h->form->Pop[2]->isChecked());
        QVERIFY(!h->form->Pop[4]->isChecked());
    }

    // A right click selects the node it is on; the pop-up ticks that node's colour and its
    // commands act on it, whatever was left-clicked before.
    void theRightClickedNodeIsTheOneThePopUpShowsAndChanges() {
        TDayTree* tree = h->form->TreeView;
        tree->expandAll();
        QTreeWidgetItem* tarde = h->activityNode(1, 0);      // VERMELHA
        QTreeWidgetItem* primeira = h->activityNode(0, 0);   // AZUL
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tarde).center());
        QVERIFY(h->form->Pop[4]->isChecked());

        const QPoint onPrimeira = tree->visualItemRect(primeira).center();
        QTest::mousePress(tree->viewport(), Qt::RightButton, {}, onPrimeira);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, onPrimeira, tree->viewport()->mapToGlobal(onPrimeira));
        QCoreApplication::sendEvent(tree->viewport(), &menu);
        QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, onPrimeira);
        QTRY_VERIFY(h->form->PopupMenu->isVisible());
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem*>{primeira});
        QVERIFY(h->form->Pop[1]->isChecked());
        QVERIFY(!h->form->Pop[4]->isChecked());
        h->form->PopupMenu->hide();

        // From the keyboard the menu opens on the selected node, wherever the pointer is.
        const QPoint middle(tree->width() / 2, tree->height() / 2);
        QContextMenuEvent key(QContextMenuEvent::Keyboard, middle, tree->mapToGlobal(middle));
        QCoreApplication::sendEvent(tree, &key);
        QTRY_VERIFY(h->form->PopupMenu->isVisible());
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem*>{primeira});
        const QRect onNode(tree->viewport()->mapToGlobal(tree->visualItemRect(primeira).topLeft()),
                           tree->visualItemRect(primeira).size());
        QVERIFY(onNode.contains(h->form->PopupMenu->pos()));
        h->form->PopupMenu->hide();

        const int primeiraPos = primeira->data(0, TFormMain::PositionRole).toInt();
        const int tardePos = tarde->data(0, TFormMain::PositionRole).toInt();
        h->trigger("pop_preta");
        QCOMPARE(int(h->doc.activities[primeiraPos].Prioridade), 13);
        QCOMPARE(int(h->doc.activities[tardePos].Prioridade), 8);
    }

    void theLegendFieldsSwallowFormatCharacters() {
        h->trigger("Menu_LegendadePrioridades");
        QLineEdit* field = h->form->legendPanel()->Ed[0];
        field->setFocus();
        QTest::keyClicks(field, "a[b;c}");
        QCOMPARE(field->text(), QString("abc"));
        QCOMPARE(h->doc.legend[0].Rotulo, std::string("abc"));
    }
};

QTEST_MAIN(TFormMainEditingTest)
#include "TFormMainEditingTest.moc"
