// The command line through the real program: exit status, standard output, standard error.
#include <gtest/gtest.h>


#include <fcntl.h>
#include <pty.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "agenda/core/RoruzaBuffer.h"
#include "agenda/core/RoruzaStorage.h"
#include "catalog/core/CatalogBuffer.h"
#include "catalog/core/CatalogStorage.h"
#include "common/DateText.h"
#include "common/FileBytes.h"
#include "common/ScrambledLines.h"
#include "interchange/core/ICalendar.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using common::Moment;

Moment at(const char* text) { return common::parseDateTime(text).value(); }

// The fixtures of the core's tests.
const fs::path kSourceDir = fs::path(TEST_DATA_DIR).parent_path().parent_path().parent_path();
const fs::path kIcsData = kSourceDir / "interchange/tests/data";

struct Outcome {
    int status = -1;
    std::string out, err;
};

class Cli : public ::testing::Test {
protected:
    fs::path dir;
    fs::path stdoutFile;  // where the program's standard output goes, when not to a file of ours

    void SetUp() override {
        char tmpl[] = "/tmp/almanaquia-cli-test-XXXXXX";
        dir = ::mkdtemp(tmpl);
        fs::create_directories(dir / "tmp");
    }
    void TearDown() override {
        // Every load and save ran in a scratch directory of its own, gone at the end.
        EXPECT_TRUE(fs::is_empty(dir / "tmp"));
        fs::remove_all(dir);
    }

    // Runs the program in `dir` (or `cwd`), in a session of its own (no terminal to ask on),
    // with no display and a private TMPDIR.
    Outcome run(std::vector<std::string> args, const std::string& input = {}, const fs::path& cwd = {}) {
        std::ofstream(dir / "stdin", std::ios::binary) << input;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                v.rfind("QT_QPA_PLATFORM=", 0) == 0 || v.rfind("TMPDIR=", 0) == 0 || v.rfind("ALMANAQUIA_CWD=", 0) == 0)
                continue;
            env.push_back(v);
        }
        env.push_back("TMPDIR=" + (dir / "tmp").string());
        std::vector<char*> envp;
        for (auto& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        args.insert(args.begin(), ALMANAQUIA_BINARY);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, (dir / "stdin").c_str(), O_RDONLY, 0);
        const fs::path outFile = stdoutFile.empty() ? dir / "stdout" : stdoutFile;
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addchdir_np(&actions, (cwd.empty() ? dir : cwd).c_str());
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
        pid_t pid = 0;
        Outcome r;
        if (posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), envp.data()) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        if (stdoutFile.empty()) r.out = common::readFileBytes(dir / "stdout").value();
        r.err = common::readFileBytes(dir / "stderr").value();
        return r;
    }

    // An agenda file written by the core, as the window saves it.
    fs::path agendaFile(const char* name, std::vector<agenda::Activity> list, const std::string& password = {}) {
        agenda::RoruzaDocument doc;
        doc.activities = std::move(list);
        doc.password = password;
        doc.legend[4].Rotulo = "Urgente";
        doc.legend[4].DiasAviso = 3;
        doc.legend[6].DiasAviso = 400;
        doc.fileName = (dir / name).string();
        fs::create_directories(dir / "work");
        EXPECT_TRUE(agenda::saveAgenda(doc, dir / "work", at("01/12/2026")).ok());
        return doc.fileName;
    }

    std::vector<agenda::Activity> loaded(const fs::path& file) {
        agenda::RoruzaDocument doc;
        doc.fileName = file.string();
        (void)agenda::loadAgenda(doc, dir / "work");
        return doc.activities;
    }

    fs::path sample() {
        return agendaFile("minha.za", {{at("03/01/2027 09:30:00"), "Reunião no banco", 8},
                                       {at("15/03/2027 00:00:00"), "Aniversário da Ana |1980|", 10},
                                       {at("20/05/2027 18:45:10"), "Trocar \"óleo\" \\ filtro", 4}});
    }
};

Moment today() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return common::encodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday).value();
}

TEST_F(Cli, HelpInPortugueseAndWrongUse) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* inOut;
        const char* inErr;
    } cases[] = {
        {{"--help"}, 0, "Uso: almanaquia [SUBCOMANDO ...]", ""},
        {{"agenda", "--help"}, 0, "Uso: almanaquia agenda SUBCOMANDO ...", ""},
        {{"agenda", "list", "--help"}, 0, "Uso: almanaquia agenda list ARQUIVO.za", ""},
        {{"agenda", "import-ics", "--help"}, 0, "--prioridade N", ""},
        {{"catalog", "list", "--help"}, 0, "Uso: almanaquia catalog list ARQUIVO.zc [--json]", ""},
        {{"check", "--help"}, 0, "saída 0 quando válido, 1 quando inválido", ""},
        {{"agenda"}, 2, "", "Uso: almanaquia agenda"},
        {{"agenda", "lista"}, 2, "", "almanaquia: subcomando desconhecido: agenda lista\nUse \"almanaquia agenda --help\"."},
        {{"agenda", "list", "a.za", "--prioridade", "5"}, 2, "", "almanaquia: opção desconhecida: --prioridade"},
        {{"agenda", "list", "a.za", "--from"}, 2, "", "almanaquia: falta o valor de --from"},
        {{"agenda", "list", "a.za", "--from", "31/02/2027"}, 2, "", "data inválida em --from: 31/02/2027"},
        {{"agenda", "list"}, 2, "", "agenda list pede um ARQUIVO.za"},
        {{"check", "rg", "1"}, 2, "", "check pede cpf ou cnpj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.out.find(c.inOut), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
        if (c.status != 0) {
            EXPECT_EQ(r.out, "");
        }
    }
}

TEST_F(Cli, CheckDigitsAsTextAndStatus) {
    struct Case {
        const char* kind;
        const char* number;
        int status;
        const char* verdict;
    } cases[] = {
        {"cpf", "123.456.789-09", 0, "CPF válido!!!\n"},
        {"cpf", "12345678900", 1, "CPF inválido!!!\n"},
        {"cpf", "123.456", 1, "CPF inválido!!!\n"},
        {"cnpj", "11.222.333/0001-81", 0, "CGC/CNPJ válido!!!\n"},
        {"cnpj", "11222333000180", 1, "CGC/CNPJ inválido!!!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const Outcome r = run({"check", c.kind, c.number});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.verdict);
    }
}

TEST_F(Cli, AgendaListLinesJsonAndPeriod) {
    sample();
    Outcome r = run({"agenda", "list", "minha.za"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "03/01/2027\t09:30:00\tUrgente\tReunião no banco\n"
                     "15/03/2027\t00:00:00\tROSA\tAniversário da Ana |1980|\n"
                     "20/05/2027\t18:45:10\tBRANCA\tTrocar \"óleo\" \\ filtro\n");
    EXPECT_EQ(r.err, "");

    r = run({"agenda", "list", "minha.za", "--from", "15/03/2027", "--to", "20/05/2027", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "[\n"
              "  {\"data\": \"15/03/2027\", \"hora\": \"00:00:00\", \"inicio\": \"2027-03-15T00:00:00\", \"prioridade\": 10, "
              "\"cor\": \"ROSA\", \"rotulo\": \"\", \"texto\": \"Aniversário da Ana |1980|\"},\n"
              "  {\"data\": \"20/05/2027\", \"hora\": \"18:45:10\", \"inicio\": \"2027-05-20T18:45:10\", \"prioridade\": 4, "
              "\"cor\": \"BRANCA\", \"rotulo\": \"\", "
              "\"texto\": \"Trocar \\\"óleo\\\" \\\\ filtro\"}\n"
              "]\n");
    r = run({"agenda", "list", "minha.za", "--from", "01/01/2030", "--json"});
    EXPECT_EQ(r.out, "[]\n");
}

TEST_F(Cli, FilesThatCannotBeReadAreErrors) {
    std::ofstream(dir / "texto.za") << "isto não é um zip\n";
    Outcome r = run({"agenda", "list", "nada.za"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "almanaquia: " + (dir / "nada.za").string() + ": arquivo não encontrado\n");
    r = run({"agenda", "list", "texto.za"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("almanaquia: " + (dir / "texto.za").string() + ": ", 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
    // A buffer with another header.
    std::ofstream(dir / "AgendaBuffer.txt", std::ios::binary) << "Outro programa\r\n";
    std::error_code ec;
    (void)agenda::CompactaTXT(dir / "AgendaBuffer.txt", dir / "outro.za");
    r = run({"agenda", "list", "outro.za"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "almanaquia: " + (dir / "outro.za").string() + ": Formato do arquivo inválido.\n");
}

TEST_F(Cli, ImportInputsThatCannotBeReadAreToldInPortuguese) {
    fs::create_directory(dir / "pasta.ics");
    ASSERT_EQ(::mkfifo((dir / "canal.vcf").c_str(), 0600), 0);
    const struct {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"agenda", "import-ics", "falta.ics", "casa.za"},
         (dir / "falta.ics").string() + ": Arquivo não encontrado. (No such file or directory)"},
        {{"agenda", "import-ics", "pasta.ics", "casa.za"},
         (dir / "pasta.ics").string() + ": O nome é de uma pasta, não de um arquivo. (Is a directory)"},
        {{"catalog", "import-vcf", "canal.vcf", "c.zc"},
         (dir / "canal.vcf").string() + ": não é um arquivo comum, e sim um dispositivo, um canal ou um soquete."},
        {{"catalog", "import-csv", "falta.csv", "c.zc"},
         (dir / "falta.csv").string() + ": Arquivo não encontrado. (No such file or directory)"},
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.args[2];
        EXPECT_EQ(r.err, "almanaquia: " + c.said + "\n");
        EXPECT_FALSE(fs::exists(dir / c.args[3])) << c.args[3];
    }
}

TEST_F(Cli, ProtectedFileNeedsItsPassword) {
    agendaFile("segredo.za", {{at("03/01/2027 09:30:00"), "Reunião no banco", 8}}, "ABC");
    const std::string wrong = "almanaquia: A senha digitada para o arquivo [" + (dir / "segredo.za").string() + "] não confere !\n";
    struct Case {
        std::vector<std::string> args;
        const char* input;
        int status;
    } cases[] = {
        {{"agenda", "list", "segredo.za", "--password-stdin"}, "ABC\n", 0},
        // Taken as the windows' prompt takes it: letters in capitals.
        {{"agenda", "list", "segredo.za", "--password-stdin"}, "abc\n", 0},
        {{"agenda", "list", "segredo.za", "--password-stdin"}, "abd\n", 1},
        {{"agenda", "list", "segredo.za", "--password-stdin"}, "", 1},
        {{"agenda", "list", "segredo.za"}, "ABC\n", 1},  // no terminal, and stdin not offered
        {{"agenda", "export-ics", "segredo.za", "s.ics", "--password-stdin"}, "ABCD\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + c.args.back());
        const Outcome r = run(c.args, c.input);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status == 0) {
            EXPECT_EQ(r.out, "03/01/2027\t09:30:00\tUrgente\tReunião no banco\n");
        } else {
            EXPECT_EQ(r.out, "");  // never an empty listing
            EXPECT_FALSE(r.err.empty());
        }
    }
    EXPECT_EQ(run({"agenda", "list", "segredo.za", "--password-stdin"}, "abd\n").err, wrong);
    EXPECT_NE(run({"agenda", "list", "segredo.za"}).err.find("--password-stdin"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "s.ics"));
}

// The same keys open a file here and in the windows: letters become capitals (accented ones
// too), and what goes past the field's 10 characters is left out.
TEST_F(Cli, PasswordTakenAsTheWindowsPromptTakesIt) {
    agendaFile("acao.za", {{at("03/01/2027 09:30:00"), "Reunião", 8}}, "AÇÃOSENHA1");
    const struct {
        const char* input;
        int status;
    } cases[] = {{"açãosenha1\n", 0}, {"AçÃoSeNhA1\r\n", 0}, {"açãosenha1 e mais\n", 0}, {"acaosenha1\n", 1},
                 {"açãosenha\n", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(run({"agenda", "list", "acao.za", "--password-stdin"}, c.input).status, c.status);
    }
}

// On a terminal the password is asked there, and what is typed is not shown.
TEST_F(Cli, PasswordTypedOnTheTerminalWithoutEcho) {
    agendaFile("segredo.za", {{at("03/01/2027 09:30:00"), "Reunião no banco", 8}}, "ABC");
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) _exit(127);
        setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        unsetenv("ALMANAQUIA_CWD");
        execl(ALMANAQUIA_BINARY, ALMANAQUIA_BINARY, "agenda", "list", "segredo.za", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string seen;
    bool answered = false;
    bool timedOut = false;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 20000) <= 0) {
            timedOut = true;
            break;
        }
        char buf[256];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, static_cast<std::size_t>(n));
        if (!answered && seen.find("Senha para o arquivo [") != std::string::npos && seen.find("]: ") != std::string::npos) {
            ASSERT_EQ(::write(master, "ABC\n", 4), 4);
            answered = true;
        }
    }
    int status = 0;
    // A child still waiting for its answer must not hold the test (and the suite) forever.
    if (timedOut) ::kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ::close(master);
    EXPECT_FALSE(timedOut) << seen;
    EXPECT_TRUE(answered) << seen;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
    EXPECT_NE(seen.find("03/01/2027\t09:30:00\tUrgente\tReunião no banco"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("ABC"), std::string::npos) << seen;
}

TEST_F(Cli, ExportThenImportKeepsEveryActivity) {
    const fs::path file = sample();
    Outcome r = run({"agenda", "export-ics", "minha.za", "saida.ics"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Eventos gravados: 3.\n");
    interchange::ImportOptions o;
    o.from = at("01/01/2027");
    o.to = at("31/12/2027");
    auto read = interchange::readICalendar(common::readFileBytes(dir / "saida.ics").value(), o);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->activities, loaded(file));

    r = run({"agenda", "import-ics", "saida.ics", "copia.za"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The legend's label "Urgente" came back with its colour.
    EXPECT_EQ(r.out, "Atividades importadas: 3.\n1 rótulo da legenda veio do arquivo.\n");
    EXPECT_EQ(loaded(dir / "copia.za"), loaded(file));
    EXPECT_EQ(run({"agenda", "list", "copia.za"}).out, run({"agenda", "list", "minha.za"}).out);
}

TEST_F(Cli, ImportOfForeignCalendarIntoAnExistingAgenda) {
    const fs::path file = sample();
    Outcome r = run({"agenda", "import-ics", (kIcsData / "google_calendar.ics").string(), "minha.za", "--from", "01/01/2027",
                 "--to", "31/12/2027", "--prioridade", "VERMELHA"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Atividades importadas: 7.\nEventos ignorados: 1 (1 com situação cancelada).\n");
    const auto list = loaded(file);
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0].DataHora, at("03/01/2027 09:30:00"));
    EXPECT_EQ(list[1].DataHora, at("04/01/2027 08:30:00"));
    EXPECT_EQ(list[1].Prioridade, 8);

    r = run({"agenda", "import-ics", (kIcsData / "outlook.ics").string(), "minha.za", "--prioridade", "14"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("prioridade inválida: 14"), std::string::npos);
    r = run({"agenda", "import-ics", "minha.za", "x.za"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("O arquivo não contém um calendário iCalendar."), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "x.za"));
    EXPECT_EQ(loaded(file).size(), 10u);
}

TEST_F(Cli, DueShowsWhatTheReminderWould) {
    const Moment t = today();
    const common::CivilDate d = common::decodeDate(t);
    agendaFile("avisos.za", {{t + 1 + 10.0 / 24, "Amanhã |1980|", 8},
                             {t + 10, "Daqui a dez dias", 8},
                             {t - 1, "Ontem", 8},
                             {t + 2, "Depois de amanhã", 10}});
    const std::string tomorrow = common::dateText(t + 1) + " 10:00:00";
    const std::string age = std::to_string(d.year - 1980);
    Outcome r = run({"agenda", "due", "avisos.za"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Rows ordered by label: the unlabelled colour first.
    EXPECT_EQ(r.out, common::dateText(t + 2) + "\t\tDepois de amanhã\tfaltam 2 dias\n" + tomorrow +
                         "\tUrgente\tAmanhã |1980|\tfaltam 1 dia\tidade " + age + "\n");

    // Without a file: the default agenda of Roruza.ini in the program's working directory.
    fs::create_directories(dir / "programa");
    fs::rename(dir / "avisos.za", dir / "programa" / "avisos.za");
    std::ofstream(dir / "programa" / "Roruza.ini") << "[AGENDA]\r\nAGENDA_DEFAULT=avisos.za\r\n";
    const Outcome byDefault = run({"agenda", "due", "--json"}, {}, dir / "programa");
    ASSERT_EQ(byDefault.status, 0) << byDefault.err;
    auto iso = [](Moment m) {
        const common::CivilDate c = common::decodeDate(m);
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT", c.year, c.month, c.day);
        return std::string(text) + common::timeText(m);
    };
    // The same fields, in the same order, as agenda list gives.
    EXPECT_EQ(byDefault.out, "[\n  {\"data\": \"" + common::dateText(t + 2) + "\", \"hora\": \"00:00:00\", \"inicio\": \"" +
                                 iso(t + 2) + "\", \"prioridade\": 10, \"cor\": \"ROSA\", \"rotulo\": \"\", "
                                 "\"texto\": \"Depois de amanhã\", \"faltam\": 2},\n  {\"data\": \"" + common::dateText(t + 1) +
                                 "\", \"hora\": \"10:00:00\", \"inicio\": \"" + iso(t + 1 + 10.0 / 24) +
                                 "\", \"prioridade\": 8, \"cor\": \"VERMELHA\", \"rotulo\": \"Urgente\", "
                                 "\"texto\": \"Amanhã |1980|\", \"faltam\": 1, \"idade\": " + age + "}\n]\n");
    std::ofstream(dir / "programa" / "Roruza.ini") << "[AGENDA]\r\nAGENDA_DEFAULT=\r\n";
    const Outcome none = run({"agenda", "due"}, {}, dir / "programa");
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("não há agenda padrão"), std::string::npos);
}

TEST_F(Cli, OlderAgendaConvertsBesideIt) {
    const std::string rule61(61, '-');
    std::ofstream(dir / "velha.ama", std::ios::binary) << common::scrambleLines({
        agenda::kBufferHeader, rule61, "SENHA=;", rule61, "BRANCA=Antiga [0]", "AZUL= [0]", "VERDE= [0]",
        "AMARELA= [0]", "VERMELHA= [0]", std::string(49, '-') + "[02/05/1999]",
        "[15/06/2026 14:00:00]{Reuni\xE3o antiga}8;"});
    Outcome r = run({"agenda", "import-ama", "velha.ama"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Arquivo gerado: " + (dir / "velha.za").string() + "\n");
    r = run({"agenda", "list", "velha.za"});
    EXPECT_EQ(r.out, "15/06/2026\t14:00:00\tVERMELHA\tReunião antiga\n");
    std::ofstream(dir / "ruim.ama") << "nada";
    r = run({"agenda", "import-ama", "ruim.ama"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Formato do arquivo inválido."), std::string::npos) << r.err;
}

TEST_F(Cli, CatalogListImportsAndPassword) {
    fs::copy_file(kSourceDir / "catalog/tests/core/data/worked_example.txt", dir / catalog::kBufferMemberName);
    (void)agenda::CompactaTXT(dir / catalog::kBufferMemberName, dir / "contatos.zc");
    Outcome r = run({"catalog", "list", "contatos.zc"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "ANA LIMA\t12345678909\tPorto Alegre/RS\t3333-4444\t");
    r = run({"catalog", "list", "contatos.zc", "--json"});
    EXPECT_EQ(r.out.rfind("[\n  {\"Nome\": \"ANA LIMA\", \"FisicaJuridica\": \"1\"", 0), 0u) << r.out;

    r = run({"catalog", "import-csv", (kIcsData / "google_contacts.csv").string(), "novos.zc"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("adicionado"), std::string::npos) << r.out;
    r = run({"catalog", "list", "novos.zc"});
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.out.empty());

    std::ofstream(dir / "velho.ace", std::ios::binary) << common::scrambleLines(
        {catalog::kShortHeader, std::string(61, '-'), "SENHA=XY;", std::string(49, '-') + "[20/05/1998]",
         "{ANA LIMA>ana@exemplo.com.br<3333-4444;prima}"});
    r = run({"catalog", "import-ace", "velho.ace"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Arquivo gerado: " + (dir / "velho.zc").string() + "\n");
    r = run({"catalog", "list", "velho.zc", "--password-stdin"}, "XX\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    r = run({"catalog", "list", "velho.zc", "--password-stdin"}, "XY\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 9), "ANA LIMA\t");
}

TEST_F(Cli, VCardsInAndOutOfACatalog) {
    Outcome r = run({"catalog", "import-vcf", (kIcsData / "phone_contacts.vcf").string(), "fone.zc"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("adicionado"), std::string::npos) << r.out;
    const std::string listed = run({"catalog", "list", "fone.zc", "--json"}).out;

    r = run({"catalog", "export-vcf", "fone.zc", "saida.vcf"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(common::readFileBytes(dir / "saida.vcf").value().rfind("BEGIN:VCARD\r\n", 0), 0u);
    r = run({"catalog", "import-vcf", "saida.vcf", "volta.zc"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The exported catalog imports into the same entries.
    EXPECT_EQ(run({"catalog", "list", "volta.zc", "--json"}).out, listed);

    r = run({"catalog", "export-vcf", "nada.zc", "x.vcf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(dir / "x.vcf"));
}

}  // namespace

namespace {

// The program's outcome on each outside case of the command line's contract.
TEST_F(Cli, UnknownWordsAndNoDisplayEndWithWords) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* inErr;
    } cases[] = {
        {{"frobnicate"}, 2, "almanaquia: subcomando desconhecido: frobnicate\n\nUso: almanaquia [SUBCOMANDO ...]"},
        {{"--xyz"}, 2, "almanaquia: opção desconhecida: --xyz\n\nUso: almanaquia [SUBCOMANDO ...]"},
        {{"-style"}, 2, "almanaquia: falta o valor de -style"},
        {{"-platform", "xcb", "extra.za"}, 2, "subcomando desconhecido: extra.za"},
        // The window program, where no display is set at all.
        {{}, 1, "almanaquia: não há tela onde abrir as janelas (nem DISPLAY nem WAYLAND_DISPLAY definidos)"},
        {{"-reverse"}, 1, "não há tela onde abrir as janelas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n') == 1, c.status == 1) << r.err;  // one line
    }
}

TEST_F(Cli, OptionsEndAtTwoDashesAndColoursTakeAnyCase) {
    agendaFile("-x.za", {{at("03/01/2027 09:30:00"), "Hífen", 8}});
    Outcome r = run({"agenda", "list", "--", "-x.za"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "03/01/2027\t09:30:00\tUrgente\tHífen\n");
    EXPECT_EQ(run({"agenda", "list", "-x.za"}).status, 2);

    const std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20270105T100000\r\n"
                            "SUMMARY:x\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    std::ofstream(dir / "um.ics", std::ios::binary) << ics;
    for (const auto& [typed, code] : {std::pair{"verde", 6}, std::pair{"Vermelha", 8}, std::pair{"azul petróleo", 12},
                                      std::pair{"TEAL", 12}, std::pair{"7", 7}}) {
        SCOPED_TRACE(typed);
        fs::remove(dir / "cor.za");
        r = run({"agenda", "import-ics", "um.ics", "cor.za", "--prioridade", typed});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(loaded(dir / "cor.za").size(), 1u);
        EXPECT_EQ(loaded(dir / "cor.za")[0].Prioridade, code);
    }
}

TEST_F(Cli, AnImportThatDoesNotFitAndOutputThatCannotBeWrittenFail) {
    std::vector<agenda::Activity> many(25000, agenda::Activity{at("01/01/2027 08:00:00"), "cheia", 4});
    agendaFile("cheia.za", many);
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (int i = 0; i < 5; ++i)
        ics += "BEGIN:VEVENT\r\nUID:" + std::to_string(i) + "\r\nDTSTART:20270105T100000\r\nSUMMARY:n\r\nEND:VEVENT\r\n";
    std::ofstream(dir / "cinco.ics", std::ios::binary) << ics + "END:VCALENDAR\r\n";
    Outcome r = run({"agenda", "import-ics", "cinco.ics", "cheia.za"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Atividades importadas: 2.\n3 atividades não couberam"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("3 atividades ficaram de fora."), std::string::npos) << r.err;
    EXPECT_EQ(loaded(dir / "cheia.za").size(), 25002u);  // what fitted is saved

    stdoutFile = "/dev/full";
    r = run({"agenda", "list", "cheia.za"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("não foi possível escrever a saída padrão"), std::string::npos) << r.err;
    r = run({"--help"});
    EXPECT_EQ(r.status, 1);
}

}  // namespace

namespace {

TEST_F(Cli, OlderCatalogRefusedInPortugueseOnly) {
    std::ofstream(dir / "velho.ace", std::ios::binary) << "isto n\xE3o \xE9 um cat\xE1logo\r\n";
    Outcome r = run({"catalog", "import-ace", "velho.ace"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "almanaquia: " + (dir / "velho.ace").string() + ": Formato do arquivo inválido.\n");
    std::ofstream(dir / "longo.ace", std::ios::binary) << std::string(600, 'x') << "\r\n";
    r = run({"catalog", "import-ace", "longo.ace"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("(a linha 1 tem 600 caracteres; o máximo é 500)"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "velho.zc"));
}

}  // namespace
