#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPainter;

// The drawing behind Icons.h. Every picture is keyed by a short text ("tree/2", "Menu_Salvar",
// "book/3", "app") and drawn on a 16-unit design grid that is mapped onto the pixel size asked
// for, with outlines snapped to whole pixels so the small sizes stay sharp.
namespace resources::detail {

// Draws the picture `key` into a size x size square at the painter's origin; false for an
// unknown key (nothing is drawn then).
bool paintIcon(QPainter& painter, const QString& key, int size);
bool knownIcon(const QString& key);

// The picture at one size and mode, cached: disabled and selected modes are derived from the
// normal drawing.
QPixmap iconPixmap(const QString& key, int size, QIcon::Mode mode = QIcon::Normal);

// The fill colour of a priority code 4..13; invalid otherwise.
QColor priorityFill(int code);

// The device pixels per pixel of the application's screens (the largest; 1 before the
// application exists).
qreal screenPixelRatio();

// iconPixmap drawn at size x ratio device pixels and carrying that device pixel ratio, so that
// it shows at `size` pixels and sharp on a screen of that ratio; at ratio 1 the same pixmap.
QPixmap iconPixmapAt(const QString& key, int size, qreal ratio);

// An icon whose engine draws `key` at whatever size is asked for.
QIcon drawnIcon(const QString& key);

}  // namespace resources::detail
