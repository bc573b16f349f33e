#pragma once

#include <random>
#include <string>
#include <vector>

#include "agenda/core/RoruzaDocument.h"

namespace reports::bench {

// The most the program keeps: 25,002 activities over ten years (2025 to 2034), with
// Portuguese texts of everyday length, every colour, in chronological order.
inline agenda::RoruzaDocument capacityAgenda() {
    static const std::vector<std::string> kWhat = {
        "Reunião no banco com", "Consulta médica de", "Aniversário da", "Pagar a conta de luz de",
        "Levar o carro à revisão com", "Almoço com", "Entregar relatório trimestral a",
        "Vacinação das crianças com", "Ligar para", "Matrícula na academia com"};
    static const std::vector<std::string> kWho = {"João", "Ana", "José Antônio", "Conceição", "Márcia",
                                                  "Luís Fernando", "Inês", "Sérgio", "Cláudia", "Otávio"};
    agenda::RoruzaDocument doc;
    doc.fileName = "/home/usuario/Agenda.za";
    const char* labels[] = {"casa", "trabalho", "saúde", "família", "urgente",
                            "contas", "amigos", "escola", "viagens", "outros"};
    for (std::size_t i = 0; i < doc.legend.size(); ++i) doc.legend[i].Rotulo = labels[i];
    std::mt19937 rng(20261209);
    const common::Moment first = *common::encodeDate(2025, 1, 1);
    const int days = static_cast<int>(*common::encodeDate(2035, 1, 1) - first);
    std::uniform_int_distribution<int> day(0, days - 1), minute(6 * 60, 22 * 60), pick(0, 9), colour(4, 13);
    for (std::size_t i = 0; i < agenda::kCapacityLimit + 2; ++i) {
        const common::Moment when = first + day(rng) + minute(rng) / 1440.0;
        doc.add({when, kWhat[static_cast<std::size_t>(pick(rng))] + " " + kWho[static_cast<std::size_t>(pick(rng))],
                 static_cast<std::int16_t>(colour(rng))});
    }
    doc.sort();
    return doc;
}

}  // namespace reports::bench
