#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "agenda/core/RoruzaDocument.h"

namespace agenda {

extern const char* const kBufferFileName;  // "AgendaBuffer.txt"
extern const char* const kBufferHeader;    // line 1 of the buffer

// What a buffer holds, read tolerantly: lines that break the layout are skipped or read as
// far as they go (each noted in `skippedLines`), never a crash. Blank lines between activity
// lines are passed over without a note.
struct BufferContents {
    bool headerValid = false;     // false: nothing else was read
    std::string password;
    Legend legend{};
    int legendLinesRead = 0;      // 5 or 10 in a well-formed buffer
    std::string saveDateText;     // text between "[" and "]" of the section line
    std::vector<Activity> activities;  // in file order
    // 1-based numbers of the lines not understood: activity lines left out (no readable
    // "[date time]" or no "{"), activity lines kept in part (text cut short, or a colour that is
    // not a number: BRANCA), legend lines whose day count is not a number (0 days).
    std::vector<int> skippedLines;
};

// Reads the Windows-1252 bytes of a buffer (CR LF or LF line ends). Texts come back as UTF-8.
BufferContents readBuffer(std::string_view bytes);

// Writes the document as buffer bytes (Windows-1252, CR LF), with `saveDate` in the section line.
std::string writeBuffer(const RoruzaDocument& doc, Moment saveDate);

}  // namespace agenda
