#include "widgets/ConflictCopyNotice.h"

#include "widgets/UiText.h"

bool keepConflictCopy(const common::Result<std::filesystem::path>& saved, platform::MessageService* messages,
                      std::optional<std::filesystem::path>& copy) {
    if (!saved) {
        messages->warning(toQString(storage::conflictCopyFailedMessage(saved.error().message)));
        return false;
    }
    copy = *saved;
    return true;
}

void tellConflictCopy(platform::MessageService* messages, const std::optional<std::filesystem::path>& copy) {
    if (copy) messages->information(toQString(storage::conflictCopyMessage(*copy)));
}
