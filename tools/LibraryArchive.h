#pragma once

#include <filesystem>
#include <string>

namespace tools {

// Draws every library picture and packs them into the archive at `target`, replacing whatever
// was there. The archive is first made beside the target and only moved into place once its
// entry list holds every picture, so a failed run leaves the previous archive untouched.
// Needs a QGuiApplication (the pictures carry text). Returns an empty text on success, else
// what went wrong.
std::string makeLibraryArchive(const std::filesystem::path& target);

}  // namespace tools
