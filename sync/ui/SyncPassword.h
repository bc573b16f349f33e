#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "sync/core/DavClient.h"
#include "sync/net/FileSync.h"
#include "sync/ui/SyncSettings.h"

class QWidget;

namespace davsync {

// The password of server+user from the desktop's secret service (libsecret, over D-Bus); when
// none answers or it holds none, asks the user (a password dialog whose "Lembrar" stores it when
// a secret service is there). Nothing when the user cancels.
std::optional<std::string> syncPassword(const SyncSettings& s, QWidget* parent, bool askEvenIfStored = false);
// False when no secret service answers (or it refused to store).
bool storeSyncPassword(const SyncSettings& s, const std::string& password);
void forgetSyncPassword(const SyncSettings& s);
// Whether a secret service answers on the session bus.
bool secretServiceAvailable();
// Whether the secret service holds a password for server+user.
bool hasStoredSyncPassword(const SyncSettings& s);

// The account for the agenda's or the catalog's collection, with its password; nothing when that
// collection is not set up (or its address cannot be used) or the user cancelled the password
// question.
std::optional<SyncAccount> syncAccountFor(CollectionKind kind, const std::filesystem::path& iniFile, QWidget* parent);
// The same from settings already read.
std::optional<SyncAccount> syncAccountFor(CollectionKind kind, const SyncSettings& s, QWidget* parent);

}  // namespace davsync
