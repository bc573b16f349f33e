#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace catalog {

// The pictures of the list rows: 0 company, 1 man, 2 woman; each drawn at 16 and 32 pixels.
enum class EntryPicture { Company = 0, Man = 1, Woman = 2, Person = 3 };  // Person: sex not known
QIcon entryIcon(EntryPicture picture);
QPixmap entryPixmap(EntryPicture picture, int size);

// The toolbar and menu pictures of the catalog's own commands (Menu_Anexar, Menu_Inserir,
// Menu_EnviarMensagem, Menu_IconesGrandes, ...); the shared file commands come from resources.
// A null icon for a name it does not draw.
QIcon catalogCommandIcon(const QString& actionObjectName);

}  // namespace catalog
