#include "interchange/core/ContactImport.h"

namespace interchange {

std::string importSummary(const ContactImport& r) {
    std::string text = r.entries.size() == 1 ? std::string("1 contato adicionado.")
                                             : std::to_string(r.entries.size()) + " contatos adicionados.";
    if (!r.unreadLines.empty()) {
        constexpr std::size_t kShown = 20;
        text += r.unreadLines.size() == 1 ? "\nLinha que não pôde ser lida: " : "\nLinhas que não puderam ser lidas: ";
        for (std::size_t i = 0; i < r.unreadLines.size() && i < kShown; ++i)
            text += (i ? ", " : "") + std::to_string(r.unreadLines[i]);
        if (r.unreadLines.size() > kShown) text += ", ...";
        text += ".";
    }
    if (r.cutFields > 0)
        text += "\n" + std::string(r.cutFields == 1 ? "1 texto passava" : std::to_string(r.cutFields) + " textos passavam") +
                " do tamanho do seu campo e " + (r.cutFields == 1 ? "foi cortado" : "foram cortados") +
                " como a janela de contatos cortaria.";
    if (r.replacedCharacters)
        text += "\nAlguns caracteres não podem ser gravados no catálogo e foram trocados por \"?\".";
    return text;
}

}  // namespace interchange
