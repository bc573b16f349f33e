#pragma once

#include <filesystem>
#include <optional>

#include "storage/core/ConflictCopy.h"
#include "platform/MessageService.h"

// The file watch of a document window found the file changed on disk while the window holds
// unsaved edits, and saved them to a copy (`saved`). True when the copy was written (`copy`
// then says where); false, after telling the user why not, when it was not: the file must
// then not be reloaded over the edits.
bool keepConflictCopy(const common::Result<std::filesystem::path>& saved, platform::MessageService* messages,
                      std::optional<std::filesystem::path>& copy);

// After the reload: where the unsaved edits went, when a copy was made.
void tellConflictCopy(platform::MessageService* messages, const std::optional<std::filesystem::path>& copy);
