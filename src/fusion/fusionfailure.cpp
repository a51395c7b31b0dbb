/*
 * Explains a failed fusion by first asking PredictionOdds whether any draw yields a named pet,
 * then testing causes in a fixed order. Each test covers both parents before the next begins, so
 * an unpicked sub pet is told before a fused main pet.
 */
#include "fusion/fusionfailure.h"

#include "fusion/rule.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace fusion {

namespace {

struct Parent
{
    std::string role; // "主体" or "客体1"
    std::string_view name;
    const petdata::PetRecord *record;
    std::int32_t series;

    std::string label() const { return role + "「" + std::string(name) + "」"; }
};

} // namespace

std::string WhyFusionFails(
    const petdata::PetData &data, std::string_view mainName, std::string_view subName)
{
    const auto outcomes = PredictionOdds(data, mainName, subName);
    if (std::any_of(outcomes.begin(), outcomes.end(),
            [](const Outcome &outcome) { return outcome.name.has_value(); }))
        return {};

    // Runs for both parents before any test, so even an empty name is looked up here.
    const auto parent = [&](const char *role, std::string_view name) {
        return Parent {
            role, name, data.recordOf(name), data.ReadPetValue(name, petdata::field::Series)};
    };
    const Parent parents[] = {parent("主体", mainName), parent("客体1", subName)};
    for (const Parent &pet : parents) {
        if (pet.name.empty())
            return pet.role + "还没有选。";
    }
    // Must precede the element test, which hands the record pointer to ElementMaskOf.
    for (const Parent &pet : parents) {
        if (!pet.record)
            return pet.label() + "在数据文件里没有记录。";
    }
    // Comes before the range test, which would otherwise report a fused series outside
    // 0..FusionClassColumns - 1 as unknown.
    for (const Parent &pet : parents) {
        if (petdata::fusedSeriesIndexOf(pet.series) >= 0)
            return pet.label() + "是融合宠物，不能作父母。";
    }
    for (const Parent &pet : parents) {
        if (pet.series < 0 || pet.series >= FusionClassColumns)
            return pet.label() + "不在任何能融合的系中（记录写的是" + std::to_string(pet.series)
                + "），和谁都融合不出宠物。";
    }
    for (const Parent &pet : parents) {
        if (petdata::ElementMaskOf(pet.record) == 0)
            return pet.label() + "没有任何元素，融合不出宠物。";
    }
    // Every outcome left here lacks a name; codes 12 and 15 would read "12、15" with the plural
    // "这些".
    std::string codes;
    for (const Outcome &outcome : outcomes)
        codes += (codes.empty() ? "" : "、") + std::to_string(outcome.code);
    return "这两只宠物只会融合出代码" + codes + "，数据文件里没有"
        + (outcomes.size() > 1 ? "这些" : "这个") + "代码的融宠。";
}

} // namespace fusion
