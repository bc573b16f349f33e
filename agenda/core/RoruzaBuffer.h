#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "agenda/core/RoruzaDocument.h"

namespace agenda {

extern const char* const kBufferFileName;  // "AgendaBuffer.txt"
extern const char* const kBufferHeader;    // line 1 of the buffer

// What a buffer holds, read tolerantly: lines that break the layout are skipped or read as
// far as they go (each noted in `skippedLines`), never a crash.
struct BufferContents {
    bool headerValid = false;     // false: nothing else was read
    std::string password;
    Legend legend{};
    int legendLinesRead = 0;      // 5 or 10 in a well-formed buffer
    std::string saveDateText;     // text between "[" and "]" of the section line
    std::vector<Activity> activities;  // in file order
    std::vector<int> skippedLines;     // 1-based line numbers of activity lines not understood
};

// Reads the Windows-1252 bytes of a buffer (CR LF or LF line ends). Texts come back as UTF-8.
BufferContents readBuffer(std::string_view bytes);

// Writes the document as buffer bytes (Windows-1252, CR LF), with `saveDate` in the section line.
std::string writeBuffer(const RoruzaDocument& doc, Moment saveDate);

}  // namespace agenda
