#include "cli/CatalogCommands.h"

#include <cstdio>
#include <iostream>
#include <map>

#include "agenda/core/RoruzaStorage.h"
#include "catalog/core/AceImport.h"
#include "catalog/core/CatalogStorage.h"
#include "cli/CliSupport.h"
#include "common/DateText.h"
#include "common/FileBytes.h"
#include "interchange/core/ContactCsv.h"
#include "interchange/core/FileReplace.h"
#include "interchange/core/VCard.h"
#include "storage/core/SystemErrorText.h"

namespace cli {

namespace fs = std::filesystem;
using catalog::CatalogDocument;
using catalog::CatalogEntry;

const char* const kCatalogHelp =
    "Uso: almanaquia catalog SUBCOMANDO ...\n"
    "  list ARQUIVO.zc [--json]\n"
    "  import-ace ENTRADA.ace\n"
    "  import-csv ENTRADA.csv ARQUIVO.zc\n"
    "  import-vcf ENTRADA.vcf ARQUIVO.zc\n"
    "  export-vcf ARQUIVO.zc SAIDA.vcf\n"
    "\"almanaquia catalog SUBCOMANDO --help\" explica cada um.\n";

namespace {

const std::map<std::string, const char*> kHelp = {
    {"list",
     "Uso: almanaquia catalog list ARQUIVO.zc [--json]\n"
     "Lista os contatos do catálogo, um por linha: nome, CPF ou CGC/CNPJ, cidade/UF, fone 1 e\n"
     "e-mail do endereço principal, separados por tabulação.\n"
     "  --json            uma lista JSON, um objeto por contato com os 32 campos na ordem do\n"
     "                    arquivo: Nome, FisicaJuridica, DeOnde, CPF, Sexo, NomeFantasia,\n"
     "                    InscricaoEst, CGC, Contato1, Contato2, ResidCom_P, Prefixo_P,\n"
     "                    Endereco_P, Bairro_P, Cidade_P, UF_P, CEP_P, Fone1_P, Fone2_P, Email_P,\n"
     "                    os mesmos _S do endereço secundário, Obs e DtCadastro (DD/MM/AAAA),\n"
     "                    e \"cadastro\", a mesma data em ISO 8601 (2027-01-02)\n"
     "  --password-stdin  lê a senha de um arquivo protegido da entrada padrão\n"},
    {"import-ace",
     "Uso: almanaquia catalog import-ace ENTRADA.ace\n"
     "Converte um catálogo da versão anterior no arquivo .zc de mesmo nome ao lado dele.\n"},
    {"import-csv",
     "Uso: almanaquia catalog import-csv ENTRADA.csv ARQUIVO.zc\n"
     "Acrescenta ao catálogo (criado quando não existe) os contatos de um arquivo CSV exportado\n"
     "por Google Contatos, Outlook, Thunderbird ou uma planilha, e grava o catálogo. Colunas\n"
     "que nenhum campo recebe ficam em EXTRA ou em Obs, com o título da coluna.\n"
     "Um arquivo de mais de 64 MB, com uma linha de mais de 1 MB ou mais de 100.000 contatos é\n"
     "recusado inteiro.\n"
     "  --password-stdin  lê a senha de um arquivo protegido da entrada padrão\n"},
    {"import-vcf",
     "Uso: almanaquia catalog import-vcf ENTRADA.vcf ARQUIVO.zc\n"
     "Acrescenta ao catálogo (criado quando não existe) os contatos de um arquivo vCard (2.1, 3.0\n"
     "ou 4.0, como celulares e programas de correio gravam), e grava o catálogo.\n"
     "Um arquivo de mais de 256 MB, com uma linha de mais de 16 MB ou mais de 100.000 contatos\n"
     "é recusado inteiro.\n"
     "  --password-stdin  lê a senha de um arquivo protegido da entrada padrão\n"},
    {"export-vcf",
     "Uso: almanaquia catalog export-vcf ARQUIVO.zc SAIDA.vcf\n"
     "Grava todos os contatos do catálogo como vCard 4.0.\n"
     "  --password-stdin  lê a senha de um arquivo protegido da entrada padrão\n"},
};

// The JSON keys of the 32 fields, in their order.
const char* const kFieldKeys[catalog::kFieldCount] = {
    "Nome", "FisicaJuridica", "DeOnde", "CPF", "Sexo", "NomeFantasia", "InscricaoEst", "CGC",
    "Contato1", "Contato2", "ResidCom_P", "Prefixo_P", "Endereco_P", "Bairro_P", "Cidade_P", "UF_P",
    "CEP_P", "Fone1_P", "Fone2_P", "Email_P", "ResidCom_S", "Prefixo_S", "Endereco_S", "Bairro_S",
    "Cidade_S", "UF_S", "CEP_S", "Fone1_S", "Fone2_S", "Email_S", "Obs", "DtCadastro"};

// A date text (DD/MM/AAAA) in ISO 8601; empty when it is no date.
std::string isoDate(const std::string& text) {
    const auto d = common::parseDate(text);
    if (!d) return {};
    const common::CivilDate c = common::decodeDate(*d);
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", c.year, c.month, c.day);
    return out;
}

int loadCatalogFile(const fs::path& file, const Arguments& args, const ScratchDir& scratch, CatalogDocument& doc,
                    bool mayBeNew) {
    doc.fileName = file.string();
    const auto loaded = catalog::loadCatalog(doc, scratch.path());
    return finishLoad(file, loaded, &catalog::CatalogLoad::irregularLines, catalog::kExtractFailedMessage,
                      "um catálogo", mayBeNew, args, doc);
}

int list(const Arguments& args) {
    if (args.positional.size() != 1) return usage("catalog list pede um ARQUIVO.zc", "catalog list");
    ScratchDir scratch;
    if (!scratch.ok()) return fail("não foi possível criar um diretório temporário");
    CatalogDocument doc;
    if (int status = loadCatalogFile(argumentPath(args.positional[0]), args, scratch, doc, false)) return status;
    if (args.json) {
        std::cout << '[';
        for (std::size_t i = 0; i < doc.entries.size(); ++i) {
            std::cout << (i == 0 ? "\n  {" : ",\n  {");
            for (std::size_t f = 0; f < catalog::kFieldCount; ++f)
                std::cout << (f == 0 ? "" : ", ") << jsonText(kFieldKeys[f]) << ": " << jsonText(doc.entries[i].fields[f]);
            std::cout << ", \"cadastro\": " << jsonText(isoDate(doc.entries[i][catalog::DtCadastro])) << '}';
        }
        std::cout << (doc.entries.empty() ? "]\n" : "\n]\n");
        return kOk;
    }
    for (const CatalogEntry& e : doc.entries) {
        const std::string& number = e.isPerson() ? e[catalog::CPF] : e[catalog::CGC];
        std::string place = e[catalog::Cidade_P];
        if (!e[catalog::UF_P].empty()) place += (place.empty() ? "" : "/") + e[catalog::UF_P];
        std::cout << e[catalog::Nome] << '\t' << number << '\t' << place << '\t' << e[catalog::Fone1_P] << '\t'
                  << e[catalog::Email_P] << '\n';
    }
    return kOk;
}

int importAce(const Arguments& args) {
    if (args.positional.size() != 1) return usage("catalog import-ace pede ENTRADA.ace", "catalog import-ace");
    ScratchDir scratch;
    if (!scratch.ok()) return fail("não foi possível criar um diretório temporário");
    const fs::path input = argumentPath(args.positional[0]);
    return conversionResult(catalog::importAce(input, scratch.path()), input);
}

// The contacts of another program's file appended to the catalog, which is then saved.
int importContacts(const Arguments& args, const char* sub,
                   common::Result<interchange::ContactImport> (*read)(std::string_view, common::Moment)) {
    if (args.positional.size() != 2)
        return usage(std::string("catalog ") + sub + " pede ENTRADA e ARQUIVO.zc", std::string("catalog ") + sub);
    const fs::path input = argumentPath(args.positional[0]);
    auto bytes = common::readFileBytes(input);
    if (!bytes) return fail(storage::readErrorText(input, bytes.error()));
    const common::Moment today = common::datePart(localNow());
    common::Result<interchange::ContactImport> imported = read(*bytes, today);
    if (!imported) return fail(input.string() + ": " + imported.error().message);
    interchange::ContactImport& contacts = *imported;

    ScratchDir scratch;
    if (!scratch.ok()) return fail("não foi possível criar um diretório temporário");
    const auto lock = lockForChange(argumentPath(args.positional[1]));  // until the save is done
    if (!lock) return kFailed;
    CatalogDocument doc;
    if (int status = loadCatalogFile(argumentPath(args.positional[1]), args, scratch, doc, true)) return status;
    for (const CatalogEntry& e : contacts.entries) doc.add(e);
    if (!contacts.entries.empty()) {
        const common::Status saved = catalog::saveCatalog(doc, scratch.path(), today);
        if (!saved.ok())
            return fail(saved.error().code == common::ErrorCode::ArchiveRaised
                            ? std::string(agenda::kPackFailedMessage) + " " + saved.error().message
                            : saved.error().message);
    }
    std::cout << interchange::importSummary(contacts) << '\n';
    return kOk;
}

int importCsv(const Arguments& args) { return importContacts(args, "import-csv", interchange::importContactsCsv); }
int importVcf(const Arguments& args) { return importContacts(args, "import-vcf", interchange::importVCards); }

int exportVcf(const Arguments& args) {
    if (args.positional.size() != 2) return usage("catalog export-vcf pede ARQUIVO.zc e SAIDA.vcf", "catalog export-vcf");
    ScratchDir scratch;
    if (!scratch.ok()) return fail("não foi possível criar um diretório temporário");
    CatalogDocument doc;
    if (int status = loadCatalogFile(argumentPath(args.positional[0]), args, scratch, doc, false)) return status;
    const auto lock = lockForChange(argumentPath(args.positional[1]));  // another writer of the same file ends first
    if (!lock) return kFailed;
    if (auto written = interchange::replaceFile(argumentPath(args.positional[1]), interchange::exportVCards(doc.entries),
                                                doc.password.empty() ? 0644 : 0600);
        !written)
        return fail(written.error().message);
    return kOk;
}

}  // namespace

int catalogCommand(const std::vector<std::string>& words) {
    if (words.empty()) {
        std::cerr << kCatalogHelp;
        return kUsage;
    }
    if (words[0] == "--help" || words[0] == "-h") {
        std::cout << kCatalogHelp;
        return kOk;
    }
    struct Sub {
        int (*run)(const Arguments&);
        std::vector<std::string_view> flags;
    };
    static const std::map<std::string, Sub> subs = {
        {"list", {list, {"--json", "--password-stdin"}}},
        {"import-ace", {importAce, {}}},
        {"import-csv", {importCsv, {"--password-stdin"}}},
        {"import-vcf", {importVcf, {"--password-stdin"}}},
        {"export-vcf", {exportVcf, {"--password-stdin"}}},
    };
    const std::string& name = words[0];
    auto sub = subs.find(name);
    if (sub == subs.end()) return usage("subcomando desconhecido: catalog " + name, "catalog");
    Arguments args;
    const std::vector<std::string> rest(words.begin() + 1, words.end());
    if (auto error = parseArguments(rest, {}, sub->second.flags, args)) return usage(*error, "catalog " + name);
    if (args.help) {
        std::cout << kHelp.at(name);
        return kOk;
    }
    return sub->second.run(args);
}

}  // namespace cli
