#include "scheduling/ui/PriorityNames.h"

#include "agenda/core/RoruzaDocument.h"

namespace scheduling {

QString priorityName(int index) {
    const std::string_view caption = agenda::priorityCaption(index);
    QString name = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    const QString prefix = QStringLiteral("Prioridade: ");
    if (name.startsWith(prefix)) name.remove(0, prefix.size());
    return name;
}

}  // namespace scheduling
