#pragma once

#include <QString>

namespace platform {

// The file and directory choosers. An empty result means the user cancelled.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // `filter` in Qt's form, e.g. "Agenda (*.za);;Todos (*)".
    // `defaultSuffix` (no dot) goes onto a typed name that has none, as in the save chooser.
    virtual QString openFile(const QString& caption, const QString& directory, const QString& filter,
                             const QString& defaultSuffix = QString()) = 0;
    virtual QString saveFile(const QString& caption, const QString& directory, const QString& filter,
                             const QString& defaultSuffix = QString()) = 0;
    virtual QString directory(const QString& caption, const QString& directory) = 0;
};

}  // namespace platform
