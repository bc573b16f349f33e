#include "platform/PortugueseFileDialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

namespace platform {

namespace {

// The columns of QFileSystemModel.
enum Column { Name = 0, Size = 1, Type = 2, Modified = 3 };

// What QFileSystemModel calls a folder, a root, a broken link or an unknown entry; a regular
// file keeps the model's own text, the MIME type's description, which is already translated.
QString typeText(const QFileInfo& info) {
    if (info.isRoot()) return QStringLiteral("Unidade");
    if (info.isFile()) return QString();
    if (info.isDir()) return QStringLiteral("Pasta");
    if (info.isSymLink()) return QStringLiteral("Atalho");
    return QStringLiteral("Desconhecido");
}

}  // namespace

QVariant PortugueseFileTexts::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
    case Size:
        // Folders have no size; the model writes an empty text for them.
        if (files->isDir(source)) break;
        return QLocale().formattedDataSize(files->size(source));
    case Type: {
        const QString text = typeText(files->fileInfo(source));
        if (!text.isEmpty()) return text;
        break;
    }
    case Modified: {
        const QDateTime when = files->lastModified(source);
        if (!when.isValid()) return QString();
        return QLocale().toString(when, QLocale::ShortFormat);
    }
    default: break;
    }
    return QIdentityProxyModel::data(index, role);
}

void makePortuguese(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLocale(QLocale());
    dialog.setProxyModel(new PortugueseFileTexts(&dialog));
    // Qt's default size cuts the dates of the detail view off; a dialog that fits them, on
    // any screen it fits on.
    QSize size = dialog.sizeHint().expandedTo(QSize(800, 500));
    if (const QScreen* screen = dialog.screen()) size = size.boundedTo(screen->availableSize());
    dialog.resize(size);
    // The detail view's columns as wide as their longest texts need, or wider as the user left them.
    if (auto* list = dialog.findChild<QTreeView*>()) {
        const QFontMetrics metrics = list->fontMetrics();
        const QString widest[] = {QString(), QStringLiteral("999,9 KiB"), QStringLiteral("Pacote Zip"),
                                  QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(20, 58)),
                                                     QLocale::ShortFormat)};
        QHeaderView* header = list->header();
        for (int column : {Size, Type, Modified}) {
            const QString title = header->model()->headerData(column, Qt::Horizontal).toString();
            const int needed = std::max(metrics.horizontalAdvance(widest[column]), metrics.horizontalAdvance(title)) +
                               3 * metrics.averageCharWidth();
            if (header->sectionSize(column) < needed) header->resizeSection(column, needed);
        }
    }
}

}  // namespace platform
