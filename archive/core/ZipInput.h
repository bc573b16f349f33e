#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace archive {

// The bytes an entry walk looks at: an archive in memory, or an open file read piece by piece
// where the walk looks (the first header's search, each local header, the end of the file), so
// that a file of any size is listed in a few small reads.
class ZipInput {
public:
    explicit ZipInput(std::span<const std::byte> bytes) : m_memory(bytes), m_size(bytes.size()) {}
    // `size` is the file's size when it was opened; a file cut short later reads as shorter.
    ZipInput(int fd, std::uint64_t size) : m_fd(fd), m_size(size) {}

    std::uint64_t size() const { return m_size; }

    // The bytes [offset, offset + length), or nothing when they do not all lie in the input (or
    // could not be read). The span stays valid until the next call.
    std::optional<std::span<const std::byte>> read(std::uint64_t offset, std::size_t length);

    std::optional<std::uint16_t> u16(std::uint64_t offset);
    std::optional<std::uint32_t> u32(std::uint64_t offset);
    std::optional<std::uint64_t> u64(std::uint64_t offset);

private:
    std::span<const std::byte> m_memory;
    int m_fd = -1;
    std::uint64_t m_size = 0;
    // For a file: the piece read last, which usually holds the next few reads too.
    std::vector<std::byte> m_window;
    std::uint64_t m_windowAt = 0;
    std::size_t m_windowLength = 0;
};

struct ZipEntry;

// The entry walk over an input (the list functions of Archive.h are thin wrappers over it).
std::vector<ZipEntry> listEntries(ZipInput& input);

}  // namespace archive
