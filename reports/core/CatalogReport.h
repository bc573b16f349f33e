#pragma once

#include <string>
#include <vector>

#include "catalog/core/CatalogDocument.h"

namespace reports {

// The option boxes of the print window's catalog panel, with their first values.
struct CatalogReportOptions {
    bool juridica = false;           // "Pessoa Jurídica"
    bool fisica = true;              // "Pessoa Física"
    bool identificacao = true;       // "Dados de Identificação"
    bool enderecoPrimario = true;    // "Endereço Primário"
    bool enderecoSecundario = true;  // "Endereço Secundário"
    bool observacao = true;          // "Observação"
};

// The catalog report: one block per entry of the chosen kinds, in document order, each
// closed by a line of 80 hyphens. The identification blocks follow the kind boxes, not the
// entry's own kind.
std::vector<std::string> FiltraDadosCadastro(const catalog::CatalogDocument& doc,
                                             const CatalogReportOptions& options);

}  // namespace reports
