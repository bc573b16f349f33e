#pragma once

#include <QAction>
#include <QIcon>
#include <QKeySequence>

namespace widgets {

// A window's command as its menus and toolbar share it: found by its object name, captioned,
// with its icon, its hint (when given) as tooltip and status tip, and its shortcut. The texts
// are UTF-8.
inline QAction* makeCommand(QObject* parent, const char* name, const char* caption, const QIcon& icon,
                            const char* hint = nullptr, const QKeySequence& shortcut = {}) {
    auto* a = new QAction(QString::fromUtf8(caption), parent);
    a->setObjectName(QString::fromLatin1(name));
    a->setIcon(icon);
    if (hint) {
        a->setToolTip(QString::fromUtf8(hint));
        a->setStatusTip(QString::fromUtf8(hint));
    }
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    return a;
}

}  // namespace widgets
