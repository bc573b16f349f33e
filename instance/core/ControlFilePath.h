#pragma once

#include <string>

namespace instance {

// The control file name, in a folder that belongs to the user alone.
constexpr const char* kControlFileName = "KorAgenda.ins";

// Where this user's copies meet: $XDG_RUNTIME_DIR/KorAgenda.ins when that folder is the user's
// own; otherwise KorAgenda.ins in a folder "almanaquia-UID" of the temporary directory (TMPDIR,
// or /tmp when TMPDIR names no folder), created private on first use. So two users of one
// machine, and two sessions with runtime folders of their own, never count each other's copies.
// Raises EAppInstanceError when that per-user folder cannot be made or is not private to us.
std::string defaultControlFile();

}  // namespace instance
