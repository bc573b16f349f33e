#include "agenda/core/RoruzaBuffer.h"

#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

#include "common/Cp1252.h"
#include "common/DateText.h"

namespace agenda {

const char* const kBufferFileName = "AgendaBuffer.txt";
const char* const kBufferHeader = "Almanaquia - Koralis Informatica Importacao e Exportacao LTDA";

namespace {

constexpr std::string_view kRule61 = "-------------------------------------------------------------";
constexpr std::string_view kRule49 = "-------------------------------------------------";
constexpr std::string_view kPasswordKey = "SENHA=";
constexpr std::string_view kEol = "\r\n";
static_assert(kRule61.size() == 61 && kRule49.size() == 49);

// Lines end in CR LF (files written on Windows) or in a bare LF; a lone CR is ordinary text.
class LineCursor {
public:
    explicit LineCursor(std::string_view bytes) : m_rest(bytes) {}

    bool next(std::string_view& line) {
        if (m_rest.empty()) return false;
        const std::size_t lf = m_rest.find('\n');
        if (lf == std::string_view::npos) {
            line = m_rest;
            m_rest = {};
        } else {
            line = m_rest.substr(0, lf);
            m_rest.remove_prefix(lf + 1);
        }
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++m_number;
        return true;
    }
    int number() const { return m_number; }
    std::string_view rest() const { return m_rest; }
    // Takes the next `length` bytes (a whole line with its end, read elsewhere) as one line.
    void skipLine(std::size_t length) {
        m_rest.remove_prefix(length);
        ++m_number;
    }

private:
    std::string_view m_rest;
    int m_number = 0;
};

// The field rule of the format: drop through the first `a` (if any), cut from the next `b`.
std::string_view between(std::string_view s, char a, char b) {
    const std::size_t p = s.find(a);
    if (p != std::string_view::npos) s.remove_prefix(p + 1);
    const std::size_t q = s.find(b);
    if (q != std::string_view::npos) s = s.substr(0, q);
    return s;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A whole field as a decimal integer with an optional sign; blanks around it are allowed.
template <typename Int>
bool parseInteger(std::string_view s, Int& out) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    Int value{};
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || ptr != s.data() + s.size()) return false;
    out = value;
    return true;
}

// Windows-1252 to UTF-8 through a table of the 128 upper bytes' sequences, built once from the
// shared codec: the buffer holds tens of thousands of short texts, so the text is sized first
// and filled without a check per byte.
struct Utf8Table {
    std::uint32_t sequence[256];  // the UTF-8 bytes in memory order, padded with zeros
    unsigned char extra[256];     // UTF-8 length minus one
    Utf8Table() {
        for (int b = 0; b < 0x100; ++b) {
            const auto k = static_cast<std::size_t>(b);
            const std::string utf8 = common::cp1252ToUtf8(std::string(1, static_cast<char>(b)));
            sequence[k] = 0;
            std::memcpy(&sequence[k], utf8.data(), utf8.size());
            extra[k] = static_cast<unsigned char>(utf8.size() - 1);
        }
    }
};

const Utf8Table& utf8Table() {
    static const Utf8Table table;
    return table;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Sixteen or eight bytes at a time: most of a Portuguese text is ASCII between a few accented
// letters.
const char* nextHighByte(const char* p, const char* end) {
#if defined(__SSE2__)
    while (end - p >= 16) {
        const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        if (high != 0) return p + __builtin_ctz(static_cast<unsigned>(high));
        p += 16;
    }
#endif
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if (word & kHighBits) break;
        p += 8;
    }
    while (p < end && static_cast<unsigned char>(*p) < 0x80) ++p;
    return p;
}

// Converts [p, end) into `o`, which has room for three bytes per character plus three.
char* convertInto(char* o, const char* p, const char* const end, const char* first) {
    const Utf8Table& table = utf8Table();
    for (const char* q = first; p < end; q = nextHighByte(p, end)) {
        std::memcpy(o, p, static_cast<std::size_t>(q - p));
        o += q - p;
        if (q == end) break;
        const auto b = static_cast<unsigned char>(*q);
        std::memcpy(o, &table.sequence[b], 4);
        o += table.extra[b] + 1u;
        p = q + 1;
    }
    return o;
}

// One bit per byte of `in` (at most 64 bytes) that is not ASCII.
std::uint64_t highByteMask(std::string_view in) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < in.size(); ++i)
        if (static_cast<unsigned char>(in[i]) >= 0x80) mask |= std::uint64_t{1} << i;
    return mask;
}

// The UTF-8 length of a short text whose non-ASCII bytes are known (bit i of `mask` for byte i).
std::size_t utf8Length(const Utf8Table& table, std::string_view in, std::uint64_t mask) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
    std::size_t length = in.size();
    for (std::uint64_t m = mask; m != 0; m &= m - 1) length += table.extra[bytes[__builtin_ctzll(m)]];
    return length;
}

// The short runs between accented letters, copied with fixed-size moves (a copy of unknown
// length becomes a string instruction that costs more to start than these runs take).
inline void copyShort(char* to, const char* from, std::size_t n) {
    if (n >= 16) {
        for (std::size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

// Converts that text into `o`, which has room for exactly its utf8Length: no second pass over
// the ASCII runs.
void utf8FromMask(const Utf8Table& table, std::string_view in, std::uint64_t mask, char* o) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
    std::size_t from = 0;
    for (std::uint64_t m = mask; m != 0; m &= m - 1) {
        const auto at = static_cast<std::size_t>(__builtin_ctzll(m));
        copyShort(o, in.data() + from, at - from);
        o += at - from;
        const unsigned char b = bytes[at];
        const std::size_t size = table.extra[b] + 1u;
        std::memcpy(o, &table.sequence[b], size);
        o += size;
        from = at + 1;
    }
    copyShort(o, in.data() + from, in.size() - from);
}

std::string utf8FromMask(std::string_view in, std::uint64_t mask) {
    const Utf8Table& table = utf8Table();
    std::string out(utf8Length(table, in, mask), '\0');
    utf8FromMask(table, in, mask, out.data());
    return out;
}

// An activity's text is written straight into its place.
void setUtf8(common::InlineText& out, std::string_view in, std::uint64_t mask) {
    if (mask == 0) {
        copyShort(out.overwrite(in.size()), in.data(), in.size());
        return;
    }
    const Utf8Table& table = utf8Table();
    utf8FromMask(table, in, mask, out.overwrite(utf8Length(table, in, mask)));
}

std::string toUtf8(std::string_view in) {
    if (in.size() <= 16) return utf8FromMask(in, highByteMask(in));
    const char* p = in.data();
    const char* const end = p + in.size();
    const char* first = nextHighByte(p, end);
    if (first == end) return std::string(in);
    // A typed text has at most 250 characters: convert it on the stack and allocate once.
    constexpr std::size_t kShort = 256;
    if (in.size() <= kShort) {
        char buffer[kShort * 3 + 4];
        const char* o = convertInto(buffer, p, end, first);
        return std::string(buffer, static_cast<std::size_t>(o - buffer));
    }
    std::size_t high = 0;
    for (const char* q = first; q < end; ++q) high += static_cast<unsigned char>(*q) >> 7;
    std::string out(in.size() + 2 * high + 3, '\0');
    const char* o = convertInto(out.data(), p, end, first);
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

void setUtf8(common::InlineText& out, std::string_view in) {
    if (in.size() <= 64) setUtf8(out, in, highByteMask(in));
    else out = toUtf8(in);
}

void appendCp1252(std::string& out, std::string_view utf8) {
    // ASCII runs and the two-byte letters of Latin-1 (all the Portuguese ones) are done here;
    // any other sequence sends the whole text through the shared codec.
    const std::size_t start = out.size();
    const char* p = utf8.data();
    const char* const end = p + utf8.size();
    for (;;) {
        const char* q = nextHighByte(p, end);
        out.append(p, static_cast<std::size_t>(q - p));
        if (q == end) return;
        const auto b0 = static_cast<unsigned char>(q[0]);
        if ((b0 == 0xC2 || b0 == 0xC3) && end - q >= 2 && (static_cast<unsigned char>(q[1]) & 0xC0) == 0x80) {
            const unsigned cp = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(q[1]) & 0x3Fu);
            if (cp >= 0xA0) {
                out += static_cast<char>(cp);
                p = q + 2;
                continue;
            }
        }
        out.resize(start);
        out += common::utf8ToCp1252(utf8);
        return;
    }
}

// Reads up to `maxDigits` digits at `pos`; at least one must be there.
bool readDigits(std::string_view s, std::size_t& pos, std::size_t maxDigits, int& value) {
    const std::size_t start = pos;
    int v = 0;
    while (pos < s.size() && pos - start < maxDigits && s[pos] >= '0' && s[pos] <= '9') {
        v = v * 10 + (s[pos] - '0');
        ++pos;
    }
    if (pos == start) return false;
    value = v;
    return true;
}

bool expect(std::string_view s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

// The day numbers of the month of the last date read: the activities of one month stand
// together in a saved file, so a date costs a comparison and an addition.
struct DateCache {
    int year = 0, month = 0;
    Moment monthStart = 0;  // the day number of day 1
    int monthLength = 0;
    // A plain flag and value rather than an optional: this runs once per line.
    bool encode(int y, int m, int d, Moment& out) {
        if (y != year || m != month) {
            const auto first = common::encodeDate(y, m, 1);
            if (!first) return false;
            year = y;
            month = m;
            monthStart = *first;
            monthLength = common::daysInMonth(y, m);
        }
        if (d < 1 || d > monthLength) return false;
        out = monthStart + (d - 1);
        return true;
    }
    std::optional<Moment> encode(int y, int m, int d) {
        Moment out = 0;
        if (!encode(y, m, d, out)) return std::nullopt;
        return out;
    }
};

// A time of day as a fraction of the day, as common::encodeTime gives it; the whole minutes,
// which nearly every activity is set at, from a table of the same divisions.
Moment timeOfDay(int hour, int minute, int second) {
    static const struct Minutes {
        Moment at[24 * 60];
        Minutes() {
            for (int k = 0; k < 24 * 60; ++k) at[k] = static_cast<Moment>(k * 60 * 1000) / common::kMsPerDay;
        }
    } minutes;
    if (second == 0) return minutes.at[hour * 60 + minute];
    return static_cast<Moment>(((hour * 60 + minute) * 60 + second) * 1000) / common::kMsPerDay;
}

// "dd/mm/yyyy hh:mm:ss" read field by field rather than by position, so the years below 1000
// that the writer puts down with fewer digits read back as they were. A missing time reads as
// midnight and anything after the seconds is ignored.
std::optional<Moment> parseMoment(std::string_view s, DateCache& dates) {
    std::size_t pos = 0;
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!readDigits(s, pos, 2, day) || !expect(s, pos, '/') || !readDigits(s, pos, 2, month) ||
        !expect(s, pos, '/') || !readDigits(s, pos, 4, year))
        return std::nullopt;
    if (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') return std::nullopt;  // 5-digit year
    if (expect(s, pos, ' ')) {
        if (!readDigits(s, pos, 2, hour) || !expect(s, pos, ':') || !readDigits(s, pos, 2, minute))
            return std::nullopt;
        if (expect(s, pos, ':') && !readDigits(s, pos, 2, second)) return std::nullopt;
    }
    const auto date = dates.encode(year, month, day);
    if (!date || !common::isValidTime(hour, minute, second)) return std::nullopt;
    const int ms = ((hour * 60 + minute) * 60 + second) * 1000;
    return common::combine(*date, static_cast<Moment>(ms) / common::kMsPerDay);
}

enum class LineRead { Whole, InPart, Unreadable };

// The first '}' or line feed in [p, end), or end.
const char* findTextEnd(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i close = _mm_set1_epi8('}');
    const __m128i feed = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hit = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, close), _mm_cmpeq_epi8(v, feed)));
        if (hit != 0) return p + __builtin_ctz(static_cast<unsigned>(hit));
        p += 16;
    }
#endif
    while (p < end && *p != '}' && *p != '\n') ++p;
    return p;
}

#if defined(__SSE2__)
// How far a line's text must lie from the end of the buffer for the wide reading below: its
// first 64 bytes are swept and copied at once, and the last block of eight read to convert it
// may reach 7 bytes past a text of 63. Every line of a saved file but its last one or two.
constexpr std::ptrdiff_t kWideReach = 64 + 8;

// Latin-1 letters (Windows-1252 0xA0 to 0xFF, every accented letter of Portuguese) become two
// UTF-8 bytes each: a lead byte 0xC2 or 0xC3 and the letter's low six bits. Eight bytes of text
// are expanded at a time: lead and trail bytes are interleaved, and a shuffle chosen by which of
// the eight are letters keeps one byte for each ASCII character and both for each letter.
struct Latin1Shuffles {
    alignas(16) unsigned char pick[256][16];
    Latin1Shuffles() {
        for (int mask = 0; mask < 256; ++mask) {
            int n = 0;
            for (int i = 0; i < 8; ++i) {
                pick[mask][n++] = static_cast<unsigned char>(2 * i);
                if (mask & (1 << i)) pick[mask][n++] = static_cast<unsigned char>(2 * i + 1);
            }
            while (n < 16) pick[mask][n++] = 0x80;  // a zero byte
        }
    }
};

const Latin1Shuffles& latin1Shuffles() {
    static const Latin1Shuffles table;
    return table;
}

bool hasShuffles() {
    static const bool has = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
    return has;
}

// Converts the `size` bytes at `in`, of which those of `high` are Latin-1 letters and the rest
// ASCII, into `out` when the result leaves room for the 16-byte stores of the last block, and
// gives its length; gives 0 otherwise. `in` is read up to 7 bytes past its end.
__attribute__((target("ssse3,popcnt"))) std::size_t expandLatin1(const char* in, std::size_t size,
                                                                std::uint64_t high, char* out,
                                                                std::size_t room) {
    const std::size_t length = size + static_cast<std::size_t>(__builtin_popcountll(high));
    if (length + 16 > room) return 0;
    const Latin1Shuffles& shuffles = latin1Shuffles();
    const __m128i three = _mm_set1_epi8(0x03);
    const __m128i leadBits = _mm_set1_epi8(static_cast<char>(0xC0));
    const __m128i trailBits = _mm_set1_epi8(static_cast<char>(0xBF));
    const __m128i zero = _mm_setzero_si128();
    char* o = out;
    for (std::size_t at = 0; at < size; at += 8) {
        const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + at));
        const auto letters = static_cast<unsigned>((high >> at) & 0xFF);
        const __m128i isHigh = _mm_cmplt_epi8(x, zero);
        const __m128i lead = _mm_or_si128(leadBits, _mm_and_si128(_mm_srli_epi16(x, 6), three));
        const __m128i first = _mm_or_si128(_mm_and_si128(isHigh, lead), _mm_andnot_si128(isHigh, x));
        const __m128i pairs = _mm_unpacklo_epi8(first, _mm_and_si128(x, trailBits));
        const __m128i picked = _mm_shuffle_epi8(pairs, _mm_load_si128(reinterpret_cast<const __m128i*>(shuffles.pick[letters])));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), picked);
        o += 8 + __builtin_popcount(letters);
    }
    return length;
}

// The rest of a written line from its text on, when the text lies kWideReach or more from the
// end of the buffer and ends within 64 bytes: the text's end, its accented letters and the
// colour are found without a branch on the text's length or the colour's digits. Gives the end
// of the line, or nullptr when the line is not as written (the careful reading then decides),
// or `text` itself when the text is longer (the same).
const char* readWideTail(const char* text, Activity& out) {
    const __m128i brace = _mm_set1_epi8('}');
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i latin1 = _mm_set1_epi8(static_cast<char>(0xA0));  // signed: 0x80 to 0x9F lie below
    std::uint64_t stop = 0, high = 0, below = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * k));
        const auto hit = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, brace), _mm_cmpeq_epi8(v, feed))));
        stop |= std::uint64_t{hit} << (16 * k);
        high |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(v))} << (16 * k);
        below |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, latin1)))} << (16 * k);
    }
    if (stop == 0) return text;
    const auto length = static_cast<std::size_t>(__builtin_ctzll(stop));
    const char* const close = text + length;
    if (*close != '}') return nullptr;
    const unsigned first = static_cast<unsigned char>(close[1]) - unsigned{'0'};
    const unsigned second = static_cast<unsigned char>(close[2]) - unsigned{'0'};
    if (first > 9) return nullptr;
    const bool two = second <= 9;
    const unsigned code = two ? first * 10 + second : first;
    const char* q = close + 2 + (two ? 1 : 0);
    if (*q != ';') return nullptr;
    ++q;
    if (*q == '\r') ++q;
    if (*q++ != '\n') return nullptr;

    const std::uint64_t inText = (std::uint64_t{1} << length) - 1;
    high &= inText;
    if (high == 0) {
        out.Texto.assignPadded(text, length);
    } else if ((below & inText) != 0 || !hasShuffles()) {
        setUtf8(out.Texto, std::string_view(text, length), high);
    } else if (const std::size_t converted =
                   expandLatin1(text, length, high, out.Texto.inlineBlock(), common::InlineText::kBytes)) {
        out.Texto.finishInline(converted);
    } else {
        setUtf8(out.Texto, std::string_view(text, length), high);
    }
    out.Prioridade = static_cast<std::int16_t>(code);
    return q;
}
#endif

// A line exactly as the writer puts it down, "[dd/mm/yyyy hh:mm:ss]{text}N;" and its line end,
// read at fixed places from the start of `s` without looking for the line's end first (a saved
// file holds nothing else, and it is read at every load). Gives the length taken, line end
// included, or 0 when the line is anything else: the general reader then reads it, to the
// same result wherever both can.
std::size_t readWrittenLine(std::string_view s, Activity& out, DateCache& dates) {
    constexpr std::size_t kHead = 22;  // "[dd/mm/yyyy hh:mm:ss]{"
    if (s.size() < kHead + 3) return 0;
    const char* const p = s.data();
    const char* const end = p + s.size();
    if (p[0] != '[' || p[3] != '/' || p[6] != '/' || p[11] != ' ' || p[14] != ':' || p[17] != ':' ||
        p[20] != ']' || p[21] != '{')
        return 0;
    bool notDigit = false;
    auto digit = [&](int at) {
        const unsigned v = static_cast<unsigned char>(p[at]) - unsigned{'0'};
        notDigit |= v > 9;
        return static_cast<int>(v);
    };
    const int day = digit(1) * 10 + digit(2);
    const int month = digit(4) * 10 + digit(5);
    const int year = digit(7) * 1000 + digit(8) * 100 + digit(9) * 10 + digit(10);
    const int hour = digit(12) * 10 + digit(13);
    const int minute = digit(15) * 10 + digit(16);
    const int second = digit(18) * 10 + digit(19);
    if (notDigit || hour > 23 || minute > 59 || second > 59) return 0;
    Moment date = 0;
    if (!dates.encode(year, month, day, date)) return 0;

    // common::combine, for a whole date and a time of day in [0, 1).
    const Moment time = timeOfDay(hour, minute, second);
    const char* const text = p + kHead;
#if defined(__SSE2__)
    if (end - text >= kWideReach) {
        const char* const lineEnd = readWideTail(text, out);
        if (lineEnd == nullptr) return 0;
        if (lineEnd != text) {
            out.DataHora = date < 0 ? date - time : date + time;
            return static_cast<std::size_t>(lineEnd - p);
        }
    }
#endif
    const char* close = nullptr;
    std::uint64_t high = 0;
    bool highKnown = false;
#if defined(__SSE2__)
    // The text's end and its non-ASCII bytes in one sweep over the first 64 bytes; the loads stay
    // inside the buffer.
    const __m128i brace = _mm_set1_epi8('}');
    const __m128i feed = _mm_set1_epi8('\n');
    for (std::size_t k = 0; k < 64 && end - (text + k) >= 16; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + k));
        const auto stop = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, brace), _mm_cmpeq_epi8(v, feed))));
        high |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(v))} << k;
        if (stop != 0) {
            close = text + k + __builtin_ctz(stop);
            const auto length = static_cast<std::size_t>(close - text);
            if (length < 64) high &= (std::uint64_t{1} << length) - 1;
            highKnown = true;
            break;
        }
    }
#endif
    if (!close) close = findTextEnd(text, end);
    if (close == end || *close != '}') return 0;
    const char* q = close + 1;
    auto isDigit = [&](const char* c) { return c < end && *c >= '0' && *c <= '9'; };
    if (!isDigit(q)) return 0;
    int code = *q++ - '0';
    if (isDigit(q)) code = code * 10 + (*q++ - '0');
    if (q == end || *q != ';') return 0;
    ++q;
    if (q < end && *q == '\r') ++q;
    if (q < end && *q++ != '\n') return 0;

    out.DataHora = date < 0 ? date - time : date + time;
    const std::string_view texto(text, static_cast<std::size_t>(close - text));
    if (highKnown) setUtf8(out.Texto, texto, high);
    else setUtf8(out.Texto, texto);
    out.Prioridade = static_cast<std::int16_t>(code);
    return static_cast<std::size_t>(q - p);
}

LineRead parseActivityLine(std::string_view line, Activity& out, DateCache& dates) {
    std::size_t open = 0, close = 20, textStart = 21;
    // The layout the writer puts down, found without a search; anything else is searched for.
    if (line.size() <= 21 || line[0] != '[' || line[20] != ']' || line[21] != '{' ||
        std::memchr(line.data() + 1, ']', 19) != nullptr) {
        open = line.find('[');
        if (open == std::string_view::npos) return LineRead::Unreadable;
        close = line.find(']', open + 1);
        if (close == std::string_view::npos) return LineRead::Unreadable;
        textStart = line.find('{', close + 1);
    }
    const auto moment = parseMoment(line.substr(open + 1, close - open - 1), dates);
    if (!moment) return LineRead::Unreadable;
    if (textStart == std::string_view::npos) return LineRead::Unreadable;

    out.DataHora = *moment;
    out.Prioridade = kFirstPriority;
    const std::size_t textEnd = line.find('}', textStart + 1);
    if (textEnd == std::string_view::npos) {
        // A line cut short: keep the text that is there, the colour is lost.
        setUtf8(out.Texto, line.substr(textStart + 1));
        return LineRead::InPart;
    }
    setUtf8(out.Texto, line.substr(textStart + 1, textEnd - textStart - 1));
    std::string_view code = line.substr(textEnd + 1);
    // The usual "}8;" or "}13;" at the end of the line, without a search.
    if (code.size() >= 2 && code.size() <= 3 && code.back() == ';' && code[0] >= '0' && code[0] <= '9' &&
        (code.size() == 2 || (code[1] >= '0' && code[1] <= '9'))) {
        out.Prioridade = static_cast<std::int16_t>(code.size() == 2 ? code[0] - '0' : (code[0] - '0') * 10 + code[1] - '0');
        return LineRead::Whole;
    }
    code = code.substr(0, code.find(';'));
    return parseInteger(code, out.Prioridade) ? LineRead::Whole : LineRead::InPart;
}

bool isBlankLine(std::string_view line) {
    for (const char c : line)
        if (!isBlank(c)) return false;
    return true;
}

bool readLegendLine(std::string_view line, LegendEntry& entry) {
    entry.Rotulo = toUtf8(between(line, '=', '['));
    int days = 0;
    const bool ok = parseInteger(between(line, '[', ']'), days);
    entry.DiasAviso = ok ? days : 0;
    return ok;
}

void appendInt(std::string& out, int v) {
    char buf[16];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, static_cast<std::size_t>(end - buf));
}

std::string_view trimmed(std::string_view s) {
    // A label is written without the control characters and blanks at either end.
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

BufferContents readBuffer(std::string_view bytes) {
    BufferContents result;
    LineCursor lines(bytes);
    std::string_view line;
    if (!lines.next(line) || line != kBufferHeader) return result;
    result.headerValid = true;

    if (!lines.next(line)) return result;  // rule
    if (!lines.next(line)) return result;
    result.password = toUtf8(between(line, '=', ';'));
    if (!lines.next(line)) return result;  // rule

    auto readLegend = [&](int first, int last) {
        for (int k = first; k < last; ++k) {
            if (k > first && !lines.next(line)) return false;
            if (!readLegendLine(line, result.legend[static_cast<std::size_t>(k)]))
                result.skippedLines.push_back(lines.number());
            result.legendLinesRead = k + 1;
        }
        return true;
    };
    if (!lines.next(line) || !readLegend(0, 5)) return result;
    if (!lines.next(line)) return result;
    if (line.find(kRule49) == std::string_view::npos) {
        if (!readLegend(5, kPriorityCount) || !lines.next(line)) return result;
    }

    // The section line. When it is missing and an activity stands in its place, the activity
    // is kept rather than taken for a save date.
    Activity activity;
    DateCache dates;
    if (line.find(kRule49) == std::string_view::npos &&
        parseActivityLine(line, activity, dates) == LineRead::Whole) {
        result.activities.push_back(std::move(activity));
    } else {
        result.saveDateText = toUtf8(between(line, '[', ']'));
    }

    result.activities.reserve(result.activities.size() + bytes.size() / 48);
    for (;;) {
        // Read straight into the list's next element: no activity is moved.
        Activity& next = result.activities.emplace_back();
        if (const std::size_t taken = readWrittenLine(lines.rest(), next, dates)) {
            lines.skipLine(taken);
            continue;
        }
        result.activities.pop_back();
        if (!lines.next(line)) break;
        if (isBlankLine(line)) continue;
        switch (parseActivityLine(line, activity, dates)) {
            case LineRead::Whole:
                break;
            case LineRead::InPart:
                result.skippedLines.push_back(lines.number());
                break;
            case LineRead::Unreadable:
                result.skippedLines.push_back(lines.number());
                continue;
        }
        result.activities.push_back(std::move(activity));
    }
    return result;
}

std::string writeBuffer(const RoruzaDocument& doc, Moment saveDate) {
    std::string out;
    out.reserve(512 + doc.activities.size() * 64);
    out.append(kBufferHeader).append(kEol);
    out.append(kRule61).append(kEol);
    out.append(kPasswordKey);
    appendCp1252(out, doc.password);
    out.append(";").append(kEol);
    out.append(kRule61).append(kEol);

    for (int k = 0; k < kPriorityCount; ++k) {
        const LegendEntry& entry = doc.legend[static_cast<std::size_t>(k)];
        out.append(priorityFileKey(k)).append("=");
        appendCp1252(out, trimmed(entry.Rotulo));
        out.append(" [");
        appendInt(out, entry.DiasAviso);
        out.append("]").append(kEol);
    }

    const common::CivilDate saved = common::decodeDate(saveDate);
    out.append(kRule49).append("[");
    char dayMonth[6];
    char* dm = common::putTwoDigits(dayMonth, saved.day);
    *dm++ = '/';
    dm = common::putTwoDigits(dm, saved.month);
    *dm++ = '/';
    out.append(dayMonth, static_cast<std::size_t>(dm - dayMonth));
    appendInt(out, saved.year);
    out.append("]").append(kEol);

    for (const Activity& a : doc.activities) {
        const common::CivilDate d = common::decodeDate(a.DataHora);
        const common::TimeOfDay t = common::decodeTime(a.DataHora);
        // "[dd/mm/" + year + " hh:mm:ss]{" put together on the stack and appended at once.
        char head[32];
        char* h = head;
        auto two = [&h](int v) { h = common::putTwoDigits(h, v); };
        *h++ = '[';
        two(d.day);
        *h++ = '/';
        two(d.month);
        *h++ = '/';
        h = std::to_chars(h, head + 16, d.year).ptr;
        *h++ = ' ';
        two(t.hour);
        *h++ = ':';
        two(t.minute);
        *h++ = ':';
        two(t.second);
        *h++ = ']';
        *h++ = '{';
        out.append(head, static_cast<std::size_t>(h - head));
        appendCp1252(out, a.Texto);
        char tail[16];
        char* e = tail;
        *e++ = '}';
        e = std::to_chars(e, tail + 8, a.Prioridade).ptr;
        *e++ = ';';
        *e++ = '\r';
        *e++ = '\n';
        out.append(tail, static_cast<std::size_t>(e - tail));
    }
    return out;
}

}  // namespace agenda
