#pragma once

#include <string>
#include <vector>

namespace storage {

// The texts that the agenda and the catalog show alike for what a load or a save found.
extern const char* const kPackFailedMessage;     // "Não foi possível gravar os dados."
extern const char* const kInvalidFormatMessage;  // "Formato do arquivo inválido."
// "A senha digitada para o arquivo [" + file name + "] não confere !"
std::string wrongPasswordMessage(const std::string& fileName);
// A note on the lines a load could not read whole, so the user knows before saving over
// them; empty when there are none.
std::string skippedLinesMessage(const std::vector<int>& lines);

}  // namespace storage
