/*
 * Puts the fusion rules into Chinese sentences with worked figures: which element a pet draws, how
 * an egg's stats add up, how an egg hatches, and a four-part rule guide built from these. The
 * arithmetic of egg and hatching is done by ExplainEgg and ExplainHatch; the code here turns their
 * steps and flags into text, so the sentences show the figures the rule used. RuleSections ties it
 * together: it picks example pets, builds the sections in order and passes the egg of the third on
 * to the fourth. RuleSectionsText then joins them into one text.
 */
#include "words/explain.h"

#include "fusion/odds.h"
#include "fusion/rule.h"
#include "words/chances.h"
#include "words/explain.h"
#include "words/names.h"
#include "words/outcomes.h"
#include "words/plans.h"

#include <algorithm>
#include <bit>
#include <map>

namespace fusion {

namespace {

// Indexed like the parents array in ExplainEggShares: 0 is the main pet, 1 and 2 the sub pets.
constexpr std::array<std::string_view, 3> ParentNames {"主体", "客体1", "客体2"};

std::string number(std::int64_t value)
{
    return std::to_string(value);
}

// The hatching's caps as its explanations say them: "60", "150".
std::string statCap()
{
    return number(HatchedStatCap);
}

std::string totalCap()
{
    return number(HatchedTotalCap);
}

// "a + b + c + d = sum", the sum as the rule gave it.
template <typename Values>
std::string sumText(const Values &values, std::int64_t sum)
{
    std::string text;
    for (const auto value : values)
        text += (text.empty() ? "" : " + ") + number(value);
    return text + " = " + number(sum);
}

std::string joined(const std::vector<std::string> &pieces, std::string_view separator)
{
    std::string text;
    // Empty text marks the first piece, so pieces are expected to be non-empty: after an empty
    // first piece the separator would be left out.
    for (const std::string &piece : pieces)
        text += (text.empty() ? "" : std::string(separator)) + piece;
    return text;
}

// The next step of a calculation after text: a full-width bracket keeps its own room.
std::string spaced(std::string_view text, const std::string &step)
{
    // Returns only the addition, which the caller appends. After "客体1 18" the step gets a space in
    // front; after a closing "）" it gets none.
    return (text.ends_with("）") ? "" : " ") + step;
}

} // namespace

// ---- Element draws ----

double ElementChance::probability() const
{
    return static_cast<double>(states) / static_cast<double>(GeneratorStates);
}

DrawChances DrawChancesOf(std::uint8_t elements)
{
    // Against a partner with one element, which never draws, the pet's own draw is
    // all that varies; the second of two draws is spread alike, so this holds for the
    // sub pet too.
    constexpr std::uint8_t EarthOnly = 1;
    // Draws that differ only in the partner's element are added up under the pet's own element.
    // The map also puts the elements in index order, which is the order they are listed in.
    std::map<std::int32_t, std::uint64_t> states;
    for (const ElementDraw &draw : ElementDrawOdds(elements, EarthOnly))
        states[draw.mainElement] += draw.states;

    DrawChances result;
    for (const auto &[element, count] : states)
        result.chances.push_back({element, count});
    // The reason is chosen by the number of elements alone and not derived from the odds above, so
    // a change to the draw rule has to be made here as well. A mask of 6 has two bits set and gets
    // the text for 2 to 3 elements.
    switch (std::popcount(elements)) {
    case 0:
        result.reason = "没有任何元素，融合不出宠物";
        break;
    case 1:
        result.reason = "只有一种元素，总是抽它";
        break;
    case 2:
    case 3:
        result.reason = "有2到3种元素时总是抽第一种（按地、水、火、风的次序）";
        break;
    default:
        result.reason = "有4种元素时只在地、水中抽，各占一半，火和风抽不到";
        break;
    }
    return result;
}

DrawChances DrawChancesOf(const petdata::PetData &data, std::string_view name)
{
    // Each early return leaves the chances empty and gives a reason instead, which DrawChancesText
    // shows as "抽不到元素" and DrawChancesTip explains. Validity is checked before the series field is
    // read.
    const petdata::PetRecord *record = data.recordOf(name);
    if (!record)
        return {{}, "在数据文件里没有记录"};
    if (!record->isValid())
        return {{}, "记录有误，读不出元素"};
    if (petdata::seriesIdOf(record->field(petdata::field::Series)).fused)
        return {{}, "融合宠物不能作主体或客体，不抽元素"};
    return DrawChancesOf(petdata::ElementMaskOf(record));
}

std::string DrawChancesText(std::string_view name, const DrawChances &draws)
{
    if (draws.chances.empty())
        return std::string(name) + " 抽不到元素";
    std::vector<std::string> pieces;
    // Two elements with half the states each read "地 50%、水 50%" after the name.
    for (const ElementChance &chance : draws.chances)
        pieces.push_back(
            std::string(ElementName(chance.element)) + " " + ChanceText(chance.probability()));
    return std::string(name) + " 抽到：" + joined(pieces, "、");
}

std::string DrawChancesTip(std::string_view name, const DrawChances &draws)
{
    return DrawChancesText(name, draws) + "\n" + draws.reason;
}

// ---- The egg ----

EggShares ExplainEggShares(const EggParent &main, const EggParent &sub1, const EggParent &sub2)
{
    // All figures below come from these steps; nothing is recalculated for the text.
    EggShares shares {ExplainEgg(main, sub1, sub2), {}};
    const EggSteps &steps = shares.steps;
    const EggParent *parents[] = {&main, &sub1, &sub2};
    // "客体1 18", with its scaling when it is below level 80.
    const auto given = [&](std::size_t parent, std::size_t stat) {
        std::string text
            = std::string(ParentNames[parent]) + " " + number(parents[parent]->stats[stat]);
        // A stat of 18 reads "18（80级以下 ×8÷10 = 14）": the player's own figure stays visible beside
        // the one that counts.
        if (parents[parent]->belowLevel80)
            text += "（80级以下 ×8÷10 = " + number(steps.counted[parent][stat]) + "）";
        return text;
    };

    // With sub pets at 20 and 31 and a main pet at 18 the line reads: 20 + 31 = 51, ÷2 ×4÷10 = 10;
    // 18 ×6÷10 = 10; total 20.
    for (std::size_t stat = 0; stat < shares.lines.size(); ++stat) {
        std::string subPart = "没有客体：0";
        if (steps.subCount > 0) {
            std::vector<std::string> terms;
            for (std::size_t sub = 1; sub <= 2; ++sub) {
                if (parents[sub]->picked)
                    terms.push_back(given(sub, stat));
            }
            subPart = joined(terms, " + ");
            // With a single sub pet the sum would only repeat its figure.
            if (terms.size() > 1)
                subPart += spaced(subPart, "= " + number(steps.subSum[stat]));
            // The division by the count stands first because fractions are dropped at each step: a
            // sum of 5 from two sub pets gives 5÷2 = 2, then 2×4÷10 = 0, while 5×4÷20 would give
            // 1.
            subPart += spaced(subPart,
                "→ ÷" + number(steps.subCount) + " ×4÷10 = " + number(steps.subShare[stat]));
        }
        std::string mainPart = "没有主体：0";
        if (main.picked) {
            mainPart = given(0, stat);
            mainPart += spaced(mainPart, "×6÷10 = " + number(steps.mainShare[stat]));
        }
        shares.lines[stat] = std::string(StatName(static_cast<std::int32_t>(stat))) + "：" + subPart
            + "；" + mainPart + "；合计 " + number(steps.egg[stat]);
    }
    return shares;
}

// ---- The hatching ----

HatchExplanation ExplainHatchInWords(const Stats &egg, const MedicinePlan &plan)
{
    HatchExplanation words;
    words.steps = ExplainHatch(egg, plan);
    const HatchSteps &steps = words.steps;

    // G is first shown as the plain sum of the gains. Over the cap, the scaled gains and their
    // total follow, and that total is the G used in the lines after it.
    std::string gainLine = "成长合计 G = " + sumText(steps.gain, steps.totalGainBefore);
    if (steps.totalGainCapped)
        gainLine += "，超过" + number(TotalGainCap) + "：每项 ×" + number(TotalGainCap) + "÷"
            + number(steps.totalGainBefore) + "，G = " + sumText(steps.scaledGain, steps.totalGain);
    words.totals.push_back(gainLine);
    words.totals.push_back("蛋合计 E = " + sumText(steps.egg, steps.eggTotal));
    std::string spreadLine = "T = E + G÷2 = " + number(steps.eggTotal) + " + "
        + number(steps.totalGain) + "÷2 = " + number(steps.spreadBase);
    // T is the divisor when growth is shared out, so at 0 or below nothing is shared; the stat
    // lines below test the same condition and say so.
    if (steps.spreadBase <= 0)
        spreadLine += "，不大于0：成长不分给任何一项";
    words.totals.push_back(spreadLine);

    // Each line follows one stat through the steps in the rule's order, adding a clause only where
    // a cap, a scaling or a clamp took effect. With an egg of 20 in all four stats and a gain of
    // 20 in the first alone, T is 80 + 10 = 90: the first stat gets (20 + 10) ÷ 90 × 20 = 6, the
    // others 20 ÷ 90 × 20 = 4.
    for (std::size_t r = 0; r < words.stats.size(); ++r) {
        std::string line = std::string(StatName(static_cast<std::int32_t>(r))) + "：药点 "
            + number(steps.points[r]) + " → 成长 ×7÷1000 = " + number(steps.rawGain[r]);
        // The flag covers both ends of the range; the sign of the raw gain tells which one was
        // hit.
        if (steps.gainCapped[r])
            line += steps.rawGain[r] < 0 ? "，不足0按0计"
                                         : "，超过" + statCap() + "按" + statCap() + "计";
        if (steps.gainScaled[r])
            line += " → ×" + number(TotalGainCap) + "÷" + number(steps.totalGainBefore) + " = "
                + number(steps.scaledGain[r]);
        line += "；蛋 " + number(egg[r]);
        // The egg as given is printed first, then the value counted in its place, taken from the
        // steps.
        if (steps.eggClamped[r])
            line += (egg[r] < 0 ? "，小于0按" : "，超过" + statCap() + "按") + number(steps.egg[r])
                + "计";
        if (steps.spreadBase > 0) {
            // spread holds the value after clamping, so the sum before it is worked out here, in
            // 64 bits so that adding cannot overflow. It also tells which bound was hit.
            const std::int64_t sum = std::int64_t {steps.egg[r]} + steps.add[r];
            line += "；分得 (" + number(steps.egg[r]) + " + " + number(steps.scaledGain[r])
                + "÷2) ÷ " + number(steps.spreadBase) + " × " + number(steps.totalGain)
                + " 取整 = " + number(steps.add[r]) + "，" + number(steps.egg[r]) + " + "
                + number(steps.add[r]) + " = " + number(sum);
            if (steps.spreadClamped[r])
                line += (sum < 1 ? "，不足1按" : "，超过" + statCap() + "按")
                    + number(steps.spread[r]) + "计";
        } else {
            line += "；不分得成长";
        }
        // Spreads of 60, 60, 40 and 40 total 200, so with a cap of 150 a 60 becomes 60×150÷200 =
        // 45 and a 40 becomes 30.
        if (steps.hatchedCut[r])
            line += "；合计超过" + totalCap() + "：" + number(steps.spread[r]) + " ×" + totalCap()
                + "÷" + number(steps.hatchedTotalBefore) + " = " + number(steps.hatched[r]);
        words.stats[r] = line + "；孵化 " + number(steps.hatched[r]);
    }

    // The sum is over the spread values, before the cut to the total cap; the stats after the cut
    // follow only when there was one.
    words.hatchedTotal = "孵化合计 H = " + sumText(steps.spread, steps.hatchedTotalBefore)
        + (steps.hatchedTotalCapped ? "，超过" + totalCap() + "：每项 ×" + totalCap() + "÷"
                    + number(steps.hatchedTotalBefore) + "（每项1到" + statCap() + "），孵化后 "
                    + StatsText(steps.hatched)
                                    : "，不超过" + totalCap() + "，不再缩减");
    return words;
}

std::vector<std::string> HatchExplanationLines(const HatchExplanation &explanation)
{
    // The stat lines refer to G and T, so the totals come first; H adds up the stats and closes
    // the list.
    std::vector<std::string> lines = explanation.totals;
    lines.insert(lines.end(), explanation.stats.begin(), explanation.stats.end());
    lines.push_back(explanation.hatchedTotal);
    return lines;
}

// ---- The rules ----

namespace {

// Fit to serve as an example parent: a readable record, not a fused pet, and in some series. A
// negative index means it belongs to none.
bool isParentPet(const petdata::PetRecord *record)
{
    if (!record || !record->isValid())
        return false;
    const petdata::SeriesId series = petdata::seriesIdOf(record->field(petdata::field::Series));
    return !series.fused && series.index >= 0;
}

// A pet as the examples read it: its stats held to what a stat box shows, 0 without a
// readable record.
EggParent exampleParent(const petdata::PetData &data, std::string_view name)
{
    // The pet counts as picked even without a record, so the example still shows the whole
    // formula, with zeros.
    EggParent parent {true, {}, false};
    const petdata::PetRecord *record = data.recordOf(name);
    if (record && record->isValid()) {
        const auto stats = data.ReadPetStats(name);
        for (std::size_t s = 0; s < stats.size(); ++s)
            parent.stats[s] = std::clamp(stats[s], StatMinimum, StatMaximum);
    }
    return parent;
}

std::string seriesOf(const petdata::PetData &data, std::string_view name)
{
    const petdata::PetRecord *record = data.recordOf(name);
    if (!record || !record->isValid())
        return "没有记录";
    const std::string series
        = data.seriesName(petdata::seriesIdOf(record->field(petdata::field::Series)));
    return series.empty() ? "不在任何系中" : series;
}

RuleSection drawSection(const petdata::PetData &data, const RuleExamplePets &pets)
{
    RuleSection section {"元素抽取",
        "融合时主体和客体1各抽一种元素，只在大于0的元素中抽，按地、水、火、风的次序排："
        "只有1种时就是它；有2到3种时总是抽第一种；有4种时在地、水中抽，各占一半，火和风抽不到。"
        "所以一只宠物最大的元素未必抽得到。",
        {}};
    std::vector<std::string> names {pets.main};
    // A pet paired with itself is explained once.
    if (pets.sub != pets.main)
        names.push_back(pets.sub);
    // The surprise players ask about: a pet with every element never draws fire or wind.
    std::string fourElements;
    // The walk visits every pet, so the emptiness test is what keeps the first match. 0xF has all
    // four element bits set.
    data.forEachPet([&](std::string_view name, const petdata::PetRecord *record) {
        if (fourElements.empty() && isParentPet(record) && petdata::ElementMaskOf(record) == 0xF)
            fourElements = name;
    });
    if (!fourElements.empty() && std::find(names.begin(), names.end(), fourElements) == names.end())
        names.push_back(fourElements);
    for (const std::string &name : names) {
        // Without a readable record the elements are shown as zeros, and the reason from
        // DrawChancesOf says why nothing is drawn.
        const auto elements = data.recordOf(name) && data.recordOf(name)->isValid()
            ? data.ReadPetElements(name)
            : std::array<std::int32_t, petdata::ElementCount> {};
        std::string values;
        for (std::size_t e = 0; e < elements.size(); ++e)
            values += (e == 0 ? "" : " ") + std::string(ElementName(static_cast<std::int32_t>(e)))
                + number(elements[e]);
        const DrawChances draws = DrawChancesOf(data, name);
        section.example.push_back(
            DrawChancesText(name, draws) + "。元素 " + values + "，" + draws.reason);
    }
    return section;
}

RuleSection fusionSection(const petdata::PetData &data, const RuleExamplePets &pets)
{
    RuleSection section {"融合结果",
        "主体的系和客体1的系决定融宠出自哪个融合系；两方抽到的元素（主体在前）决定是这个融合系里的"
        "哪一只。"
        "同一对宠物只有在一方有4种元素时才可能融合出不同的宠物。",
        {}};
    // The main pet's series goes in first, as the order of the two decides the class.
    const std::int32_t fusedSeries
        = FusedSeriesIndexOf(FusionClassOf(data.ReadPetValue(pets.main, petdata::field::Series),
            data.ReadPetValue(pets.sub, petdata::field::Series)));
    std::string fusedSeriesName = fusedSeries < 0 ? "" : data.fusedSeriesName(fusedSeries);
    // Two different failures: a negative index means the two series do not fuse, an empty name
    // means the fused series is not in the data's list.
    if (fusedSeriesName.empty())
        fusedSeriesName = fusedSeries < 0 ? "两个系不能融合" : "融合系列表里没有这一系";
    section.example.push_back(pets.main + "（" + seriesOf(data, pets.main) + "）× " + pets.sub
        + "（" + seriesOf(data, pets.sub) + "）→ " + fusedSeriesName);
    for (const Outcome &outcome : PredictionOdds(data, pets.main, pets.sub))
        section.example.push_back(DrawsText(outcome.draws, true) + " → " + OutcomeName(outcome)
            + " " + ChanceText(outcome.probability));
    return section;
}

// Besides the section it returns the example's egg through egg, which hatchSection continues from.
RuleSection eggSection(const petdata::PetData &data, const RuleExamplePets &pets, Stats &egg)
{
    RuleSection section {"宠物蛋",
        "每项属性 = (客体1′ + 客体2′) ÷ 客体数 ×4÷10 + 主体′ ×6÷10。x′是宠物的属性，"
        "勾选“80级以下”时先 ×8÷10。每一步都舍去小数，先除以客体数再乘4除以10；没选的宠物不计。",
        {}};
    EggParent main = exampleParent(data, pets.main);
    const EggParent sub = exampleParent(data, pets.sub);
    const EggParent none {};
    section.example.push_back("主体 " + pets.main + " " + StatsText(main.stats) + "，客体1 "
        + pets.sub + " " + StatsText(sub.stats));
    const EggShares shares = ExplainEggShares(main, sub, none);
    section.example.insert(section.example.end(), shares.lines.begin(), shares.lines.end());
    // Stored before the level flag is set below, so the hatching example starts from the egg
    // without the ×8÷10 scaling.
    egg = shares.steps.egg;
    main.belowLevel80 = true;
    // One stat is enough to show the difference: a main pet at 50 counts as 40 and gives 24
    // instead of 30.
    section.example.push_back(
        "主体勾选“80级以下”时，" + ExplainEggShares(main, sub, none).lines[0]);
    return section;
}

RuleSection hatchSection(const Stats &egg)
{
    // The weights and caps are read from the rule's constants, so these parts of the text follow a
    // change there. Grades are named from 1 but stored from 0.
    std::string weights;
    for (std::size_t grade = 0; grade < MedicineWeights.size(); ++grade)
        weights += (grade == 0 ? "" : "、") + GradeName(static_cast<std::int32_t>(grade + 1))
            + number(MedicineWeights[grade]);
    RuleSection section {"孵化",
        "药点 = 每种药的数量 × 每颗的药点（" + weights + "）；成长 = 药点 ×7÷1000，每项0到"
            + statCap() + "；成长合计G超过" + number(TotalGainCap) + "时每项 ×"
            + number(TotalGainCap) + "÷G。蛋的每项按0到" + statCap()
            + "计（小于0按5），合计E；T = E + G÷2。"
            + "每项分得 (蛋 + 成长÷2) ÷ T × G 的整数部分，加到蛋上，按1到" + statCap() + "计；"
            + "四项合计超过" + totalCap() + "时每项 ×" + totalCap()
            + "÷合计。所以只喂一项药，其他几项也会长。",
        {}};
    const MedicinePlan plan = RuleExamplePlan();
    section.example.push_back("宠物蛋 " + StatsText(egg) + "，喂 " + PlanFeedText(plan));
    const auto lines = HatchExplanationLines(ExplainHatchInWords(egg, plan));
    section.example.insert(section.example.end(), lines.begin(), lines.end());
    return section;
}

} // namespace

RuleExamplePets DefaultRuleExamplePets(const petdata::PetData &data)
{
    // Takes the first two differently named parent pets that have an element, in file order. If
    // only one is found, front and back are the same and it is paired with itself; if none, the
    // empty names tell RuleSections to drop the examples.
    std::vector<std::string> found;
    data.forEachPet([&](std::string_view name, const petdata::PetRecord *record) {
        if (found.size() < 2 && isParentPet(record) && petdata::ElementMaskOf(record) != 0
            && (found.empty() || found.front() != name))
            found.emplace_back(name);
    });
    if (found.empty())
        return {};
    return {found.front(), found.back()};
}

MedicinePlan RuleExamplePlan()
{
    MedicinePlan plan {};
    // Ten of the last grade for one stat only, so the example shows the other stats growing as
    // well.
    plan[0][MedicineGrades - 1] = 10;
    return plan;
}

std::vector<RuleSection> RuleSections(
    const petdata::PetData &data, std::string_view main, std::string_view sub)
{
    RuleExamplePets pets {std::string(main), std::string(sub)};
    // Both names are needed: if one is missing the other is dropped too and the default pair is
    // used.
    if (pets.main.empty() || pets.sub.empty())
        pets = DefaultRuleExamplePets(data);
    Stats egg {};
    std::vector<RuleSection> sections;
    sections.push_back(drawSection(data, pets));
    sections.push_back(fusionSection(data, pets));
    // Has to run before hatchSection, which would otherwise explain an egg of zeros.
    sections.push_back(eggSection(data, pets, egg));
    sections.push_back(hatchSection(egg));
    // Still empty after the default choice, so the example lines built from empty names are
    // replaced while titles and formulas stay.
    if (pets.main.empty()) {
        // The formulas still hold; there is only nothing to show them on.
        for (RuleSection &section : sections)
            section.example = {"数据文件里没有可作例子的宠物。"};
    }
    return sections;
}

std::string RuleSectionsText(const std::vector<RuleSection> &sections)
{
    std::vector<std::string> blocks;
    for (const RuleSection &section : sections) {
        // Each section becomes a bracketed title, its formula and the example lines indented by
        // two spaces; a blank line separates the sections.
        std::string block = "【" + section.title + "】\n" + section.formula + "\n例：";
        for (const std::string &line : section.example)
            block += "\n  " + line;
        blocks.push_back(block);
    }
    return joined(blocks, "\n\n");
}

} // namespace fusion
