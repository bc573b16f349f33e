#pragma once

#include <QImage>
#include <QString>

namespace moon {

// The program's moon pictures, drawn by our own code the first time one is asked for: for each
// size of the size table a full-Moon disc ("MOON_LARGE", "MOON_SMALL", "MOON_TINY"; ARGB, clear
// outside the disc) and its 1-bit mask ("MOON_BW_LARGE", ...; colour index 1 on the disc).
// An unknown name gives a null image.
QImage MoonPictureResource(const QString& name);

}  // namespace moon
