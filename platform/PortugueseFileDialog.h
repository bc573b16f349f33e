#pragma once

#include <QIdentityProxyModel>

class QFileDialog;

namespace platform {

// Qt's own file dialog takes its dates and sizes from the system locale (the environment's
// LC_TIME or LANG) and its "Folder" from a text the Portuguese catalogue lacks, so on a
// machine set to another language it mixes English into a Portuguese interface. This model
// sits between the dialog and its file system model and writes those columns in the
// program's own locale (QLocale's default).
class PortugueseFileTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// Makes `dialog` Qt's own dialog (a desktop's native dialog would speak the desktop's
// language) with the Portuguese texts above.
void makePortuguese(QFileDialog& dialog);

}  // namespace platform
