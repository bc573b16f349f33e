#pragma once

#include <string>
#include <vector>

namespace cli {

extern const char* const kCatalogHelp;

// "catalog SUBCOMANDO ...": `words` are the words after "catalog".
int catalogCommand(const std::vector<std::string>& words);

}  // namespace cli
