#include "widgets/SyncCommands.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include "resources/Icons.h"
#include "widgets/MakeCommand.h"

namespace widgets {

QAction* makeSyncCommand(QWidget* window) {
    QAction* command = makeCommand(window, "Menu_Sincronizar", "Sincronizar",
                                   resources::commandIcon(QStringLiteral("Menu_Sincronizar")),
                                   "Sincronizar com o servidor", QKeySequence(Qt::Key_F5));
    command->setEnabled(false);
    return command;
}

QAction* makeSyncCancel(QWidget* window) {
    auto* cancel = new QAction(QString::fromUtf8("Cancelar sincronização"), window);
    cancel->setObjectName("Menu_CancelarSincronizacao");
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    cancel->setShortcutContext(Qt::WindowShortcut);
    cancel->setEnabled(false);
    window->addAction(cancel);
    return cancel;
}

SyncStatusLine addSyncStatusLine(QStatusBar* bar, QAction* cancel) {
    SyncStatusLine line;
    line.text = new QLabel(bar);
    line.text->setObjectName("LbSincronizacao");
    // As wide as its text, and no wider than the room left: a long line must not widen the
    // window; it is cut, and shown whole in its tip.
    line.text->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    line.text->setMinimumWidth(80);
    line.text->hide();
    // Beside the permanent pieces: a tip the status line shows (a toolbar button's) takes the
    // place of the other panels, and would be drawn under this line if it were one of them.
    bar->addPermanentWidget(line.text);
    line.cancel = new QPushButton(QString::fromUtf8("Cancelar"), bar);
    line.cancel->setObjectName("ButCancelarSincronizacao");
    line.cancel->setToolTip(QString::fromUtf8("Cancelar a sincronização (Esc)"));
    line.cancel->hide();
    bar->addPermanentWidget(line.cancel);
    QObject::connect(line.cancel, &QPushButton::clicked, cancel, &QAction::trigger);
    return line;
}

void showSyncStatus(const SyncStatusLine& line, QAction* cancel, const QString& text, bool running) {
    line.text->setText(text);
    line.text->setToolTip(text);
    line.text->setAccessibleName(text);
    line.text->setVisible(!text.isEmpty());
    line.cancel->setVisible(running);
    cancel->setEnabled(running);
}

}  // namespace widgets
