// A whole profile as JSON and as "key=value" text.
#pragma once

#include "cli/CliContext.h"

namespace varlo::cli {

Json profileJson(const ProfileRecord& profile, int index);
std::string profileText(const ProfileRecord& profile, int index);

} // namespace varlo::cli
