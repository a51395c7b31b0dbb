#pragma once

// What the roster's and the journal's files share on top of PlayerFile. Not for the faces.

#include "fusion/roster.h"
#include "store/playerfile.h"

#include <string>

namespace fusion {

// The store speaks in the roster's error, as the files' callers expect.
template <typename Work>
auto asRosterError(Work &&work)
{
    try {
        return work();
    } catch (const PlayerFileError &error) {
        throw RosterError(error.what());
    }
}

// Why text, about to be written for value, would not read back as it (read throws
// RosterError or gives something else); empty when it would. The file is never written
// with what its next load would refuse.
template <typename Value, typename Read>
std::string readBackProblem(const std::string &text, const Value &value, Read &&read)
{
    try {
        if (read(text) != value)
            return "读回的内容与改动不同";
    } catch (const RosterError &error) {
        return error.what();
    }
    return {};
}

} // namespace fusion
