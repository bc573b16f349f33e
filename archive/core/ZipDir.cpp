// The entry list, read by walking the local headers from the front of the archive. The walk and
// its error texts are the ones the program has always shown for unreadable archives, which callers show to
// the user as they are; only where a local header leaves the sizes to a data descriptor or a
// zip64 record does it consult the central directory, since the walk cannot step over the data
// without them.

#include <array>
#include <optional>

#include "archive/core/Archive.h"
#include "archive/core/CentralDirectory.h"
#include "archive/core/ZipBytes.h"

namespace archive {

using namespace zipbytes;

namespace {

constexpr std::size_t kSearchLimit = 60000;
constexpr std::size_t kLocalHeaderSize = 30;  // signature plus the 26 fixed bytes
constexpr std::uint16_t kFlagDescriptor = 0x0008;

[[noreturn]] void fail(const char* text) { throw ArchiveError(ArchiveError::Kind::Reported, text); }

// Finds the first local-header signature, which must begin within the first 60000 bytes. The
// end-of-file texts tell how many signature bytes had matched when the bytes ran out.
std::uint64_t findFirstHeader(std::span<const std::byte> bytes) {
    static constexpr std::array<std::byte, 4> kSig{std::byte{'P'}, std::byte{'K'}, std::byte{3}, std::byte{4}};
    static constexpr std::array<const char*, 4> kEndTexts{
        "Error 1a reading Zip File", "Error 1b reading Zip File", "Error 1c reading Zip File",
        "Error 1d reading Zip File"};
    std::size_t matched = 0;
    for (std::size_t pos = 0;; ++pos) {
        if (matched == 0 && pos >= kSearchLimit) fail("Error reading Zip File");
        if (pos == bytes.size()) fail(kEndTexts[matched]);
        if (bytes[pos] == kSig[matched]) {
            if (++matched == kSig.size()) return pos + 1 - kSig.size();
        } else {
            // 'P' occurs only at the start of the signature, so a mismatch can restart only there.
            matched = bytes[pos] == kSig[0] ? 1 : 0;
        }
    }
}

// The central directory, read once and only when an entry needs it.
class CentralLookup {
public:
    explicit CentralLookup(std::span<const std::byte> bytes) : m_bytes(bytes) {}

    const CentralRecord& recordFor(std::uint64_t localOffset, const std::string& name) {
        if (!m_loaded) {
            m_records = readCentralDirectory(m_bytes);
            m_loaded = true;
        }
        for (const CentralRecord& record : m_records)
            if (record.localHeaderOffset == localOffset) return record;
        // Writers that misstate offsets still name their entries consistently.
        for (const CentralRecord& record : m_records)
            if (record.name == name) return record;
        fail("Error 5 reading Zip file");
    }

private:
    std::span<const std::byte> m_bytes;
    std::vector<CentralRecord> m_records;
    bool m_loaded = false;
};

bool isKnownSignature(std::span<const std::byte> bytes, std::uint64_t pos) {
    const auto sig = u32(bytes, pos);
    return sig && (*sig == kLocalHeaderSig || *sig == kCentralHeaderSig || *sig == kEndRecordSig);
}

// A data descriptor follows the data: an optional signature, the CRC-32 and two sizes of 4 bytes,
// or of 8 in a zip64 entry. Writers disagree on when they use 8-byte sizes, so every layout is
// tried and the one followed by a known signature wins; failing that, the expected one.
std::uint64_t descriptorLength(std::span<const std::byte> bytes, std::uint64_t dataEnd, bool zip64) {
    const bool signature = u32(bytes, dataEnd) == kDescriptorSig;
    const std::uint64_t sigLength = signature ? 4 : 0;
    const std::uint64_t expected = sigLength + (zip64 ? 20 : 12);
    const std::uint64_t other = sigLength + (zip64 ? 12 : 20);
    if (isKnownSignature(bytes, dataEnd + expected)) return expected;
    if (isKnownSignature(bytes, dataEnd + other)) return other;
    return expected;
}

// Reads the local header at `pos`; on return `end` is where the entry (with any descriptor) ends.
ZipEntry readEntry(std::span<const std::byte> bytes, std::uint64_t pos, CentralLookup& central,
                   std::uint64_t& end) {
    const std::uint64_t size = bytes.size();
    if (!fits(size, pos, kLocalHeaderSize)) fail("Error reading Zip file");
    ZipEntry entry;
    entry.version = *u16(bytes, pos + 4);
    entry.flags = *u16(bytes, pos + 6);
    entry.method = *u16(bytes, pos + 8);
    entry.time = *u16(bytes, pos + 10);
    entry.date = *u16(bytes, pos + 12);
    entry.crc32 = *u32(bytes, pos + 14);
    entry.compressedSize = *u32(bytes, pos + 18);
    entry.uncompressedSize = *u32(bytes, pos + 22);
    const std::uint16_t nameLength = *u16(bytes, pos + 26);
    const std::uint16_t extraLength = *u16(bytes, pos + 28);
    const std::uint64_t nameAt = pos + kLocalHeaderSize;
    if (!fits(size, nameAt, std::uint64_t{nameLength} + extraLength)) fail("Error reading Zip file");
    entry.name.assign(reinterpret_cast<const char*>(bytes.data() + nameAt), nameLength);

    const bool wantU = entry.uncompressedSize == kSize32Max;
    const bool wantC = entry.compressedSize == kSize32Max;
    const auto extra = bytes.subspan(static_cast<std::size_t>(nameAt + nameLength), extraLength);
    const Zip64Values zip64 = readZip64Extra(extra, wantU, wantC, false);
    if (wantU && zip64.uncompressedSize) entry.uncompressedSize = *zip64.uncompressedSize;
    if (wantC && zip64.compressedSize) entry.compressedSize = *zip64.compressedSize;

    const bool descriptor = (entry.flags & kFlagDescriptor) != 0;
    const bool deferred = descriptor && entry.compressedSize == 0;
    const bool unresolved = (wantU && !zip64.uncompressedSize) || (wantC && !zip64.compressedSize);
    bool zip64Sizes = zip64.present;
    if (deferred || unresolved) {
        const CentralRecord& record = central.recordFor(pos, entry.name);
        entry.compressedSize = record.compressedSize;
        entry.uncompressedSize = record.uncompressedSize;
        entry.crc32 = record.crc32;
        zip64Sizes = zip64Sizes || record.zip64;
    }

    const std::uint64_t dataAt = nameAt + nameLength + extraLength;
    if (!fits(size, dataAt, entry.compressedSize)) fail("Error reading Zip file");
    end = dataAt + entry.compressedSize;
    if (descriptor) end += descriptorLength(bytes, end, zip64Sizes);
    // Whatever follows the last entry must leave room at least for the end record.
    if (size < kEndRecordSize || end > size - kEndRecordSize) fail("Error reading Zip file");
    return entry;
}

}  // namespace

std::string ZipEntry::bareName() const {
    const auto cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::vector<ZipEntry> listEntries(std::span<const std::byte> bytes) {
    CentralLookup central(bytes);
    std::vector<ZipEntry> entries;
    std::uint64_t pos = findFirstHeader(bytes);
    for (;;) {
        std::uint64_t end = 0;
        entries.push_back(readEntry(bytes, pos, central, end));
        // Step over anything between entries four bytes at a time, as the entry list always has,
        // until the next entry or the central directory.
        for (pos = end;; pos += 4) {
            const auto sig = u32(bytes, pos);
            if (!sig) fail("Error 1 reading Zip File");
            if (*sig == kLocalHeaderSig) break;
            if (*sig == kCentralHeaderSig || *sig == kEndRecordSig) return entries;
        }
    }
}

}  // namespace archive
