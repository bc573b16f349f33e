#include "widgets/ConflictCopyNotice.h"

#include "widgets/UiText.h"

bool keepConflictCopy(const storage::ConflictCopyOutcome& saved, platform::MessageService* messages,
                      std::optional<std::filesystem::path>& copy) {
    if (!saved.ok) {
        messages->warning(toQString(storage::conflictCopyFailedMessage(saved.message)));
        return false;
    }
    copy = saved.path;
    return true;
}

void tellConflictCopy(platform::MessageService* messages, const std::optional<std::filesystem::path>& copy) {
    if (copy) messages->information(toQString(storage::conflictCopyMessage(*copy)));
}
