#pragma once

#include "fusion/hatch.h"
#include "fusion/stats.h"
#include "petdata/error.h"

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

namespace fusion {

// The largest medicine cap the planner accepts; the grid itself holds MedicineCountCap.
inline constexpr std::int32_t PlanMedicineCapLimit = 1000;

// How many medicines of each kind the player has, [stat][grade - 1] like MedicinePlan;
// nullopt: as many as a plan wants. A default-constructed inventory is unlimited.
using MedicineInventory = std::array<std::array<std::optional<std::int32_t>, MedicineGrades>, 4>;

// The highest hatched value of one stat (0..3: 体, 攻, 防, 敏), then the highest hatched
// total, then the fewest medicines.
struct MaximizeStat
{
    int stat = 0;
};

// The highest hatched total, then the fewest medicines.
struct MaximizeTotal
{
};

// Every hatched stat at least its target, with the fewest medicines, then the highest total.
// When no plan gets there: the least total shortfall, then the fewest medicines, then the
// highest total.
struct ReachStats
{
    Stats targets {};
};

using PlanGoal = std::variant<MaximizeStat, MaximizeTotal, ReachStats>;

// A request the planner refuses (a cap or count it cannot take); the message is the
// player's (the refusals at the end of this header).
class PlanError : public petdata::Error
{
public:
    using petdata::Error::Error;
};

struct BestPlan
{
    MedicinePlan plan {};
    Stats hatched {}; // HatchEgg(egg, plan)
    std::int32_t medicines = 0; // the plan's count of medicines
    // How far each hatched stat stays below a ReachStats target: max(0, target - hatched).
    // All 0 when the plan reaches its targets, and for the other goals.
    Stats shortfall {};

    // Whether the plan meets its goal; false for the closest plan to unreachable targets.
    bool reached() const { return shortfall == Stats {}; }

    bool operator==(const BestPlan &) const = default;
};

// The plan of at most medicineCap medicines, taken from inventory, that HatchEgg rates
// best for goal; the egg's stats go through HatchEgg's holds, so any 32-bit values do.
// Among plans the goal rates equal, the one with the fewest grade-5 medicines wins, then
// the fewest grade-4, grade-3 and grade-2: the dear grades are spared. Plans equal in
// that too differ in their stats' gains; the smaller gain for 体, then 攻, 防, 敏 wins.
// There is always a plan (no medicines at worst): for a ReachStats goal no plan reaches
// (a target above 60 never is), it is the closest one, with reached() false.
// Throws PlanError for a medicineCap outside 0..PlanMedicineCapLimit, a negative count
// in inventory or a MaximizeStat stat outside 0..3.
BestPlan FindBestPlan(const Stats &egg, const MedicineInventory &inventory, const PlanGoal &goal,
    std::int32_t medicineCap = MedicineCountCap);

// What FindBestPlan's PlanError says: a cap outside 0..PlanMedicineCapLimit, a
// negative count the player has, a stat to maximize outside 0..3.
std::string PlanCapRefusal(std::int32_t medicineCap);
std::string NegativeInventoryRefusal(std::int32_t count);
std::string GoalStatRefusal(std::int32_t stat);

} // namespace fusion
