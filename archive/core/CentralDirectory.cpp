#include "archive/core/CentralDirectory.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "archive/core/Archive.h"
#include "archive/core/ZipBytes.h"
#include "archive/core/ZipInput.h"

namespace archive {

using namespace zipbytes;

namespace {

[[noreturn]] void fail(const char* text) { throw ArchiveError(ArchiveError::Kind::Reported, text); }

// The most records indexed (16 bytes each, as many again should names be needed): far beyond
// any archive this program reads, and it keeps a listing within a few tens of MB whatever the
// file claims.
constexpr std::uint64_t kIndexLimit = std::uint64_t{1} << 20;

// The end record sits in the last 22 bytes plus at most a 65535-byte comment. The record that
// lies nearest the end wins, so a comment that happens to hold the signature cannot hide it.
std::optional<std::uint64_t> findEndRecord(ZipInput& input) {
    const std::uint64_t size = input.size();
    if (size < kEndRecordSize) return std::nullopt;
    const std::uint64_t last = size - kEndRecordSize;
    const std::uint64_t first = last > kSize16Max ? last - kSize16Max : 0;
    const auto tail = input.read(first, static_cast<std::size_t>(size - first));
    if (!tail) return std::nullopt;
    for (std::uint64_t pos = last + 1; pos-- > first;) {
        if (*u32(*tail, pos - first) != kEndRecordSig) continue;
        const std::uint16_t commentLength = *u16(*tail, pos - first + 20);
        if (fits(size, pos + kEndRecordSize, commentLength)) return pos;
    }
    return std::nullopt;
}

struct DirectoryPlace {
    std::uint64_t statedOffset = 0;  // as the end record gives it
    std::uint64_t size = 0;
    std::uint64_t entries = 0;
    std::uint64_t endsAt = 0;        // where the central directory must end: the first end record
};

// The zip64 record, when the locator just before the end record points at a sound one.
std::optional<DirectoryPlace> readZip64Place(ZipInput& input, std::uint64_t endRecord) {
    if (endRecord < kZip64LocatorSize) return std::nullopt;
    const std::uint64_t locator = endRecord - kZip64LocatorSize;
    if (input.u32(locator) != kZip64LocatorSig) return std::nullopt;
    const auto recordAt = input.u64(locator + 8);
    if (!recordAt || !fits(locator, *recordAt, kZip64EndRecordSize)) return std::nullopt;
    const std::uint64_t record = *recordAt;
    const auto fields = input.read(record, kZip64EndRecordSize);
    if (!fields || *u32(*fields, 0) != kZip64EndRecordSig) return std::nullopt;
    DirectoryPlace place;
    place.entries = *u64(*fields, 32);
    place.size = *u64(*fields, 40);
    place.statedOffset = *u64(*fields, 48);
    place.endsAt = record;
    return place;
}

DirectoryPlace locateDirectory(ZipInput& input) {
    const auto endRecord = findEndRecord(input);
    if (!endRecord) fail("Error 2 reading Zip file");
    const std::uint64_t pos = *endRecord;
    if (auto zip64 = readZip64Place(input, pos)) return *zip64;

    const auto fields = input.read(pos, kEndRecordSize);
    if (!fields) fail("Error 2 reading Zip file");
    DirectoryPlace place;
    place.entries = *u16(*fields, 10);
    place.size = *u32(*fields, 12);
    place.statedOffset = *u32(*fields, 16);
    place.endsAt = pos;
    // Maximal values say the real ones are in a zip64 record, which is missing or unsound.
    if (place.entries == kSize16Max || place.size == kSize32Max || place.statedOffset == kSize32Max)
        fail("Error 3 reading Zip file");
    return place;
}

CentralRecord readRecord(ZipInput& input, std::uint64_t pos, std::uint64_t end, std::uint64_t shift,
                         std::uint64_t& next) {
    if (!fits(end, pos, kCentralHeaderSize)) fail("Error 4 reading Zip file");
    const auto header = input.read(pos, kCentralHeaderSize);
    if (!header || *u32(*header, 0) != kCentralHeaderSig) fail("Error 4 reading Zip file");
    const std::uint16_t nameLength = *u16(*header, 28);
    const std::uint16_t extraLength = *u16(*header, 30);
    const std::uint16_t commentLength = *u16(*header, 32);
    const std::uint64_t variable = std::uint64_t{nameLength} + extraLength + commentLength;
    if (!fits(end, pos + kCentralHeaderSize, variable)) fail("Error 4 reading Zip file");

    CentralRecord record;
    record.crc32 = *u32(*header, 16);
    record.compressedSize = *u32(*header, 20);
    record.uncompressedSize = *u32(*header, 24);
    std::uint64_t offset = *u32(*header, 42);
    const auto tail = input.read(pos + kCentralHeaderSize, std::size_t{nameLength} + extraLength);
    if (!tail) fail("Error 4 reading Zip file");
    record.name.assign(reinterpret_cast<const char*>(tail->data()), nameLength);

    const bool wantU = record.uncompressedSize == kSize32Max;
    const bool wantC = record.compressedSize == kSize32Max;
    const bool wantO = offset == kSize32Max;
    const auto extra = tail->subspan(nameLength, extraLength);
    const Zip64Values zip64 = readZip64Extra(extra, wantU, wantC, wantO);
    if ((wantU && !zip64.uncompressedSize) || (wantC && !zip64.compressedSize) ||
        (wantO && !zip64.localHeaderOffset))
        fail("Error 4 reading Zip file");
    if (wantU) record.uncompressedSize = *zip64.uncompressedSize;
    if (wantC) record.compressedSize = *zip64.compressedSize;
    if (wantO) offset = *zip64.localHeaderOffset;
    record.zip64 = zip64.present;
    record.localHeaderOffset = offset + shift;  // may wrap on hostile input: then it matches nothing
    next = pos + kCentralHeaderSize + variable;
    return record;
}

}  // namespace

CentralDirectory::CentralDirectory(ZipInput& input) : m_input(input) {
    const DirectoryPlace place = locateDirectory(input);
    if (place.size > place.endsAt) fail("Error 3 reading Zip file");
    // Where the directory really starts; it differs from the stated offset when something
    // (a self-extractor stub, say) was put in front of the archive.
    m_start = place.endsAt - place.size;
    if (m_start < place.statedOffset) fail("Error 3 reading Zip file");
    m_shift = m_start - place.statedOffset;
    m_end = place.endsAt;
    m_entries = place.entries;
    m_nextPos = m_start;
}

void CentralDirectory::index() {
    m_indexed = true;
    // Every record takes at least its fixed part in the file, so a count that the end record
    // overstates cannot make the index reserve more than the directory could hold.
    const std::uint64_t room = (m_end - m_start) / kCentralHeaderSize;
    const std::uint64_t count = std::min(m_entries, kIndexLimit);
    m_byOffset.reserve(static_cast<std::size_t>(std::min(count, room)));
    // Past the limit the rest of the directory is treated as damaged: an entry that needs a
    // record beyond it ends the listing with the damage text rather than in memory without end.
    m_damaged = count < m_entries;
    std::uint64_t pos = m_start;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t next = 0;
        try {
            const CentralRecord record = readRecord(m_input, pos, m_end, m_shift, next);
            m_byOffset.push_back({record.localHeaderOffset, pos});
        } catch (const ArchiveError&) {
            // The records before a damaged one still serve; an entry that needs one beyond it
            // meets the damage in find.
            m_damaged = true;
            break;
        }
        pos = next;
    }
    // Ordered by offset, then by place, so that of several records for one offset the first wins.
    std::sort(m_byOffset.begin(), m_byOffset.end());
}

void CentralDirectory::indexNames() {
    m_namesIndexed = true;
    m_byName.reserve(m_byOffset.size());
    for (const Slot& slot : m_byOffset) {
        std::uint64_t next = 0;
        const CentralRecord record = readRecord(m_input, slot.pos, m_end, m_shift, next);
        m_byName.push_back({std::hash<std::string>{}(record.name), slot.pos});
    }
    std::sort(m_byName.begin(), m_byName.end());
}

CentralRecord CentralDirectory::recordAt(std::uint64_t pos) {
    std::uint64_t next = 0;
    return readRecord(m_input, pos, m_end, m_shift, next);
}

std::optional<CentralRecord> CentralDirectory::find(std::uint64_t localOffset, const std::string& name) {
    // Writers put the records in the order of the entries, so the record after the last one
    // found is tried first. Once that fails the records are indexed: a walk through them from
    // where the last search stopped would read them all again for every entry of a directory in
    // another order, which a crafted file of many entries turns into a hang.
    if (!m_indexed && m_nextIndex < m_entries) {
        std::uint64_t next = 0;
        CentralRecord record = readRecord(m_input, m_nextPos, m_end, m_shift, next);
        if (record.localHeaderOffset == localOffset) {
            m_nextPos = next;
            ++m_nextIndex;
            return record;
        }
    }
    if (!m_indexed) index();
    const auto byOffset = std::lower_bound(m_byOffset.begin(), m_byOffset.end(), Slot{localOffset, 0});
    if (byOffset != m_byOffset.end() && byOffset->key == localOffset) return recordAt(byOffset->pos);
    if (m_damaged) fail("Error 4 reading Zip file");
    if (!m_namesIndexed) indexNames();
    const std::uint64_t hash = std::hash<std::string>{}(name);
    // Equal hashes are ordered by place, so the first record that really bears the name is the
    // first of that name in the directory.
    for (auto it = std::lower_bound(m_byName.begin(), m_byName.end(), Slot{hash, 0});
         it != m_byName.end() && it->key == hash; ++it) {
        CentralRecord record = recordAt(it->pos);
        if (record.name == name) return record;
    }
    return std::nullopt;
}

}  // namespace archive
