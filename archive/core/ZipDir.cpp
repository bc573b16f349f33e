// The entry list, read by walking the local headers from the front of the archive. The walk and
// its error texts are the ones the program has always shown for unreadable archives, which callers show to
// the user as they are; only where a local header leaves the sizes to a data descriptor or a
// zip64 record does it consult the central directory, since the walk cannot step over the data
// without them.

#include <algorithm>
#include <array>
#include <optional>

#include "archive/core/Archive.h"
#include "archive/core/CentralDirectory.h"
#include "archive/core/ZipBytes.h"
#include "archive/core/ZipInput.h"
#include "common/AsciiCase.h"

namespace archive {

using namespace zipbytes;

namespace {

constexpr std::size_t kSearchLimit = 60000;
constexpr std::size_t kLocalHeaderSize = 30;  // signature plus the 26 fixed bytes
constexpr std::uint16_t kFlagDescriptor = 0x0008;

[[noreturn]] void fail(const char* text) { throw ArchiveError(ArchiveError::Kind::Reported, text); }

// Finds the first local-header signature, which must begin within the first 60000 bytes. The
// end-of-file texts tell how many signature bytes had matched when the bytes ran out.
std::uint64_t findFirstHeader(ZipInput& input) {
    static constexpr std::array<std::byte, 4> kSig{std::byte{'P'}, std::byte{'K'}, std::byte{3}, std::byte{4}};
    static constexpr std::array<const char*, 4> kEndTexts{
        "Error 1a reading Zip File", "Error 1b reading Zip File", "Error 1c reading Zip File",
        "Error 1d reading Zip File"};
    constexpr std::size_t kChunk = 16 * 1024;
    std::size_t matched = 0;
    std::span<const std::byte> chunk;
    std::uint64_t chunkAt = 0;
    for (std::uint64_t pos = 0;; ++pos) {
        if (matched == 0 && pos >= kSearchLimit) fail("Error reading Zip File");
        if (pos == input.size()) fail(kEndTexts[matched]);
        if (pos - chunkAt >= chunk.size()) {
            const auto got = input.read(pos, static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, input.size() - pos)));
            if (!got) fail(kEndTexts[matched]);  // the file was cut short while read
            chunk = *got;
            chunkAt = pos;
        }
        const std::byte b = chunk[static_cast<std::size_t>(pos - chunkAt)];
        if (b == kSig[matched]) {
            if (++matched == kSig.size()) return pos + 1 - kSig.size();
        } else {
            // 'P' occurs only at the start of the signature, so a mismatch can restart only there.
            matched = b == kSig[0] ? 1 : 0;
        }
    }
}

// The central directory, opened only when an entry needs it.
class CentralLookup {
public:
    explicit CentralLookup(ZipInput& input) : m_input(input) {}

    CentralRecord recordFor(std::uint64_t localOffset, const std::string& name) {
        if (!m_directory) m_directory.emplace(m_input);
        auto record = m_directory->find(localOffset, name);
        if (!record) fail("Error 5 reading Zip file");
        return std::move(*record);
    }

private:
    ZipInput& m_input;
    std::optional<CentralDirectory> m_directory;
};

bool isKnownSignature(ZipInput& input, std::uint64_t pos) {
    const auto sig = input.u32(pos);
    return sig && (*sig == kLocalHeaderSig || *sig == kCentralHeaderSig || *sig == kEndRecordSig);
}

// A data descriptor follows the data: an optional signature, the CRC-32 and two sizes of 4 bytes,
// or of 8 in a zip64 entry. Writers disagree on when they use 8-byte sizes, so every layout is
// tried and the one followed by a known signature wins; failing that, the expected one.
std::uint64_t descriptorLength(ZipInput& input, std::uint64_t dataEnd, bool zip64) {
    const bool signature = input.u32(dataEnd) == kDescriptorSig;
    const std::uint64_t sigLength = signature ? 4 : 0;
    const std::uint64_t expected = sigLength + (zip64 ? 20 : 12);
    const std::uint64_t other = sigLength + (zip64 ? 12 : 20);
    if (isKnownSignature(input, dataEnd + expected)) return expected;
    if (isKnownSignature(input, dataEnd + other)) return other;
    return expected;
}

// Reads the local header at `pos`; on return `end` is where the entry (with any descriptor) ends.
ZipEntry readEntry(ZipInput& input, std::uint64_t pos, CentralLookup& central, std::uint64_t& end) {
    const std::uint64_t size = input.size();
    const auto header = input.read(pos, kLocalHeaderSize);
    if (!header) fail("Error reading Zip file");
    ZipEntry entry;
    entry.headerOffset = pos;
    entry.version = *u16(*header, 4);
    entry.flags = *u16(*header, 6);
    entry.method = *u16(*header, 8);
    entry.time = *u16(*header, 10);
    entry.date = *u16(*header, 12);
    entry.crc32 = *u32(*header, 14);
    entry.compressedSize = *u32(*header, 18);
    entry.uncompressedSize = *u32(*header, 22);
    const std::uint16_t nameLength = *u16(*header, 26);
    const std::uint16_t extraLength = *u16(*header, 28);
    const std::uint64_t nameAt = pos + kLocalHeaderSize;
    const auto variable = input.read(nameAt, std::size_t{nameLength} + extraLength);
    if (!variable) fail("Error reading Zip file");
    entry.name.assign(reinterpret_cast<const char*>(variable->data()), nameLength);

    const bool wantU = entry.uncompressedSize == kSize32Max;
    const bool wantC = entry.compressedSize == kSize32Max;
    const auto extra = variable->subspan(nameLength, extraLength);
    const Zip64Values zip64 = readZip64Extra(extra, wantU, wantC, false);
    if (wantU && zip64.uncompressedSize) entry.uncompressedSize = *zip64.uncompressedSize;
    if (wantC && zip64.compressedSize) entry.compressedSize = *zip64.compressedSize;

    const bool descriptor = (entry.flags & kFlagDescriptor) != 0;
    const bool deferred = descriptor && entry.compressedSize == 0;
    const bool unresolved = (wantU && !zip64.uncompressedSize) || (wantC && !zip64.compressedSize);
    bool zip64Sizes = zip64.present;
    if (deferred || unresolved) {
        const CentralRecord record = central.recordFor(pos, entry.name);
        entry.compressedSize = record.compressedSize;
        entry.uncompressedSize = record.uncompressedSize;
        entry.crc32 = record.crc32;
        zip64Sizes = zip64Sizes || record.zip64;
    }

    const std::uint64_t dataAt = nameAt + nameLength + extraLength;
    if (!fits(size, dataAt, entry.compressedSize)) fail("Error reading Zip file");
    end = dataAt + entry.compressedSize;
    if (descriptor) end += descriptorLength(input, end, zip64Sizes);
    // Whatever follows the last entry must leave room at least for the end record.
    if (size < kEndRecordSize || end > size - kEndRecordSize) fail("Error reading Zip file");
    return entry;
}

}  // namespace

std::string bareName(const std::string& entryName) {
    const auto cut = entryName.find_last_of("/\\");
    return cut == std::string::npos ? entryName : entryName.substr(cut + 1);
}

std::string ZipEntry::bareName() const { return archive::bareName(name); }

std::optional<std::string> entryToRead(const std::vector<ZipEntry>& entries, const std::string& fileName) {
    std::optional<std::string> inFolder, otherCase;
    for (const ZipEntry& e : entries) {
        if (e.name == fileName) return e.name;
        const std::string bare = e.bareName();
        if (bare == fileName) {
            if (!inFolder) inFolder = e.name;
        } else if (!otherCase && common::equalsIgnoringAsciiCase(bare, fileName)) {
            otherCase = e.name;
        }
    }
    return inFolder ? inFolder : otherCase;
}

std::vector<ZipEntry> listEntries(std::span<const std::byte> bytes) {
    ZipInput input(bytes);
    return listEntries(input);
}

std::vector<ZipEntry> listEntries(ZipInput& input) {
    CentralLookup central(input);
    std::vector<ZipEntry> entries;
    std::uint64_t pos = findFirstHeader(input);
    for (;;) {
        std::uint64_t end = 0;
        entries.push_back(readEntry(input, pos, central, end));
        // Step over anything between entries four bytes at a time, as the entry list always has,
        // until the next entry or the central directory.
        for (pos = end;; pos += 4) {
            const auto sig = input.u32(pos);
            if (!sig) fail("Error 1 reading Zip File");
            if (*sig == kLocalHeaderSig) break;
            if (*sig == kCentralHeaderSig || *sig == kEndRecordSig) return entries;
        }
    }
}

}  // namespace archive
