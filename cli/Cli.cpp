#include "cli/Cli.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "catalog/core/CheckDigits.h"
#include "cli/AgendaCommands.h"
#include "cli/CatalogCommands.h"
#include "cli/CliSupport.h"
#include "cli/SyncCommands.h"

namespace cli {

namespace {

const char* const kHelp =
    "Uso: almanaquia [SUBCOMANDO ...]\n"
    "Sem subcomando, o programa abre na área de notificação. Com um subcomando, faz o pedido\n"
    "sem janelas e termina: saída 0 em caso de sucesso, 1 em caso de erro, 2 se mal usado.\n"
    "\n"
    "  agenda list ARQUIVO.za          as atividades da agenda\n"
    "  agenda export-ics ARQUIVO.za SAIDA.ics\n"
    "  agenda import-ics ENTRADA.ics ARQUIVO.za\n"
    "  agenda import-ama ENTRADA.ama   converte uma agenda da versão anterior\n"
    "  agenda due [ARQUIVO.za]         o que o aviso de atividades mostraria agora\n"
    "  catalog list ARQUIVO.zc         os contatos do catálogo\n"
    "  catalog import-ace ENTRADA.ace  converte um catálogo da versão anterior\n"
    "  catalog import-csv ENTRADA.csv ARQUIVO.zc\n"
    "  catalog import-vcf ENTRADA.vcf ARQUIVO.zc\n"
    "  catalog export-vcf ARQUIVO.zc SAIDA.vcf\n"
    "  check cpf NÚMERO                confere os dígitos de um CPF\n"
    "  check cnpj NÚMERO               confere os dígitos de um CNPJ (CGC)\n"
    "  sync agenda ARQUIVO.za --url ENDEREÇO --user USUÁRIO   sincroniza com um servidor CalDAV\n"
    "  sync catalog ARQUIVO.zc --url ENDEREÇO --user USUÁRIO  sincroniza com um servidor CardDAV\n"
    "\n"
    "Arquivos protegidos pedem a senha no terminal, ou a leem da entrada padrão com\n"
    "--password-stdin. \"almanaquia SUBCOMANDO --help\" explica cada um.\n";

const char* const kCheckHelp =
    "Uso: almanaquia check cpf NÚMERO\n"
    "     almanaquia check cnpj NÚMERO\n"
    "Confere os dígitos verificadores como a janela de contatos: pontos, barras e traços são\n"
    "ignorados. Escreve \"CPF válido!!!\" ou \"CPF inválido!!!\" (\"CGC/CNPJ ...\" para o CNPJ);\n"
    "saída 0 quando válido, 1 quando inválido.\n";

int check(const std::vector<std::string>& words) {
    if (!words.empty() && (words[0] == "--help" || words[0] == "-h")) {
        std::cout << kCheckHelp;
        return kOk;
    }
    Arguments args;
    const std::vector<std::string> rest(words.begin() + (words.empty() ? 0 : 1), words.end());
    if (auto error = parseArguments(rest, {}, {}, args)) return usage(*error, "check");
    if (args.help) {
        std::cout << kCheckHelp;
        return kOk;
    }
    if (words.empty() || (words[0] != "cpf" && words[0] != "cnpj"))
        return usage("check pede cpf ou cnpj", "check");
    if (args.positional.size() != 1) return usage("check " + words[0] + " pede um NÚMERO", "check");
    const std::string& typed = args.positional[0];
    if (words[0] == "cpf") {
        const bool valid = catalog::cpfValido(catalog::cpfCharacters(typed));
        std::cout << (valid ? "CPF válido!!!" : "CPF inválido!!!") << '\n';
        return valid ? kOk : kFailed;
    }
    const bool valid = catalog::cnpjValido(catalog::cnpjCharacters(typed));
    std::cout << (valid ? "CGC/CNPJ válido!!!" : "CGC/CNPJ inválido!!!") << '\n';
    return valid ? kOk : kFailed;
}

bool isHelp(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }

}  // namespace

bool isSubcommand(const char* first) {
    if (!first) return false;
    for (const char* name : {"agenda", "catalog", "check", "sync", "help", "--version"})
        if (std::strcmp(first, name) == 0) return true;
    return isHelp(first);
}

int run(int argc, char** argv) {
    if (argc < 2) return usage("falta o subcomando", "");
    const std::string command = argv[1];
    const std::vector<std::string> words(argv + 2, argv + argc);
    try {
        if (command == "agenda") return agendaCommand(words);
        if (command == "catalog") return catalogCommand(words);
        if (command == "check") return check(words);
        if (command == "sync") return syncCommand(words);
        if (command == "--version") {
            std::cout << "almanaquia " << ALMANAQUIA_VERSION << '\n';
            return kOk;
        }
        std::cout << kHelp;
        return kOk;
    } catch (const std::exception& e) {
        // A failure no subcommand foresaw still ends with words, never with an abort.
        return fail(e.what());
    }
}

}  // namespace cli
