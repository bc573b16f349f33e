#include "cli/AgendaCommands.h"

#include <cstdio>
#include <iostream>
#include <map>

#include "agenda/core/AmaImport.h"
#include "agenda/core/RoruzaSettings.h"
#include "agenda/core/RoruzaStorage.h"
#include "cli/CliSupport.h"
#include "common/DateText.h"
#include "common/FileBytes.h"
#include "interchange/core/ICalendar.h"
#include "scheduling/core/Reminders.h"
#include "storage/core/SystemErrorText.h"

namespace cli {

namespace fs = std::filesystem;
using agenda::RoruzaDocument;

const char* const kAgendaHelp =
    "Uso: almanaquia agenda SUBCOMANDO ...\n"
    "  list ARQUIVO.za [--from DD/MM/AAAA] [--to DD/MM/AAAA] [--json]\n"
    "  export-ics ARQUIVO.za SAIDA.ics [--from DD/MM/AAAA] [--to DD/MM/AAAA]\n"
    "  import-ics ENTRADA.ics ARQUIVO.za [--from DD/MM/AAAA] [--to DD/MM/AAAA] [--prioridade N]\n"
    "  import-ama ENTRADA.ama\n"
    "  due [ARQUIVO.za] [--json]\n"
    "\"almanaquia agenda SUBCOMANDO --help\" explica cada um.\n";

namespace {

const std::map<std::string, const char*> kHelp = {
    {"list",
     "Uso: almanaquia agenda list ARQUIVO.za [--from DD/MM/AAAA] [--to DD/MM/AAAA] [--json]\n"
     "Lista as atividades da agenda em ordem de data, uma por linha: data, hora, cor (o rótulo\n"
     "da legenda, ou o nome da cor sem rótulo) e texto, separados por tabulação.\n"
     "  --from, --to      só as atividades desses dias (inclusive)\n"
     "  --json            uma lista JSON em vez das linhas, um objeto por atividade com\n"
     "                    \"data\" (DD/MM/AAAA), \"hora\" (HH:MM:SS), \"inicio\" (ISO 8601,\n"
     "                    2027-01-02T10:00:00), \"prioridade\" (4 a 13), \"cor\" (BRANCA ...),\n"
     "                    \"rotulo\" (o rótulo da legenda) e \"texto\"\n"
     "  --password-stdin  lê a senha de um arquivo protegido da entrada padrão\n"},
    {"export-ics",
     "Uso: almanaquia agenda export-ics ARQUIVO.za SAIDA.ics [--from DD/MM/AAAA] [--to DD/MM/AAAA]\n"
     "Grava as atividades (ou as dos dias escolhidos) como eventos iCalendar, com a hora local\n"
     "sem fuso, o rótulo da cor em CATEGORIES e a cor em X-ALMANAQUIA-PRIORIDADE.\n"
     "  --password-stdin  lê a senha de um arquivo protegido da entrada padrão\n"},
    {"import-ics",
     "Uso: almanaquia agenda import-ics ENTRADA.ics ARQUIVO.za [--from DD/MM/AAAA] [--to DD/MM/AAAA]\n"
     "                                 [--prioridade N]\n"
     "Acrescenta os eventos do calendário à agenda e grava a agenda (criada quando não existe).\n"
     "Horas com fuso ou em UTC passam para a hora local; eventos de dia inteiro ficam às 00:00:00.\n"
     "  --from, --to      dias em que eventos que se repetem viram atividades (padrão: de hoje\n"
     "                    a um ano adiante); eventos únicos entram qualquer que seja o dia\n"
     "  --prioridade N    cor dos eventos sem cor deste programa: 4 a 13 ou o nome, em\n"
     "                    maiúsculas ou minúsculas (BRANCA, AZUL, VERDE, AMARELA, VERMELHA,\n"
     "                    LARANJA, ROSA, MARROM, TEAL ou AZUL PETRÓLEO, PRETA); padrão BRANCA\n"
     "Um arquivo .ics passa de 64 MB, tem uma linha de mais de 4 MB ou mais de 250.000\n"
     "componentes: é recusado inteiro. Quando a agenda chega a 25.002 atividades, as que não\n"
     "couberam são contadas e a saída é 1.\n"
     "  --password-stdin  lê a senha de um arquivo protegido da entrada padrão\n"},
    {"import-ama",
     "Uso: almanaquia agenda import-ama ENTRADA.ama\n"
     "Converte uma agenda da versão anterior no arquivo .za de mesmo nome ao lado dela.\n"},
    {"due",
     "Uso: almanaquia agenda due [ARQUIVO.za] [--json]\n"
     "Mostra o que o aviso de atividades mostraria agora: as atividades dentro dos dias de aviso\n"
     "da sua cor (data/hora, rótulo, texto, dias que faltam e a idade quando o texto tem |ano|).\n"
     "Sem ARQUIVO, usa a agenda padrão do Roruza.ini do diretório de trabalho do programa.\n"
     "Nada a avisar: nenhuma linha.\n"
     "  --json            uma lista JSON, um objeto por aviso com \"data\", \"hora\", \"inicio\",\n"
     "                    \"prioridade\", \"cor\", \"rotulo\" e \"texto\" como em agenda list,\n"
     "                    \"faltam\" (dias) e \"idade\" (só quando o texto tem |ano|)\n"
     "  --password-stdin  lê a senha de um arquivo protegido da entrada padrão\n"},
};

// Loads `file` through the agenda core; a protected file asks for its password. A file that is
// not there is an error unless `mayBeNew`.
int loadAgendaFile(const fs::path& file, const Arguments& args, const ScratchDir& scratch,
                   RoruzaDocument& doc, bool mayBeNew) {
    doc.fileName = file.string();
    const auto loaded = agenda::loadAgenda(doc, scratch.path());
    return finishLoad(file, loaded, &agenda::AgendaLoad::skippedLines, agenda::kExtractFailedMessage, "uma agenda",
                      mayBeNew, args, doc);
}

// A label as the legend shows it: the file keeps a blank before "[".
std::string trimmed(std::string label) {
    while (!label.empty() && label.back() == ' ') label.pop_back();
    while (!label.empty() && label.front() == ' ') label.erase(label.begin());
    return label;
}

std::string labelOf(const RoruzaDocument& doc, int index) {
    return trimmed(doc.legend[static_cast<std::size_t>(index)].Rotulo);
}

std::string colourName(const RoruzaDocument& doc, int prioridade) {
    const int index = scheduling::legendIndexOf(prioridade);
    const std::string label = labelOf(doc, index);
    return label.empty() ? std::string(agenda::priorityFileKey(index)) : label;
}

// ISO 8601 of a moment: 2027-01-02T10:00:00.
std::string isoText(common::Moment m) {
    const common::CivilDate d = common::decodeDate(m);
    const common::TimeOfDay t = common::decodeTime(m);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day, t.hour, t.minute, t.second);
    return text;
}

// The fields every command gives of one activity, in one order.
std::string activityJson(const RoruzaDocument& doc, common::Moment when, int prioridade, std::string_view texto) {
    const int index = scheduling::legendIndexOf(prioridade);
    return "\"data\": " + jsonText(common::dateText(when)) + ", \"hora\": " + jsonText(common::timeText(when)) +
           ", \"inicio\": " + jsonText(isoText(when)) + ", \"prioridade\": " + std::to_string(prioridade) +
           ", \"cor\": " + jsonText(agenda::priorityFileKey(index)) + ", \"rotulo\": " + jsonText(labelOf(doc, index)) +
           ", \"texto\": " + jsonText(texto);
}

int list(const Arguments& args) {
    if (args.positional.size() != 1) return usage("agenda list pede um ARQUIVO.za", "agenda list");
    std::string error;
    const auto from = parseDateOption(args, "--from", &error);
    const auto to = parseDateOption(args, "--to", &error);
    if (!error.empty()) return usage(error, "agenda list");
    ScratchDir scratch;
    if (!scratch.ok()) return fail("não foi possível criar um diretório temporário");
    RoruzaDocument doc;
    if (int status = loadAgendaFile(argumentPath(args.positional[0]), args, scratch, doc, false)) return status;

    bool first = true;
    if (args.json) std::cout << '[';
    for (const agenda::Activity& a : doc.activities) {
        const common::Moment day = common::datePart(a.DataHora);
        if ((from && day < *from) || (to && day > *to)) continue;
        const std::string date = common::dateText(a.DataHora), time = common::timeText(a.DataHora);
        if (args.json) {
            std::cout << (first ? "\n" : ",\n") << "  {" << activityJson(doc, a.DataHora, a.Prioridade, a.Texto) << '}';
        } else {
            std::cout << date << '\t' << time << '\t' << colourName(doc, a.Prioridade) << '\t' << a.Texto << '\n';
        }
        first = false;
    }
    if (args.json) std::cout << (first ? "]\n" : "\n]\n");
    return kOk;
}

int exportIcs(const Arguments& args) {
    if (args.positional.size() != 2) return usage("agenda export-ics pede ARQUIVO.za e SAIDA.ics", "agenda export-ics");
    interchange::ExportOptions options;
    std::string error;
    options.from = parseDateOption(args, "--from", &error);
    options.to = parseDateOption(args, "--to", &error);
    if (!error.empty()) return usage(error, "agenda export-ics");
    ScratchDir scratch;
    if (!scratch.ok()) return fail("não foi possível criar um diretório temporário");
    RoruzaDocument doc;
    if (int status = loadAgendaFile(argumentPath(args.positional[0]), args, scratch, doc, false)) return status;
    options.now = localNow();
    options.localZone = interchange::machineZoneName();
    const fs::path out = argumentPath(args.positional[1]);
    const auto lock = lockForChange(out);  // another writer of the same file ends first
    if (!lock) return kFailed;
    int exported = 0;
    if (auto written = interchange::exportICalendarFile(doc, options, out, &exported); !written)
        return fail(written.error().message);
    std::cout << "Eventos gravados: " << exported << ".\n";
    return kOk;
}

std::optional<int> priorityArgument(const std::string& typed) {
    // Any letter case, accented letters too ("azul petróleo" is TEAL's name in the windows).
    std::string text;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if (c >= 'a' && c <= 'z') text += static_cast<char>(c - 'a' + 'A');
        else if (typed.compare(i, 2, "\xC3\xB3") == 0) { text += "\xC3\x93"; ++i; }  // ó
        else text += c;
    }
    if (text == "AZUL PETR\xC3\x93LEO" || text == "AZUL PETROLEO") return agenda::kFirstPriority + 8;
    for (int i = 0; i < agenda::kPriorityCount; ++i)
        if (text == agenda::priorityFileKey(i)) return agenda::kFirstPriority + i;
    try {
        std::size_t used = 0;
        const int n = std::stoi(text, &used);
        if (used == text.size() && n >= agenda::kFirstPriority && n <= agenda::kLastPriority) return n;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

int importIcs(const Arguments& args) {
    if (args.positional.size() != 2) return usage("agenda import-ics pede ENTRADA.ics e ARQUIVO.za", "agenda import-ics");
    const common::Moment today = common::datePart(localNow());
    interchange::ImportOptions options;
    std::string error;
    options.from = parseDateOption(args, "--from", &error).value_or(today);
    // One year ahead: the same day of the next year (29/02 becomes 28/02).
    const common::CivilDate d = common::decodeDate(today);
    const int lastDay = std::min(d.day, common::daysInMonth(d.year + 1, d.month));
    options.to = parseDateOption(args, "--to", &error).value_or(common::encodeDate(d.year + 1, d.month, lastDay).value_or(today + 365));
    if (!error.empty()) return usage(error, "agenda import-ics");
    if (options.from > options.to) return usage("--from é posterior a --to", "agenda import-ics");
    if (auto p = args.values.find("--prioridade"); p != args.values.end()) {
        const auto code = priorityArgument(p->second);
        if (!code) return usage("prioridade inválida: " + p->second + " (4 a 13 ou o nome da cor)", "agenda import-ics");
        options.prioridade = *code;
    }
    options.localZone = interchange::machineZoneName();

    const fs::path input = argumentPath(args.positional[0]);
    auto bytes = common::readFileBytes(input);
    if (!bytes) return fail(storage::readErrorText(input, bytes.error()));
    auto read = interchange::readICalendar(*bytes, options);
    if (!read) return fail(input.string() + ": " + read.error().message);

    ScratchDir scratch;
    if (!scratch.ok()) return fail("não foi possível criar um diretório temporário");
    const auto lock = lockForChange(argumentPath(args.positional[1]));  // until the save is done
    if (!lock) return kFailed;
    RoruzaDocument doc;
    if (int status = loadAgendaFile(argumentPath(args.positional[1]), args, scratch, doc, true)) return status;
    const interchange::ImportReport report = interchange::appendToAgenda(doc, std::move(*read));
    const bool full = report.capacityReached();
    if (report.added > 0) {
        doc.sort();
        const common::Status saved = agenda::saveAgenda(doc, scratch.path(), today);
        if (!saved.ok()) {
            return fail(saved.error().code == common::ErrorCode::ArchiveRaised
                            ? std::string(agenda::kPackFailedMessage) + " " + saved.error().message
                            : saved.error().message);
        }
    }
    std::cout << interchange::importSummary(report) << '\n';
    // Activities left out for want of room: the import did not do all it was asked.
    if (full && report.refused > 0)
        return fail("a agenda chegou ao limite de 25.000 atividades; " + std::to_string(report.refused) +
                    (report.refused == 1 ? " atividade ficou de fora." : " atividades ficaram de fora."));
    if (full) return fail("o calendário tem mais atividades do que uma agenda comporta; as demais ficaram de fora.");
    return kOk;
}

int importAma(const Arguments& args) {
    if (args.positional.size() != 1) return usage("agenda import-ama pede ENTRADA.ama", "agenda import-ama");
    ScratchDir scratch;
    if (!scratch.ok()) return fail("não foi possível criar um diretório temporário");
    const fs::path input = argumentPath(args.positional[0]);
    return conversionResult(agenda::importAma(input, scratch.path()), input);
}

// The default agenda of the settings in the program's working directory (where Roruza.ini is).
std::optional<fs::path> defaultAgenda(std::string* error) {
    std::error_code ec;
    const fs::path workDir = fs::current_path(ec);
    agenda::Settings settings;
    agenda::readAllSettings(workDir / agenda::kSettingsFileName, settings);  // missing: the defaults
    const std::string& name = settings.agenda.agendaDefault;
    if (name.empty()) {
        *error = "não há agenda padrão em " + (workDir / agenda::kSettingsFileName).string();
        return std::nullopt;
    }
    const fs::path file = fs::path(name).is_absolute() ? fs::path(name) : workDir / name;
    if (!fs::exists(file, ec)) {
        *error = "a agenda padrão não existe: " + file.string();
        return std::nullopt;
    }
    return file;
}

int due(const Arguments& args) {
    if (args.positional.size() > 1) return usage("agenda due aceita no máximo um ARQUIVO.za", "agenda due");
    fs::path file;
    if (args.positional.empty()) {
        std::string error;
        auto found = defaultAgenda(&error);
        if (!found) return fail(error);
        file = *found;
    } else {
        file = argumentPath(args.positional[0]);
    }
    ScratchDir scratch;
    if (!scratch.ok()) return fail("não foi possível criar um diretório temporário");
    RoruzaDocument doc;
    if (int status = loadAgendaFile(file, args, scratch, doc, false)) return status;
    const scheduling::ReminderCheck check = scheduling::dueReminders(doc, localNow());
    bool first = true;
    if (args.json) std::cout << '[';
    for (const scheduling::ReminderRow& row : check.rows) {
        const std::string when = scheduling::dataHoraText(row);
        if (args.json) {
            std::cout << (first ? "\n" : ",\n") << "  {" << activityJson(doc, row.DataHora, row.Prioridade, row.Texto)
                      << ", \"faltam\": " << row.Faltam;
            if (row.Idade) std::cout << ", \"idade\": " << *row.Idade;
            std::cout << '}';
        } else {
            std::cout << when << '\t' << trimmed(row.Tipo) << '\t' << row.Texto << '\t' << "faltam " << row.Faltam
                      << (row.Faltam == 1 ? " dia" : " dias");
            if (row.Idade) std::cout << '\t' << "idade " << *row.Idade;
            std::cout << '\n';
        }
        first = false;
    }
    if (args.json) std::cout << (first ? "]\n" : "\n]\n");
    return kOk;
}

}  // namespace

int agendaCommand(const std::vector<std::string>& words) {
    if (words.empty()) {
        std::cerr << kAgendaHelp;
        return kUsage;
    }
    if (words[0] == "--help" || words[0] == "-h") {
        std::cout << kAgendaHelp;
        return kOk;
    }
    struct Sub {
        int (*run)(const Arguments&);
        std::vector<std::string_view> valued, flags;
    };
    static const std::map<std::string, Sub> subs = {
        {"list", {list, {"--from", "--to"}, {"--json", "--password-stdin"}}},
        {"export-ics", {exportIcs, {"--from", "--to"}, {"--password-stdin"}}},
        {"import-ics", {importIcs, {"--from", "--to", "--prioridade"}, {"--password-stdin"}}},
        {"import-ama", {importAma, {}, {}}},
        {"due", {due, {}, {"--json", "--password-stdin"}}},
    };
    const std::string& name = words[0];
    auto sub = subs.find(name);
    if (sub == subs.end()) return usage("subcomando desconhecido: agenda " + name, "agenda");
    Arguments args;
    const std::vector<std::string> rest(words.begin() + 1, words.end());
    if (auto error = parseArguments(rest, sub->second.valued, sub->second.flags, args))
        return usage(*error, "agenda " + name);
    if (args.help) {
        std::cout << kHelp.at(name);
        return kOk;
    }
    return sub->second.run(args);
}

}  // namespace cli
