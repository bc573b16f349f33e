#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// The pictures of the library archive "AgBiblioteca.kor": the splash logo, the credits picture,
// the agenda window's binding and page corners and the twelve month pictures. They are drawn by
// our own code, so the archive can be rebuilt at any time and the drawing can be tested.
namespace resources {

QStringList libraryPictureNames();                        // in archive order
QSize libraryPictureSize(const QString& fileName);        // invalid for an unknown name
QImage libraryPicture(const QString& fileName);           // opaque RGB32; null for an unknown name
QByteArray libraryPictureBmp(const QString& fileName);    // a 24-bit Windows BMP; empty if unknown

// The colour the binding strip and the page corners show outside the page, so the agenda
// window can paint the rest of its frame to match.
QColor libraryCoverColor();

}  // namespace resources
