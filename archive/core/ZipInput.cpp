#include "archive/core/ZipInput.h"

#include <algorithm>

#include "archive/core/ZipBytes.h"
#include "common/FileBytes.h"

namespace archive {

namespace {

// Large enough that a walk over small entries reads a few headers per read, small enough that
// a listing stays far below a megabyte.
constexpr std::size_t kWindow = 64 * 1024;

}  // namespace

std::optional<std::span<const std::byte>> ZipInput::read(std::uint64_t offset, std::size_t length) {
    if (!zipbytes::fits(m_size, offset, length)) return std::nullopt;
    if (length == 0) return std::span<const std::byte>();
    if (m_fd < 0) return m_memory.subspan(static_cast<std::size_t>(offset), length);
    if (offset >= m_windowAt && length <= m_windowLength && offset - m_windowAt <= m_windowLength - length)
        return std::span(m_window).subspan(static_cast<std::size_t>(offset - m_windowAt), length);
    const std::uint64_t want = std::min<std::uint64_t>(std::max(length, kWindow), m_size - offset);
    m_window.resize(static_cast<std::size_t>(want));
    m_windowLength = 0;
    const ssize_t got = common::readAt(m_fd, m_window.data(), m_window.size(), offset);
    if (got < 0 || static_cast<std::size_t>(got) < length) return std::nullopt;
    m_windowAt = offset;
    m_windowLength = static_cast<std::size_t>(got);
    return std::span(m_window).subspan(0, length);
}

std::optional<std::uint16_t> ZipInput::u16(std::uint64_t offset) {
    const auto bytes = read(offset, 2);
    if (!bytes) return std::nullopt;
    return static_cast<std::uint16_t>(zipbytes::readLE(*bytes, 0, 2));
}

std::optional<std::uint32_t> ZipInput::u32(std::uint64_t offset) {
    const auto bytes = read(offset, 4);
    if (!bytes) return std::nullopt;
    return static_cast<std::uint32_t>(zipbytes::readLE(*bytes, 0, 4));
}

std::optional<std::uint64_t> ZipInput::u64(std::uint64_t offset) {
    const auto bytes = read(offset, 8);
    if (!bytes) return std::nullopt;
    return zipbytes::readLE(*bytes, 0, 8);
}

}  // namespace archive
