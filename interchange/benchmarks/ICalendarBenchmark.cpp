// iCalendar both ways at the agenda's capacity: exporting 25,002 activities, importing that
// file back, and expanding repeating events with time zones over a year.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "interchange/core/ICalendar.h"

namespace {

using common::Moment;

Moment moment(int y, int mo, int d, int h, int mi) {
    return common::combine(*common::encodeDate(y, mo, d), *common::encodeTime(h, mi, 0));
}

agenda::RoruzaDocument capacityAgenda() {
    agenda::RoruzaDocument doc;
    for (int k = 0; k < agenda::kPriorityCount; ++k) doc.legend[static_cast<std::size_t>(k)].Rotulo = "Rótulo " + std::to_string(k);
    std::mt19937 rng(20261224);
    std::uniform_int_distribution<int> day(0, 7000), hour(6, 22), colour(4, 13);
    const Moment first = moment(2015, 1, 1, 0, 0);
    for (std::size_t i = 0; i < agenda::kCapacityLimit + 2; ++i)
        doc.add({first + day(rng) + *common::encodeTime(hour(rng), 30, 0),
                 "Reunião de acompanhamento número " + std::to_string(i) + " com a equipe de São Paulo",
                 static_cast<std::int16_t>(colour(rng))});
    doc.sort();
    return doc;
}

interchange::ImportOptions year() {
    interchange::ImportOptions o;
    o.from = moment(2027, 1, 1, 0, 0);
    o.to = moment(2027, 12, 31, 0, 0);
    o.localZone = "America/Sao_Paulo";
    return o;
}

void BM_ExportCapacity(benchmark::State& state) {
    const agenda::RoruzaDocument doc = capacityAgenda();
    interchange::ExportOptions o;
    o.localZone = "America/Sao_Paulo";
    for (auto _ : state) benchmark::DoNotOptimize(interchange::exportICalendar(doc, o));
}
BENCHMARK(BM_ExportCapacity)->Unit(benchmark::kMillisecond);

void BM_ImportCapacity(benchmark::State& state) {
    interchange::ExportOptions o;
    o.localZone = "America/Sao_Paulo";
    const std::string ics = interchange::exportICalendar(capacityAgenda(), o);
    state.counters["bytes"] = static_cast<double>(ics.size());
    for (auto _ : state) benchmark::DoNotOptimize(interchange::readICalendar(ics, year()));
}
BENCHMARK(BM_ImportCapacity)->Unit(benchmark::kMillisecond);

// 200 weekly events in a zone of the file, each from 2020 on and excluding one date: 10,400
// occurrences in 2027.
void BM_ImportWeeklyRules(benchmark::State& state) {
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                      "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
                      "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nDTSTART:19700329T020000\r\n"
                      "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\n"
                      "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nDTSTART:19701025T030000\r\n"
                      "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    for (int i = 0; i < 200; ++i)
        ics += "BEGIN:VEVENT\r\nUID:w" + std::to_string(i) + "\r\nDTSTART;TZID=Europe/Berlin:20200106T" +
               std::to_string(100000 + (i % 8) * 10000) + "\r\nRRULE:FREQ=WEEKLY\r\n"
               "EXDATE;TZID=Europe/Berlin:20270104T" + std::to_string(100000 + (i % 8) * 10000) +
               "\r\nSUMMARY:Aula " + std::to_string(i) + "\r\nEND:VEVENT\r\n";
    ics += "END:VCALENDAR\r\n";
    for (auto _ : state) benchmark::DoNotOptimize(interchange::readICalendar(ics, year()));
}
BENCHMARK(BM_ImportWeeklyRules)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
