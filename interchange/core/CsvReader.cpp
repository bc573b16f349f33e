#include "interchange/core/CsvReader.h"

namespace interchange {

namespace {

// "sep=;" as Excel writes it on a line of its own before the header.
bool sepLine(std::string_view text, char* delimiter, std::size_t* length) {
    if (!text.starts_with("sep=") || text.size() < 5) return false;
    std::size_t end = 5;
    if (end < text.size() && text[end] == '\r') ++end;
    if (end < text.size() && text[end] == '\n') ++end;
    if (end != text.size() && text[end - 1] != '\n' && text[end - 1] != '\r') return false;
    if (delimiter) *delimiter = text[4];
    if (length) *length = end;
    return true;
}

}  // namespace

char detectDelimiter(std::string_view text) {
    char sep = 0;
    if (sepLine(text, &sep, nullptr)) return sep;
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r')) break;
        else if (!quoted && c == ',') ++commas;
        else if (!quoted && c == ';') ++semicolons;
        else if (!quoted && c == '\t') ++tabs;
    }
    if (semicolons > commas && semicolons >= tabs) return ';';
    if (tabs > commas && tabs > semicolons) return '\t';
    return ',';
}

std::vector<CsvRecord> readCsv(std::string_view text, char delimiter) {
    std::vector<CsvRecord> records;
    readCsv(text, delimiter, [&records](CsvRecord&& r) {
        records.push_back(std::move(r));
        return true;
    });
    return records;
}

void readCsv(std::string_view text, char delimiter, const std::function<bool(CsvRecord&&)>& each) {
    std::size_t i = 0;
    int line = 1;
    if (std::size_t skip = 0; sepLine(text, nullptr, &skip)) {
        i = skip;
        line = 2;
    }
    const auto atLineEnd = [&](std::size_t k) { return text[k] == '\n' || text[k] == '\r'; };
    const auto skipLineEnd = [&] {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        ++i;
        ++line;
    };
    while (i < text.size()) {
        CsvRecord record;
        record.line = line;
        std::string field;
        bool done = false;
        while (!done) {
            if (i < text.size() && text[i] == '"') {
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (atLineEnd(i)) {
                        // A line break inside quotes is part of the field, as a CR LF pair.
                        const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
                        field += crlf ? "\r\n" : std::string(1, text[i]);
                        skipLineEnd();
                        continue;
                    }
                    field += text[i++];
                }
                if (!closed) {
                    record.fields.push_back(std::move(field));
                    record.broken = true;
                    each(std::move(record));
                    return;
                }
            }
            while (i < text.size() && text[i] != delimiter && !atLineEnd(i)) field += text[i++];
            record.fields.push_back(std::move(field));
            field.clear();
            if (i >= text.size()) {
                done = true;
            } else if (text[i] == delimiter) {
                ++i;
            } else {
                skipLineEnd();
                done = true;
            }
        }
        if (!each(std::move(record))) return;
    }
}

}  // namespace interchange
