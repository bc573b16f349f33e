#pragma once

#include <filesystem>
#include <string>

#include "common/Result.h"

namespace storage {

// A system error in the user's words ("Não há espaço livre no disco.", "Arquivo não
// encontrado.", "Permissão negada."); an error without a text of its own gets the system's.
std::string systemErrorText(int err);

// "<file>: <systemErrorText> (<the system's own text>)", for the messages that name a file.
std::string fileErrorText(const std::filesystem::path& file, int err);

// A failed read of a file the user named (common::readFileBytes, openRegularFile) in the user's
// words; any other error's message as it is.
std::string readErrorText(const std::filesystem::path& file, const common::Error& error);

}  // namespace storage
