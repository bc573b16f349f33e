#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "interchange/core/ZoneRules.h"

namespace interchange {

// The tz database name that a calendar's TZID stands for: the name itself when it is one
// ("America/Sao_Paulo"), the zone of a Windows name by the CLDR mapping ("E. South America
// Standard Time"), or the name at the end of a prefixed TZID ("/mozilla.org/20050126_1/
// America/Sao_Paulo", "/citadel.org/20190914_1/Europe/Berlin"). Empty when it is none of them.
std::string databaseZoneName(std::string_view tzid);

// The rules of that zone from the system's database (loaded once per name); nothing when the
// TZID names no zone of it.
std::shared_ptr<const ZoneRules> systemZone(std::string_view tzid);

}  // namespace interchange
