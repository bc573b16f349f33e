#include "cli/SyncCommands.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iostream>

#include "agenda/core/RoruzaStorage.h"
#include "catalog/core/CatalogStorage.h"
#include "cli/CliSupport.h"
#include "interchange/core/ICalendar.h"
#include "sync/net/FileSync.h"

namespace cli {

namespace fs = std::filesystem;

const char* const kSyncHelp =
    "Uso: almanaquia sync agenda ARQUIVO.za --url ENDEREÇO --user USUÁRIO [--password-stdin]\n"
    "     almanaquia sync catalog ARQUIVO.zc --url ENDEREÇO --user USUÁRIO [--password-stdin]\n"
    "Sincroniza a agenda com um calendário CalDAV, ou o catálogo com um catálogo de endereços\n"
    "CardDAV, nos dois sentidos, e diz o que foi para cada lado. O que mudou dos dois lados fica\n"
    "nas duas versões; uma exclusão só passa ao outro lado quando lá o item não mudou. Um arquivo\n"
    "que não existe é criado com o que vier do servidor. O estado da sincronização fica ao lado do\n"
    "arquivo (ARQUIVO.sync).\n"
    "  --url ENDEREÇO    a coleção (https, ou http só nesta máquina), criada quando ainda não\n"
    "                    existe; outro endereço do servidor lista as coleções que o usuário tem\n"
    "  --user USUÁRIO    o usuário no servidor\n"
    "  --password-stdin  lê a senha do servidor da primeira linha da entrada padrão (e a de um\n"
    "                    arquivo protegido da linha seguinte); sem ela, a senha é pedida no terminal\n"
    "  --ca-file ARQUIVO certificados (PEM) em que confiar no lugar dos do sistema\n";

namespace {

std::atomic<bool> g_cancel{false};

// The first Ctrl+C stops the sync cleanly; a second one ends the program at once (which is safe too).
extern "C" void syncInterrupted(int signal) {
    g_cancel.store(true);
    ::signal(signal, SIG_DFL);
}

// While the echo is off, an interrupt gives the terminal back as it was before it ends the program.
int g_syncTtyFd = -1;
termios g_syncTtySaved{};

extern "C" void syncRestoreTerminal(int signal) {
    if (g_syncTtyFd >= 0) ::tcsetattr(g_syncTtyFd, TCSAFLUSH, &g_syncTtySaved);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

std::string withoutLineEnd(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// The server's password: a line of standard input, or typed on the terminal without echo.
std::optional<std::string> serverPassword(const Arguments& args, const std::string& who, std::string* error) {
    if (args.passwordStdin) {
        std::string line;
        if (!std::getline(std::cin, line)) {
            *error = "--password-stdin: a entrada padrão não trouxe a senha do servidor";
            return std::nullopt;
        }
        return withoutLineEnd(line);
    }
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0 || ::tcgetattr(fd, &g_syncTtySaved) != 0) {
        if (fd >= 0) ::close(fd);
        *error = "sem terminal para pedir a senha do servidor: informe-a com --password-stdin";
        return std::nullopt;
    }
    g_syncTtyFd = fd;
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(s, syncRestoreTerminal);
    termios quiet = g_syncTtySaved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(fd, TCSAFLUSH, &quiet);
    const std::string prompt = "Senha de " + who + ": ";
    (void)!::write(fd, prompt.data(), prompt.size());
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
    ::tcsetattr(fd, TCSAFLUSH, &g_syncTtySaved);
    g_syncTtyFd = -1;
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(s, SIG_DFL);
    ::close(fd);
    return withoutLineEnd(line);
}

std::atomic<bool>* cancelFlag() { return &g_cancel; }

int report(const common::Result<davsync::SyncReport>& report) {
    if (!report) return fail(report.error().message);
    for (const auto& line : davsync::reportLines(*report)) std::cout << line << '\n';
    return kOk;
}

davsync::FileSyncOptions options(const ScratchDir& scratch) {
    davsync::FileSyncOptions o;
    o.now = localNow();
    o.localZone = interchange::machineZoneName();
    o.scratch = scratch.path();
    o.cancel = cancelFlag();
    if (::isatty(STDERR_FILENO)) o.progress = [](const std::string& text) { std::cerr << text << '\n'; };
    return o;
}

// Ctrl+C stops the sync between two requests, with what was done kept for the next one.
struct InterruptStops {
    void (*previous)(int) = std::signal(SIGINT, syncInterrupted);
    ~InterruptStops() { std::signal(SIGINT, previous); }
};

int syncAgenda(const Arguments& args, const davsync::SyncAccount& account, const fs::path& file) {
    ScratchDir scratch;
    if (!scratch.ok()) return fail("não foi possível criar um diretório temporário");
    agenda::RoruzaDocument doc;
    doc.fileName = file.string();
    const auto loaded = agenda::loadAgenda(doc, scratch.path());
    if (int st = finishLoad(file, loaded, &agenda::AgendaLoad::skippedLines, agenda::kExtractFailedMessage,
                            "uma agenda", true, args, doc))
        return st;
    InterruptStops stops;
    return report(davsync::syncAgendaDocument(doc, account, options(scratch)));
}

int syncCatalog(const Arguments& args, const davsync::SyncAccount& account, const fs::path& file) {
    ScratchDir scratch;
    if (!scratch.ok()) return fail("não foi possível criar um diretório temporário");
    catalog::CatalogDocument doc;
    doc.fileName = file.string();
    const auto loaded = catalog::loadCatalog(doc, scratch.path());
    if (int st = finishLoad(file, loaded, &catalog::CatalogLoad::irregularLines, catalog::kExtractFailedMessage,
                            "um catálogo", true, args, doc))
        return st;
    InterruptStops stops;
    return report(davsync::syncCatalogDocument(doc, account, options(scratch)));
}

}  // namespace

int syncCommand(const std::vector<std::string>& words) {
    Arguments args;
    if (auto error = parseArguments(words, {"--url", "--user", "--ca-file"}, {"--password-stdin"}, args))
        return usage(*error, "sync");
    if (args.help || words.empty()) {
        if (words.empty()) return usage("sync pede agenda ou catalog", "sync");
        std::cout << kSyncHelp;
        return kOk;
    }
    if (args.positional.size() != 2 || (args.positional[0] != "agenda" && args.positional[0] != "catalog"))
        return usage("sync pede agenda ou catalog e um ARQUIVO", "sync");
    if (!args.values.count("--url")) return usage("sync pede --url", "sync");
    if (!args.values.count("--user")) return usage("sync pede --user", "sync");
    davsync::SyncAccount account;
    const auto url = davsync::parseDavUrl(args.values["--url"]);
    if (!url) return usage("--url: endereço http(s) inválido: " + args.values["--url"], "sync");
    if (const std::string problem = davsync::accountUrlProblem(*url); !problem.empty()) return fail(problem);
    account.url = *url;
    account.user = args.values["--user"];
    if (args.values.count("--ca-file")) account.caFile = argumentPath(args.values["--ca-file"]).string();
    std::string error;
    auto password = serverPassword(args, account.user + " em " + url->origin(), &error);
    if (!password) return fail(error);
    account.password = std::move(*password);
    const fs::path file = argumentPath(args.positional[1]);
    return args.positional[0] == "agenda" ? syncAgenda(args, account, file) : syncCatalog(args, account, file);
}

}  // namespace cli
