// Contacts in and out at the sizes people keep: 10,000 entries exported as vCards and imported
// back, and a Google Contacts CSV of 10,000 rows imported. Figures per whole file.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "catalog/core/CatalogEntry.h"
#include "interchange/core/ContactCsv.h"
#include "interchange/core/VCard.h"

namespace {

constexpr int kContacts = 10'000;

std::vector<catalog::CatalogEntry> catalogOf(int n) {
    using namespace catalog;
    std::vector<CatalogEntry> out;
    for (int i = 0; i < n; ++i) {
        CatalogEntry e;
        const bool person = i % 2 == 0;
        e[Nome] = (person ? "PESSOA " : "EMPRESA ") + std::to_string(i) + " DA SILVA";
        e[FisicaJuridica] = person ? "1" : "0";
        e[Sexo] = "1";
        e[ResidCom_P] = person ? "0" : "1";
        e[Prefixo_P] = "Rua";
        e[Endereco_P] = "Getúlio Vargas " + std::to_string(i);
        e[Bairro_P] = "Centro";
        e[Cidade_P] = "São Leopoldo";
        e[UF_P] = "RS";
        e[CEP_P] = "93010-000";
        e[Fone1_P] = "(51) 3333-" + std::to_string(1000 + i % 9000);
        e[Email_P] = "contato" + std::to_string(i) + "@exemplo.com.br";
        e[ResidCom_S] = "0";
        e[Obs] = "Cliente desde 1999, prefere ligações à tarde.";
        e[DtCadastro] = "15/03/1999";
        out.push_back(std::move(e));
    }
    return out;
}

std::string googleCsvOf(int n) {
    std::string s = "First Name,Last Name,Organization Name,Notes,E-mail 1 - Label,E-mail 1 - Value,"
                    "Phone 1 - Label,Phone 1 - Value,Address 1 - Label,Address 1 - Street,Address 1 - City,"
                    "Address 1 - Region,Address 1 - Postal Code,Address 1 - Country\r\n";
    for (int i = 0; i < n; ++i)
        s += "Ana " + std::to_string(i) + ",Lima,ACME,\"Prima, ligar à noite\",* Home,ana" + std::to_string(i) +
             "@exemplo.com.br,Mobile,+55 51 99999-1234,Home,\"Rua das Flores, 10\",Porto Alegre,"
             "Rio Grande do Sul,90000-000,Brasil\r\n";
    return s;
}

void BM_ExportVCards(benchmark::State& state) {
    const auto entries = catalogOf(kContacts);
    for (auto _ : state) benchmark::DoNotOptimize(interchange::exportVCards(entries));
    state.SetItemsProcessed(state.iterations() * kContacts);
}

void BM_ImportVCards(benchmark::State& state) {
    const std::string text = interchange::exportVCards(catalogOf(kContacts));
    for (auto _ : state) benchmark::DoNotOptimize(interchange::importVCards(text, 46000));
    state.SetItemsProcessed(state.iterations() * kContacts);
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_ImportGoogleCsv(benchmark::State& state) {
    const std::string text = googleCsvOf(kContacts);
    for (auto _ : state) benchmark::DoNotOptimize(interchange::importContactsCsv(text, 46000));
    state.SetItemsProcessed(state.iterations() * kContacts);
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}

}  // namespace

BENCHMARK(BM_ExportVCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportVCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportGoogleCsv)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
