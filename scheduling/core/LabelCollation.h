#pragma once

#include <string_view>

namespace scheduling {

// Orders colour labels the way a Portuguese reader expects a case-sensitive, locale-aware
// comparison to: letters alphabetically whatever their case or accent ("amarelo" before
// "Azul", "é" beside "e"), digits before letters and punctuation before digits; accents then
// case only break ties (lower case before upper case). It is fixed here rather than taken
// from the machine's locale so that the reminder list reads the same on every desktop.
// Returns <0, 0 or >0; 0 only for identical texts.
int compareLabels(std::string_view a, std::string_view b);

}  // namespace scheduling
