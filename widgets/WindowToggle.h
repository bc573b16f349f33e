#pragma once

#include <QWidget>

namespace widgets {

// The help and credits windows come and go with one command: shown, they hide; hidden, they
// come to the front.
inline void toggleWindow(QWidget* w) {
    if (w->isVisible()) {
        w->hide();
        return;
    }
    w->show();
    w->raise();
    w->activateWindow();
}

}  // namespace widgets
