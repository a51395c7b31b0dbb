#pragma once

#include "fusion/egg.h"
#include "fusion/hatch.h"
#include "fusion/stats.h"
#include "petdata/petdata.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fusion {

// The rule beside the number: why a pet draws the element it draws, how each parent
// makes up the egg and how a plan hatches, in the player's words and with the numbers
// the rule functions themselves give. Every face shows these texts as they are.

// ---- Element draws ----

// How often a pet gives one element when it fuses.
struct ElementChance
{
    std::int32_t element = -1; // 0 earth .. 3 wind
    std::uint64_t states = 0; // out of GeneratorStates
    double probability() const;
    bool operator==(const ElementChance &) const = default;
};

// What a pet draws as a parent: each element it can give with its chance, in element
// order (none for a pet without elements), and the rule that decides it.
struct DrawChances
{
    std::vector<ElementChance> chances;
    std::string reason; // "有2到3种元素时总是抽第一种（按地、水、火、风的次序）"
};

// The draws of a pet with these elements (a mask as petdata::ElementMaskOf gives it),
// taken from ElementDrawOdds: a pet draws the same whether it is the main or the sub pet.
DrawChances DrawChancesOf(std::uint8_t elements);
// The draws of the pet name; a fused pet or a pet without a readable record gets no
// chances and a reason that says so. Throws nothing.
DrawChances DrawChancesOf(const petdata::PetData &data, std::string_view name);

// "岚背蜥 抽到：地 50%、水 50%", or "岚背蜥 抽不到元素".
std::string DrawChancesText(std::string_view name, const DrawChances &draws);
// DrawChancesText and the reason on a second line, as a tooltip shows them.
std::string DrawChancesTip(std::string_view name, const DrawChances &draws);

// ---- The egg ----

// Each parent's share of the egg, stat by stat, with the arithmetic a player can check:
// "体：客体1 18 → ÷1 ×4÷10 = 7；主体 20 ×6÷10 = 12；合计 19". A parent below level 80
// shows its scaling: "主体 20（80级以下 ×8÷10 = 16）×6÷10 = 9".
struct EggShares
{
    EggSteps steps; // the numbers, from ExplainEgg
    std::array<std::string, 4> lines; // one per stat
};
EggShares ExplainEggShares(const EggParent &main, const EggParent &sub1, const EggParent &sub2);

// ---- The hatching ----

// A hatching in words: the totals the spreading uses (G, E, T), one line per stat
// (points → gain → caps → its share of G → caps) and the hatched total's cap.
struct HatchExplanation
{
    HatchSteps steps; // the numbers, from ExplainHatch
    std::vector<std::string> totals; // G, E and T, each with its sum
    std::array<std::string, 4> stats; // "体：药点 1500 → 成长 …"
    std::string hatchedTotal; // H and what its cap did
};
HatchExplanation ExplainHatchInWords(const Stats &egg, const MedicinePlan &plan);
// The explanation's lines in reading order.
std::vector<std::string> HatchExplanationLines(const HatchExplanation &explanation);

// ---- The rules ----

// One rule as the 规则 page shows it: its formula, then an example worked out from the
// data file at hand.
struct RuleSection
{
    std::string title;
    std::string formula;
    std::vector<std::string> example;
};

// The pets the examples use when none are given: the first two parent pets in file
// order that have elements (the same pet twice when there is only one); empty names
// when there is none.
struct RuleExamplePets
{
    std::string main;
    std::string sub;
};
RuleExamplePets DefaultRuleExamplePets(const petdata::PetData &data);

// The plan the hatching example feeds: ten grade-5 medicines on 体力.
MedicinePlan RuleExamplePlan();

// The rules of the element draw, the fusion, the egg and the hatching, each worked out
// for main and sub (either empty: DefaultRuleExamplePets). A pet without a readable
// record is worked out as the window shows it: stats and elements 0. Throws
// ConversionError for a bad record of main or sub.
std::vector<RuleSection> RuleSections(
    const petdata::PetData &data, std::string_view main, std::string_view sub);
// The sections as plain text, a blank line between them.
std::string RuleSectionsText(const std::vector<RuleSection> &sections);

} // namespace fusion
