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
    "--password-stdin. \"--\" termina as opções: o que vem depois é sempre nome de arquivo.\n"
    "\"almanaquia SUBCOMANDO --help\" explica cada um.\n"
    "\n"
    "Limites dos arquivos de outros programas (nenhum arquivo real chega a eles; além deles o\n"
    "arquivo é recusado inteiro): calendário .ics até 64 MB, linhas de até 4 MB e 250.000\n"
    "componentes; vCard até 256 MB e linhas de até 16 MB; CSV até 64 MB e linhas de até 1 MB;\n"
    "100.000 contatos por importação. Uma importação de calendário guarda no máximo as 25.002\n"
    "atividades que uma agenda comporta.\n";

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

// A wrong first word: what was wrong, then the usage, on standard error.
int misuse(const std::string& message) {
    std::cerr << "almanaquia: " << message << "\n\n" << kHelp;
    return kUsage;
}

}  // namespace

bool isSubcommand(const char* first) {
    if (!first) return false;
    for (const char* name : {"agenda", "catalog", "check", "sync", "help", "--version"})
        if (std::strcmp(first, name) == 0) return true;
    return isHelp(first);
}

namespace {

// Qt's own options of the window program, and whether each takes a value.
bool qtOption(const char* arg, bool* takesValue) {
    static const char* const withValue[] = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-display",
                                            "-style", "-stylesheet", "-session", "-name", "-title", "-geometry",
                                            "-qwindowgeometry", "-qwindowtitle", "-qwindowicon", "-qmljsdebugger"};
    static const char* const alone[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync", "-visual"};
    for (const char* name : withValue) {
        const std::size_t n = std::strlen(name);
        if (std::strcmp(arg, name) == 0 || (arg[0] == '-' && std::strcmp(arg + 1, name) == 0)) {
            *takesValue = true;
            return true;
        }
        if (std::strncmp(arg, name, n) == 0 && arg[n] == '=') {
            *takesValue = false;
            return true;
        }
    }
    for (const char* name : alone)
        if (std::strcmp(arg, name) == 0 || (arg[0] == '-' && std::strcmp(arg + 1, name) == 0)) {
            *takesValue = false;
            return true;
        }
    return false;
}

}  // namespace

std::optional<int> refuseWindowStart(int argc, char** argv) {
    bool platformAsked = false;
    for (int i = 1; i < argc; ++i) {
        bool takesValue = false;
        if (!qtOption(argv[i], &takesValue)) {
            const std::string word = argv[i];
            return misuse(std::string(word.starts_with("-") ? "opção desconhecida: " : "subcomando desconhecido: ") + word);
        }
        if (std::strstr(argv[i], "platform") != nullptr) platformAsked = true;
        if (takesValue) {
            if (i + 1 >= argc) return misuse(std::string("falta o valor de ") + argv[i]);
            ++i;
        }
    }
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!platformAsked && !set("QT_QPA_PLATFORM") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        std::cerr << "almanaquia: não há tela onde abrir as janelas (nem DISPLAY nem WAYLAND_DISPLAY definidos); "
                     "sem tela, use um subcomando (almanaquia --help).\n";
        return kFailed;
    }
    return std::nullopt;
}

int run(int argc, char** argv) {
    if (argc < 2) return misuse("falta o subcomando");
    const std::string command = argv[1];
    const std::vector<std::string> words(argv + 2, argv + argc);
    try {
        int status = kOk;
        if (command == "agenda") status = agendaCommand(words);
        else if (command == "catalog") status = catalogCommand(words);
        else if (command == "check") status = check(words);
        else if (command == "sync") status = syncCommand(words);
        else if (command == "--version") std::cout << "almanaquia " << ALMANAQUIA_VERSION << '\n';
        else if (command == "help" || isHelp(command.c_str())) std::cout << kHelp;
        else return misuse("subcomando desconhecido: " + command);
        // Output that could not be written (a full disk, a closed pipe) is a failure.
        std::cout.flush();
        if (!std::cout) return fail("não foi possível escrever a saída padrão", kFailed);
        return status;
    } catch (const std::exception& e) {
        // A failure no subcommand foresaw still ends with words, never with an abort.
        return fail(e.what());
    }
}

}  // namespace cli
