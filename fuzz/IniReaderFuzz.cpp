// Drives the settings file reader with arbitrary bytes. A file read and written back untouched
// must come out byte for byte, and a key written into it must read back as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "agenda/core/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    agenda::IniFile ini = agenda::IniFile::parse(bytes);
    if (ini.serialize() != bytes) std::abort();

    (void)ini.integer("AGENDA", "INTERVALO", 0);
    (void)ini.boolean("CATALOGO", "UPPERCASE", true);
    const std::string before = ini.text("CATALOGO", "CIDADE", "");

    // Use part of the input as a value, so odd values (quotes, blanks, '=') are written too.
    const std::string value(bytes.substr(0, bytes.find_first_of("\r\n")).substr(0, 40));
    if (!ini.setValue("AGENDA", "AGENDA_DEFAULT", value)) std::abort();
    const agenda::IniFile again = agenda::IniFile::parse(ini.serialize());
    const auto back = again.value("AGENDA", "AGENDA_DEFAULT");
    if (!back) std::abort();
    // A value that is not valid UTF-8 reads as Windows-1252; plain ASCII must come back as it went.
    bool ascii = true;
    for (const char c : value) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii && *back != value) std::abort();
    // Writing one key leaves the others of another section as they read before.
    if (again.text("CATALOGO", "CIDADE", "") != before) std::abort();
    return 0;
}
