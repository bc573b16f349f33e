#include "storage/core/StorageTexts.h"

namespace storage {

const char* const kPackFailedMessage = "Não foi possível gravar os dados.";
const char* const kInvalidFormatMessage = "Formato do arquivo inválido.";

std::string wrongPasswordMessage(const std::string& fileName) {
    return "A senha digitada para o arquivo [" + fileName + "] não confere !";
}

std::string skippedLinesMessage(const std::vector<int>& lines) {
    if (lines.empty()) return {};
    constexpr std::size_t kShown = 10;
    std::string list;
    for (std::size_t i = 0; i < lines.size() && i < kShown; ++i) {
        if (i > 0) list += ", ";
        list += std::to_string(lines[i]);
    }
    if (lines.size() > kShown) list += ", ...";
    return "Algumas linhas do arquivo não estão no formato esperado e foram ignoradas ou lidas "
           "em parte (linhas " + list + "). Ao salvar, as linhas ignoradas serão descartadas e as lidas "
           "em parte serão gravadas como foram lidas.";
}

}  // namespace storage
