#pragma once

#include <QLabel>
#include <QString>

#include "resources/Icons.h"

// The document windows' red/green dot: whether the file holds every edit. A screen reader
// hears it, and the pointer shows it, in words.
inline void showSavedState(QLabel* dot, bool modified) {
    dot->setPixmap(resources::statusDot(modified));
    dot->setAccessibleName(QString::fromUtf8(modified ? "Arquivo alterado" : "Arquivo salvo"));
    dot->setToolTip(dot->accessibleName());
}
