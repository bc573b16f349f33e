// Peak memory and time of every reader of other programs' files on inputs built to hurt: one
// endless line, a rule that repeats every second, many megabytes of ordinary entries, and
// megabytes of empty lines. Each case runs in a child process of its own, which builds its
// input, resets its peak (clear_refs) and then reads; the figure is the peak above what the
// input alone took. Goal: under 10 x the input's size + 50 MB, and time linear in the size.
//
//     build-bench/interchange/interchange_hostile_benchmark [CASE ...]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/DateText.h"
#include "interchange/core/ContactCsv.h"
#include "interchange/core/ICalendar.h"
#include "interchange/core/VCard.h"

namespace {

long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

interchange::ImportOptions year() {
    interchange::ImportOptions o;
    o.from = common::parseDate("01/01/2027").value();
    o.to = common::parseDate("31/12/2027").value();
    o.localZone = "America/Sao_Paulo";
    return o;
}

std::string event(int i, const std::string& extra = {}) {
    return "BEGIN:VEVENT\r\nUID:ev" + std::to_string(i) + "@example.com\r\nDTSTAMP:20260101T000000Z\r\n"
           "DTSTART;TZID=America/Sao_Paulo:20270" + std::to_string(1 + i % 9) + "1" + std::to_string(i % 10) +
           "T100000\r\n" + extra + "SUMMARY:Reunião de trabalho número " + std::to_string(i) +
           "\r\nDESCRIPTION:Pauta da reunião\\, com atas\r\nEND:VEVENT\r\n";
}

std::string calendarOf(std::size_t bytes) {
    std::string s = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//b//b//EN\r\n";
    for (int i = 0; s.size() < bytes; ++i) s += event(i);
    return s + "END:VCALENDAR\r\n";
}

std::string cardsOf(std::size_t bytes) {
    std::string s;
    for (int i = 0; s.size() < bytes; ++i)
        s += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Maria da Silva " + std::to_string(i) + "\r\nN:Silva;Maria;;;\r\n"
             "TEL;TYPE=CELL:+55 11 99999-" + std::to_string(1000 + i % 9000) + "\r\nEMAIL;TYPE=HOME:maria" +
             std::to_string(i) + "@example.com\r\nADR;TYPE=HOME:;;Rua das Flores\\, 12;São Paulo;SP;01234-000;Brasil\r\n"
             "END:VCARD\r\n";
    return s;
}

std::string csvOf(std::size_t bytes) {
    std::string s = "Name,Given Name,Family Name,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value,"
                    "Address 1 - Type,Address 1 - Street,Address 1 - City,Address 1 - Region,Notes\r\n";
    for (int i = 0; s.size() < bytes; ++i)
        s += "Maria Silva " + std::to_string(i) + ",Maria,Silva,* Home,maria" + std::to_string(i) +
             "@example.com,Mobile,+55 11 99999-0000,Home,\"Rua das Flores, 12\",São Paulo,SP,Amiga da escola\r\n";
    return s;
}

struct Case {
    const char* name;
    std::function<std::string()> input;
    std::function<void(const std::string&)> read;
};

void readIcs(const std::string& b) { (void)interchange::readICalendar(b, year()); }
void readVcf(const std::string& b) { (void)interchange::importVCards(b, 46000); }
void readCsv(const std::string& b) { (void)interchange::importContactsCsv(b, 46000); }

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"ics-one-8MB-line", [] { return "BEGIN:VCALENDAR\r\n" + event(0, "X-LONGA:" + std::string(8u << 20, 'a') + "\r\n") + "END:VCALENDAR\r\n"; }, readIcs},
        {"ics-one-3.9MB-line", [] { return "BEGIN:VCALENDAR\r\n" + event(0, "SUMMARY:" + std::string(4000000, 'a') + "\r\n") + "END:VCALENDAR\r\n"; }, readIcs},
        {"ics-8MB-summary-folded", [] {
             std::string s = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:f\r\nDTSTART:20270101T100000\r\nSUMMARY:";
             for (int i = 0; i < (8 << 20) / 74; ++i) s += std::string(73, 'b') + "\r\n ";
             return s + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
         }, readIcs},
        {"ics-40-rules-every-second", [] {
             std::string s = "BEGIN:VCALENDAR\r\n";
             for (int i = 0; i < 40; ++i)
                 s += "BEGIN:VEVENT\r\nUID:s" + std::to_string(i) + "\r\nDTSTART:20270101T000000Z\r\nRRULE:FREQ=SECONDLY\r\n"
                      "SUMMARY:cada segundo " + std::to_string(i) + "\r\nEND:VEVENT\r\n";
             return s + "END:VCALENDAR\r\n";
         }, readIcs},
        {"ics-16MB-events", [] { return calendarOf(16u << 20); }, readIcs},
        {"ics-63MB-events", [] { return calendarOf(63u << 20); }, readIcs},
        {"vcf-64MB-cards", [] { return cardsOf(64u << 20); }, readVcf},
        {"vcf-one-8MB-photo", [] { return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Foto\r\nPHOTO;ENCODING=b;TYPE=JPEG:" + std::string(8u << 20, 'Q') + "\r\nEND:VCARD\r\n"; }, readVcf},
        {"vcf-4MB-empty-lines", [] { return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nEND:VCARD\r\n" + std::string(4u << 20, '\n'); }, readVcf},
        {"csv-63MB-rows", [] { return csvOf(63u << 20); }, readCsv},
        {"csv-4MB-empty-lines", [] { return "Nome,E-mail\r\nAna,ana@example.com\r\n" + std::string(4u << 20, '\n'); }, readCsv},
        {"csv-4MB-delimiter-lines", [] { return "Nome,E-mail\r\nAna,ana@example.com\r\n" + [] { std::string s; while (s.size() < (4u << 20)) s += ",,,,,,,,\r\n"; return s; }(); }, readCsv},
    };
    return all;
}

void runCase(const Case& c) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string input = c.input();
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
        const long before = statusKb("VmRSS:");
        const auto t0 = std::chrono::steady_clock::now();
        c.read(input);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const long peak = statusKb("VmHWM:");
        char line[256];
        const int n = std::snprintf(line, sizeof line, "%zu %ld %.1f", input.size(), peak - before, ms);
        (void)!::write(fds[1], line, static_cast<std::size_t>(n));
        ::_exit(0);
    }
    ::close(fds[1]);
    char buf[256] = {};
    const ssize_t got = ::read(fds[0], buf, sizeof buf - 1);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::size_t size = 0;
    long extraKb = 0;
    double ms = 0;
    if (got <= 0 || std::sscanf(buf, "%zu %ld %lf", &size, &extraKb, &ms) != 3) {
        std::printf("%-28s did not finish (status %d)\n", c.name, status);
        return;
    }
    const double inputMb = static_cast<double>(size) / (1 << 20);
    const double extraMb = static_cast<double>(extraKb) / 1024;
    std::printf("%-28s input %8.2f MB  peak above input %9.1f MB (goal < %7.1f)  %10.1f ms\n", c.name, inputMb,
                extraMb, 10 * inputMb + 50, ms);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    for (const Case& c : cases()) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i) wanted = wanted || std::strcmp(argv[i], c.name) == 0;
        if (wanted) runCase(c);
    }
    return 0;
}
