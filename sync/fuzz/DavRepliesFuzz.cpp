// What a server sends and what the sync keeps beside the file: the multistatus reader and the
// state reader on any bytes, and the state's text read back as it was written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sync/core/DavXml.h"
#include "sync/core/SyncItems.h"
#include "sync/core/SyncState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)davsync::parseMultistatus(bytes);
    (void)davsync::uidOfBody(std::string(bytes));
    if (auto state = davsync::parseState(bytes); state.ok()) {
        const std::string text = davsync::formatState(*state);
        auto again = davsync::parseState(text);
        if (!again.ok() || davsync::formatState(*again) != text) std::abort();
    }
    return 0;
}
