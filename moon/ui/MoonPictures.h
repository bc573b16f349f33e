#pragma once

#include <QImage>
#include <QString>

#include "moon/core/MoonDrawing.h"

namespace moon {

// The program's moon pictures, drawn by our own code the first time one is asked for: for each
// size of the size table a full-Moon disc ("MOON_LARGE", "MOON_SMALL", "MOON_TINY"; ARGB, clear
// outside the disc) and its 1-bit mask ("MOON_BW_LARGE", ...; colour index 1 on the disc).
// An unknown name gives a null image.
QImage MoonPictureResource(const QString& name);

// The same pictures drawn `scale` times finer, for screens with that many device pixels to a
// pixel: the size row with every length multiplied (the disc's centre and radius to the nearest
// device pixel), and its full-disc picture and mask, drawn afresh at that resolution. Scale 1
// gives the row and pictures above.
MoonSizeRow ScaledMoonSizeRow(TMoonSize size, int scale);
QImage ScaledMoonPicture(TMoonSize size, int scale);
QImage ScaledMoonMask(TMoonSize size, int scale);

}  // namespace moon
