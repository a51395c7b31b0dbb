#include "words/roster.h"

namespace fusion {

std::string RosterPetText(const RosterEntry &entry)
{
    return "#" + std::to_string(entry.id) + " " + entry.name;
}

} // namespace fusion
