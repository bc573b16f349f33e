#pragma once

#include <QString>

class QAction;
class QLabel;
class QPushButton;
class QStatusBar;
class QWidget;

namespace widgets {

// "Sincronizar" of a document window (F5, off until the window is wired to a sync), and Esc to
// stop a running sync: on only while one runs, so it takes nothing away from the window. The
// window connects them to its hooks.
QAction* makeSyncCommand(QWidget* window);
QAction* makeSyncCancel(QWidget* window);

// The sync's line in the status bar and its "Cancelar" button (which triggers `cancel`), both
// hidden until a sync tells something.
struct SyncStatusLine {
    QLabel* text = nullptr;
    QPushButton* cancel = nullptr;
};
SyncStatusLine addSyncStatusLine(QStatusBar* bar, QAction* cancel);

// What the sync says now (nothing hides the line); "Cancelar" and Esc only while it runs.
void showSyncStatus(const SyncStatusLine& line, QAction* cancel, const QString& text, bool running);

}  // namespace widgets
