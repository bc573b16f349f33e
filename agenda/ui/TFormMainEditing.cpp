// Activity editing from the agenda window: the dialog commands, in-place edits in the day
// tree, moving by dragging and recolouring from the pop-up menu.
#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include "agenda/core/RoruzaViews.h"
#include "widgets/KeyFilter.h"
#include "agenda/ui/TFormAgendaAtiv.h"
#include "agenda/ui/TFormMain.h"
#include "widgets/UiText.h"
#include "common/DateText.h"
#include "resources/Icons.h"

using platform::Answer;
using platform::MessageButtons;
using platform::MessageKind;

namespace {

// Routes the end of an in-place edit through the form, which decides what the label becomes.
class TTreeEditDelegate : public QStyledItemDelegate {
public:
    TTreeEditDelegate(TFormMain* form, TDayTree* tree)
        : QStyledItemDelegate(tree), m_form(form), m_tree(tree) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        if (!m_form->TreeViewEditing(m_tree->itemForIndex(index))) return nullptr;
        auto* editor = new QLineEdit(parent);
        editor->setObjectName("TreeEditor");
        editor->setMaxLength(250);
        editor->setValidator(new TBufferTextValidator(editor));
        editor->setFrame(false);
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // A warning shown while committing takes the focus from the editor, which would commit
        // a second time.
        if (m_committing) return;
        m_committing = true;
        const QString typed = static_cast<QLineEdit*>(editor)->text();
        const QString label = m_form->TreeViewEdited(m_tree->itemForIndex(index), typed);
        model->setData(index, label, Qt::EditRole);
        m_committing = false;
    }

private:
    TFormMain* m_form;
    TDayTree* m_tree;
    mutable bool m_committing = false;
};

}  // namespace

TDayTree::TDayTree(TFormMain* form, QWidget* parent) : QTreeWidget(parent), m_form(form) {
    setHeaderLabel(QString::fromUtf8("Atividades do dia"));
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setDropIndicatorShown(true);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setItemDelegate(new TTreeEditDelegate(form, this));
}

bool TDayTree::event(QEvent* event) {
    if (event->type() == QEvent::ContextMenu)
        m_menuByMouse = static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse;
    return QTreeWidget::event(event);
}

bool TDayTree::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ContextMenu)
        m_menuByMouse = static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse;
    return QTreeWidget::viewportEvent(event);
}

void TDayTree::mousePressEvent(QMouseEvent* event) {
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) m_form->TreeViewMouseDown(itemAt(event->position().toPoint()));
}

void TDayTree::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(kMimeType)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TDayTree::dragMoveEvent(QDragMoveEvent* event) {
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    if (m_form->TreeViewDragOver(target, event->mimeData()->hasFormat(kMimeType))) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TDayTree::dropEvent(QDropEvent* event) {
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    if (!m_form->TreeViewDragOver(target, event->mimeData()->hasFormat(kMimeType))) {
        event->ignore();
        return;
    }
    // Copy, never move: the items are the form's to rebuild.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_form->TreeViewEndDrag(target);
}

QStringList TDayTree::mimeTypes() const { return {QString::fromLatin1(kMimeType)}; }

QMimeData* TDayTree::mimeData(const QList<QTreeWidgetItem*>&) const {
    auto* payload = new QMimeData;
    payload->setData(QString::fromLatin1(kMimeType), QByteArray("node"));
    return payload;
}

void TFormMain::TreeViewMouseDown(QTreeWidgetItem* item) {
    const int kind = nodeKind(item);
    m_dragSource = item && kind != DayNode ? nodePosition(item) : -1;
    marcaCorDoNo(item);
}

void TFormMain::marcaCorDoNo(QTreeWidgetItem* item) {
    if (nodeKind(item) != ActivityNode) return;
    const int pos = nodePosition(item);
    if (pos < 0 || static_cast<std::size_t>(pos) >= m_doc.count()) return;
    const int index = agenda::priorityIndex(m_doc.activities[pos].Prioridade);
    if (index >= 0 && index < agenda::kPriorityCount) Pop[index]->setChecked(true);
}

void TFormMain::TreeViewContextPopup(const QPoint& pos) {
    // The menu's commands act on the selected node, so the node under the pointer becomes the
    // selected one and the colour ticked is its own. From the keyboard the menu opens on the
    // selected node.
    QPoint at = pos;
    if (!TreeView->menuByMouse()) {
        if (QTreeWidgetItem* node = selectedNode()) at = TreeView->visualItemRect(node).center();
    } else if (QTreeWidgetItem* item = TreeView->itemAt(pos)) {
        TreeView->clearSelection();
        TreeView->setCurrentItem(item);
        item->setSelected(true);
    }
    marcaCorDoNo(selectedNode());
    PopupMenu->popup(TreeView->viewport()->mapToGlobal(at));
}

bool TFormMain::TreeViewDragOver(QTreeWidgetItem* target, bool fromTree) const {
    return fromTree && nodeKind(target) == TimeNode;
}

void TFormMain::TreeViewEndDrag(QTreeWidgetItem* target) {
    const int source = m_dragSource;
    const int destination = nodePosition(target);
    const auto valid = [this](int p) { return p >= 0 && static_cast<std::size_t>(p) < m_doc.count(); };
    if (nodeKind(target) != TimeNode || !valid(source) || !valid(destination)) return;
    m_doc.activities[source].DataHora = m_doc.activities[destination].DataHora;
    // Moving an activity changes the file's contents as much as any other edit.
    Modificado(true);
    m_doc.refreshPending = true;
    TreeViewExit();
}

bool TFormMain::TreeViewEditing(QTreeWidgetItem* item) const {
    const int kind = nodeKind(item);
    return kind == TimeNode || kind == ActivityNode;
}

QString TFormMain::TreeViewEdited(QTreeWidgetItem* item, const QString& typed) {
    const QString old = item ? item->text(0) : QString();
    if (!item || typed == old) return old;
    if (nodeKind(item) == TimeNode) {
        const auto time = common::parseTime(typed.toStdString());
        if (!time) {
            m_services.messages->warning(QString::fromUtf8("O valor digitado [") + typed +
                                         QString::fromUtf8("] não é um horário válido"));
            return old;
        }
        agenda::retimeGroup(m_doc, selectedDate(), old.toStdString(), *time);
        Modificado(true);
        m_doc.refreshPending = true;
        // The label in the one form the nodes are compared by, so a second rename finds them.
        return toQString(common::timeText(*time));
    }
    if (nodeKind(item) == ActivityNode) {
        const int pos = nodePosition(item);
        if (pos < 0 || static_cast<std::size_t>(pos) >= m_doc.count()) return old;
        m_doc.activities[pos].Texto = typed.toStdString();
        Modificado(true);
        m_doc.refreshPending = true;
        return typed;
    }
    return old;
}

void TFormMain::Menu_InserirClick() {
    m_formAtiv->setDate(selectedDate());
    QTreeWidgetItem* node = selectedNode();
    if (nodeKind(node) == TimeNode)
        if (const auto time = common::parseTime(node->text(0).toStdString())) m_formAtiv->setTime(*time);
    m_formAtiv->setAltering(false);
    execAtivDialog(*m_formAtiv);
    Modificado(true);
    m_doc.refreshPending = true;
    TreeViewExit();
}

void TFormMain::Menu_AlterarClick() {
    QTreeWidgetItem* node = selectedNode();
    if (!node) return;
    if (nodeKind(node) == DayNode) {
        m_services.messages->warning(QString::fromUtf8("Não há atividade selecionada para alterar"));
        return;
    }
    if (nodeKind(node) != ActivityNode) return;
    const int pos = nodePosition(node);
    if (pos < 0 || static_cast<std::size_t>(pos) >= m_doc.count()) return;

    const agenda::Activity remembered = m_doc.activities[pos];
    m_doc.removeAt(static_cast<std::size_t>(pos));
    m_formAtiv->setDate(common::datePart(remembered.DataHora));
    m_formAtiv->setTime(common::timePart(remembered.DataHora));
    m_formAtiv->setTexto(toQString(remembered.Texto));
    m_formAtiv->setPrioridade(remembered.Prioridade);
    m_formAtiv->setAltering(true);
    execAtivDialog(*m_formAtiv);
    if (!m_formAtiv->accepted()) m_doc.add(remembered);
    m_formAtiv->setAltering(false);
    Modificado(true);
    m_doc.refreshPending = true;
    TreeViewExit();
}

void TFormMain::Menu_DeletarClick() {
    QTreeWidgetItem* node = selectedNode();
    if (!node) {
        m_services.messages->warning(QString::fromUtf8("Não há atividade selecionada para remover"));
        return;
    }
    const int pos = nodePosition(node);
    const bool valid = pos >= 0 && static_cast<std::size_t>(pos) < m_doc.count();
    if (nodeKind(node) == TimeNode && valid) {
        const QString label = node->text(0);
        const QString question = QString::fromUtf8("Confirma a remoção das atividades agendadas para este HORÁRIO: \r") +
                                 toQString(common::dateTimeText(m_doc.activities[pos].DataHora));
        if (m_services.messages->askYesNo(question)) {
            agenda::removeTimeGroup(m_doc, selectedDate(), label.toStdString());
            m_doc.refreshPending = true;
            TreeViewExit();
            atualizaStatus();
        }
    } else if (nodeKind(node) == ActivityNode && valid) {
        const agenda::Activity& a = m_doc.activities[pos];
        const QString question = QString::fromUtf8("Confirma a remoção da atividade selecionada: \r\r") +
                                 toQString(common::dateTimeText(a.DataHora)) + " " + toQString(a.Texto);
        if (m_services.messages->askYesNo(question)) {
            m_doc.removeAt(static_cast<std::size_t>(pos));
            m_doc.refreshPending = true;
            TreeViewExit();
        }
    }
    Modificado(true);
}

void TFormMain::ModificaPrioridade(int code) {
    QTreeWidgetItem* node = selectedNode();
    if (nodeKind(node) == ActivityNode) {
        const int pos = nodePosition(node);
        if (pos >= 0 && static_cast<std::size_t>(pos) < m_doc.count() &&
            m_doc.activities[pos].Prioridade != code) {
            m_doc.activities[pos].Prioridade = static_cast<std::int16_t>(code);
            node->setIcon(0, resources::treeIcon(code));
            TreeView->viewport()->update();
            // A new colour is a change of the file's contents.
            Modificado(true);
        }
    }
    const int index = agenda::priorityIndex(code);
    if (index >= 0 && index < agenda::kPriorityCount) Pop[index]->setChecked(true);
    VerificaAtividades();
}
