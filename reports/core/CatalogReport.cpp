#include "reports/core/CatalogReport.h"

namespace reports {
namespace {

using catalog::CatalogEntry;
namespace f = catalog;

void address(std::vector<std::string>& lines, const CatalogEntry& e, const char* title,
             f::Field prefixo, f::Field endereco, f::Field bairro, f::Field cidade, f::Field uf,
             f::Field cep, f::Field fone1, f::Field fone2, f::Field email) {
    lines.emplace_back(title);
    lines.push_back("  " + e[prefixo] + " " + e[endereco] + "  BAIRRO: " + e[bairro]);
    lines.push_back("  CIDADE: " + e[cidade] + "  UF: " + e[uf] + "  CEP: " + e[cep]);
    lines.push_back("  FONE 1: " + e[fone1]);
    lines.push_back("  FONE 2: " + e[fone2]);
    lines.push_back("  e-mail: " + e[email]);
    lines.emplace_back();
}

}  // namespace

std::vector<std::string> FiltraDadosCadastro(const catalog::CatalogDocument& doc,
                                             const CatalogReportOptions& o) {
    std::vector<std::string> lines;
    if (!o.fisica && !o.juridica) return lines;
    for (const CatalogEntry& e : doc.entries) {
        const std::string& kind = e[f::FisicaJuridica];
        if (kind == "0" && !o.juridica) continue;
        if (kind == "1" && !o.fisica) continue;

        lines.push_back("NOME:  " + e[f::Nome]);
        lines.push_back("EXTRA: " + e[f::DeOnde]);
        if (o.identificacao) {
            if (o.fisica) {
                lines.push_back("CPF:   " + e[f::CPF]);
                lines.emplace_back();
            }
            if (o.juridica) {
                lines.push_back("NOME FANTASIA:  " + e[f::NomeFantasia]);
                lines.push_back("INSC. ESTADUAL: " + e[f::InscricaoEst] + "CGC/CNPJ:       " + e[f::CGC]);
                lines.push_back("CONTATO 1:      " + e[f::Contato1]);
                lines.push_back("CONTATO 2:      " + e[f::Contato2]);
                lines.emplace_back();
            }
        }
        if (o.enderecoPrimario)
            address(lines, e, "ENDEREÇO 1:", f::Prefixo_P, f::Endereco_P, f::Bairro_P, f::Cidade_P,
                    f::UF_P, f::CEP_P, f::Fone1_P, f::Fone2_P, f::Email_P);
        if (o.enderecoSecundario)
            address(lines, e, "ENDEREÇO 2:", f::Prefixo_S, f::Endereco_S, f::Bairro_S, f::Cidade_S,
                    f::UF_S, f::CEP_S, f::Fone1_S, f::Fone2_S, f::Email_S);
        // The "Observação" box leaves out the notes; the registration date is always there.
        if (o.observacao) lines.push_back("Observação:     " + e[f::Obs]);
        lines.push_back("Dt Cadastro:    " + e[f::DtCadastro]);
        lines.emplace_back(80, '-');
    }
    return lines;
}

}  // namespace reports
