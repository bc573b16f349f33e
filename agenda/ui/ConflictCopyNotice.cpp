#include "agenda/ui/ConflictCopyNotice.h"

#include "agenda/ui/UiText.h"

bool keepConflictCopy(const agenda::ConflictCopyOutcome& saved, platform::MessageService* messages,
                      std::optional<std::filesystem::path>& copy) {
    if (!saved.ok) {
        messages->warning(toQString(agenda::conflictCopyFailedMessage(saved.message)));
        return false;
    }
    copy = saved.path;
    return true;
}

void tellConflictCopy(platform::MessageService* messages, const std::optional<std::filesystem::path>& copy) {
    if (copy) messages->information(toQString(agenda::conflictCopyMessage(*copy)));
}
