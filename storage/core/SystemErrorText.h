#pragma once

#include <filesystem>
#include <string>

namespace storage {

// A system error in the user's words ("Não há espaço livre no disco.", "Arquivo não
// encontrado.", "Permissão negada."); an error without a text of its own gets the system's.
std::string systemErrorText(int err);

// "<file>: <systemErrorText> (<the system's own text>)", for the messages that name a file.
std::string fileErrorText(const std::filesystem::path& file, int err);

}  // namespace storage
