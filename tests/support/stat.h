#pragma once

namespace testsupport {

// A stat's index in fusion::Stats, and its row of a medicine plan.
enum Stat { Vitality, Attack, Defense, Agility };

} // namespace testsupport
