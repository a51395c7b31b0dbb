/*
 * Turns the numbers kept in records and rule results into the short Chinese words that longer
 * texts are built from. The functions keep no state, and the element, stat and medicine words come
 * from tables read through nameAt.
 */
#include "words/names.h"

#include "words/wordparts.h"

#include <algorithm>

namespace fusion {

using namespace wordparts;

std::string_view ElementName(std::int32_t element)
{
    return nameAt(ElementNames, element);
}

std::int32_t ElementSquares(std::int32_t value)
{
    // Integer division drops the remainder, so 47 gives 4 squares. The clamp turns 130 into 10 and
    // -20 into 0, which bounds the loop in ElementBarText.
    return std::clamp<std::int32_t>(value / 10, 0, ElementBarSquares);
}

std::string ElementBarText(std::int32_t value)
{
    std::string bar;
    for (std::int32_t i = 0; i < ElementSquares(value); ++i)
        bar += "■";
    return bar;
}

std::string_view StatName(std::int32_t stat)
{
    return nameAt(StatNames, stat);
}

std::string_view MedicineName(std::int32_t stat)
{
    return nameAt(MedicineNames, stat);
}

std::string GradeName(std::int32_t grade)
{
    return std::to_string(grade) + "级";
}

std::string MedicineText(std::int32_t stat, std::int32_t grade)
{
    return std::string(StatName(stat)) + GradeName(grade);
}

std::string_view MissingParentName(MissingParent missing)
{
    return missing == MissingParent::Main ? "主体" : "客体1";
}

std::string_view PresentParentName(MissingParent missing)
{
    return missing == MissingParent::Main ? "客体1" : "主体";
}

std::string_view PetKindName(bool known, bool fused)
{
    if (!known)
        return "记录有误";
    return fused ? "融合宠物" : "普通宠物";
}

std::string SeriesText(const petdata::PetData &data, std::int32_t seriesValue)
{
    // An empty name counts as not found; the raw value is then printed, not the id derived from
    // it.
    const std::string name = data.seriesName(petdata::seriesIdOf(seriesValue));
    return name.empty() ? "不在任何系中（记录写的是" + std::to_string(seriesValue) + "）" : name;
}

} // namespace fusion
