// What a server sends and what the sync keeps beside the file: the multistatus reader and the
// state reader on any bytes, and the state's text read back as it was written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sync/core/DavXml.h"
#include "sync/core/MemberMerge.h"
#include "sync/core/SyncItems.h"
#include "sync/core/SyncState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)davsync::parseMultistatus(bytes);
    (void)davsync::uidOfBody(std::string(bytes));
    // A server's body, and what this program had and has, split at NUL bytes.
    const std::size_t a = bytes.find('\0'), b = a == std::string_view::npos ? a : bytes.find('\0', a + 1);
    if (b != std::string_view::npos)
        (void)davsync::mergeMember(std::string(bytes.substr(0, a)), std::string(bytes.substr(a + 1, b - a - 1)),
                                   std::string(bytes.substr(b + 1)), "VEVENT");
    if (auto state = davsync::parseState(bytes); state.ok()) {
        const std::string text = davsync::formatState(*state);
        auto again = davsync::parseState(text);
        if (!again.ok() || davsync::formatState(*again) != text) std::abort();
    }
    return 0;
}
