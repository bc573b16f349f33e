#pragma once

#include <string>
#include <vector>

namespace cli {

extern const char* const kSyncHelp;

// "sync agenda|catalog ARQUIVO --url ...": `words` are the words after "sync".
int syncCommand(const std::vector<std::string>& words);

}  // namespace cli
