#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The program's icons. Each one is drawn by our own code at the size it is asked for (so a 16 px
// icon is drawn for 16 px, not shrunk from a larger picture) and cached. Unknown names and
// indexes give a null icon or pixmap rather than a wrong picture.
namespace resources {

// The pixmaps below are drawn at the screen's device pixel ratio: their device-independent size
// is the size named, their pixels that many times more.

// Day tree image list: 0 day node, 1 time node of a past day, 2 of today, 3 of a future day,
// 4..13 the priority colours BRANCA, AZUL, VERDE, AMARELA, VERMELHA, LARANJA, ROSA, MARROM,
// TEAL, PRETA.
QIcon treeIcon(int index);
QPixmap treePixmap(int index, int size = 16);
constexpr int kTreeIconCount = 14;

QIcon commandIcon(const QString& actionObjectName);  // null QIcon for unknown names
QStringList commandIconNames();

QPixmap protectionKey(int size = 32);  // the draggable "Arquivo PROTEGIDO" key picture
QPixmap arrowButton();       // up arrow in the upper half, down arrow in the lower half (16x32)
QPixmap statusDot(bool modified);  // red when modified, green when saved (12 px)
QIcon appIcon();             // the program's icon (a spiral-bound agenda), several sizes
QIcon bookFrame(int n);      // notification-area animation frames book00..book05 (n = 0..5)
QIcon bookDisabled();        // the disabled-state notification-area icon

// The fill colour of a priority code 4..13 (BRANCA..PRETA); an invalid QColor otherwise.
QColor priorityColor(int code);

}  // namespace resources
