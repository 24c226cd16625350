// The name a replaced file is written under beside its place before it is
// renamed in: one that no other run and no other file of this run uses.
#pragma once

#include <string>
#include <string_view>

namespace zorbi {

// `<name>.<process id>-<counter>.new`; `name` may be a path.
std::string ReplacementName(std::string_view name);

// True for a name that ReplacementName made: what a run that was killed
// before its rename may have left.
bool IsReplacementName(std::string_view name);

}  // namespace zorbi
