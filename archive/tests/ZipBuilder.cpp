#include "ZipBuilder.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace archive::test {

namespace {

void put(std::string& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

constexpr std::uint32_t kMax32 = 0xFFFFFFFFu;

std::string zip64Extra(std::uint64_t uncompressed, std::uint64_t compressed) {
    std::string extra;
    put(extra, 0x0001, 2);
    put(extra, 16, 2);
    put(extra, uncompressed, 8);
    put(extra, compressed, 8);
    return extra;
}

}  // namespace

std::string deflateRaw(const std::string& plain, int level) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&z, static_cast<uLong>(plain.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::uint32_t crcOf(const std::string& plain) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(plain.data()), static_cast<uInt>(plain.size())));
}

BuildEntry stored(const std::string& name, const std::string& plain) {
    BuildEntry e;
    e.name = name;
    e.data = plain;
    e.crc32 = crcOf(plain);
    e.uncompressedSize = plain.size();
    return e;
}

BuildEntry deflated(const std::string& name, const std::string& plain) {
    BuildEntry e = stored(name, plain);
    e.data = deflateRaw(plain);
    e.method = 8;
    return e;
}

ZipBuilder& ZipBuilder::add(BuildEntry entry) { m_entries.push_back(std::move(entry)); return *this; }
ZipBuilder& ZipBuilder::prefix(std::string bytes) { m_prefix = std::move(bytes); return *this; }
ZipBuilder& ZipBuilder::comment(std::string text) { m_comment = std::move(text); return *this; }
ZipBuilder& ZipBuilder::zip64End(bool on) { m_zip64End = on; return *this; }
ZipBuilder& ZipBuilder::centralDirectory(bool on) { m_central = on; return *this; }
ZipBuilder& ZipBuilder::reverseCentral(bool on) { m_reverseCentral = on; return *this; }
ZipBuilder& ZipBuilder::centralOffsets(std::uint32_t stated) { m_statedOffset = stated; return *this; }

std::string ZipBuilder::build() const {
    using Sizes = BuildEntry::Sizes;
    std::string out = m_prefix;
    std::vector<std::string> records;
    for (const BuildEntry& e : m_entries) {
        std::string& central = records.emplace_back();
        const std::uint64_t offset = out.size() - m_prefix.size();
        const std::uint64_t csize = e.data.size();
        const bool descriptor = e.sizes == Sizes::Descriptor || e.sizes == Sizes::Descriptor64;
        const bool local64 = e.sizes == Sizes::Descriptor64 || e.sizes == Sizes::Zip64Local;
        std::string extra = e.extra;
        if (e.sizes == Sizes::Descriptor64) extra = zip64Extra(0, 0) + extra;
        if (e.sizes == Sizes::Zip64Local) extra = zip64Extra(e.uncompressedSize, csize) + extra;
        const std::uint16_t flags = static_cast<std::uint16_t>(e.flags | (descriptor ? 8 : 0));

        put(out, 0x04034b50, 4);
        put(out, local64 ? 45 : 20, 2);
        put(out, flags, 2);
        put(out, e.method, 2);
        put(out, 0x6000, 2);  // 12:00
        put(out, 0x5861, 2);  // 2024-03-01
        put(out, descriptor ? 0 : e.crc32, 4);
        put(out, local64 ? kMax32 : (descriptor ? 0 : csize), 4);
        put(out, local64 ? kMax32 : (descriptor ? 0 : e.uncompressedSize), 4);
        put(out, e.name.size(), 2);
        put(out, extra.size(), 2);
        out += e.name + extra + e.data;
        if (descriptor) {
            if (e.descriptorSignature) put(out, 0x08074b50, 4);
            put(out, e.crc32, 4);
            const int width = e.sizes == Sizes::Descriptor64 ? 8 : 4;
            put(out, csize, width);
            put(out, e.uncompressedSize, width);
        }

        put(central, 0x02014b50, 4);
        put(central, 0x031e, 2);
        put(central, local64 ? 45 : 20, 2);
        put(central, flags, 2);
        put(central, e.method, 2);
        put(central, 0x6000, 2);
        put(central, 0x5861, 2);
        put(central, e.crc32, 4);
        std::string cextra;
        if (local64) {
            put(central, kMax32, 4);
            put(central, kMax32, 4);
            put(cextra, 0x0001, 2);
            put(cextra, 24, 2);
            put(cextra, e.uncompressedSize, 8);
            put(cextra, csize, 8);
            put(cextra, offset, 8);
        } else {
            put(central, csize, 4);
            put(central, e.uncompressedSize, 4);
        }
        put(central, e.name.size(), 2);
        put(central, cextra.size(), 2);
        put(central, 0, 2);   // comment
        put(central, 0, 2);   // disk
        put(central, 0, 2);   // internal attributes
        put(central, 0, 4);   // external attributes
        put(central, m_statedOffset ? *m_statedOffset : (local64 ? kMax32 : offset), 4);
        central += e.name + cextra;
    }
    if (m_reverseCentral) std::reverse(records.begin(), records.end());
    std::string central;
    if (m_central)
        for (const std::string& record : records) central += record;
    const std::uint64_t centralOffset = out.size() - m_prefix.size();
    const std::uint64_t count = m_central ? m_entries.size() : 0;
    out += central;
    if (m_zip64End) {
        const std::uint64_t recordOffset = out.size() - m_prefix.size();
        put(out, 0x06064b50, 4);
        put(out, 44, 8);
        put(out, 45, 2);
        put(out, 45, 2);
        put(out, 0, 4);
        put(out, 0, 4);
        put(out, count, 8);
        put(out, count, 8);
        put(out, central.size(), 8);
        put(out, centralOffset, 8);
        put(out, 0x07064b50, 4);
        put(out, 0, 4);
        put(out, recordOffset, 8);
        put(out, 1, 4);
    }
    put(out, 0x06054b50, 4);
    put(out, 0, 2);
    put(out, 0, 2);
    put(out, m_zip64End ? 0xFFFF : count, 2);
    put(out, m_zip64End ? 0xFFFF : count, 2);
    put(out, m_zip64End ? kMax32 : central.size(), 4);
    put(out, m_zip64End ? kMax32 : centralOffset, 4);
    put(out, m_comment.size(), 2);
    out += m_comment;
    return out;
}

}  // namespace archive::test
