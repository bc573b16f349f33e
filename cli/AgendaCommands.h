#pragma once

#include <string>
#include <vector>

namespace cli {

extern const char* const kAgendaHelp;

// "agenda SUBCOMANDO ...": `words` are the words after "agenda".
int agendaCommand(const std::vector<std::string>& words);

}  // namespace cli
