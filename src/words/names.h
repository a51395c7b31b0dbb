#pragma once

#include "fusion/rule.h"
#include "petdata/petdata.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fusion {

// The names every answer uses: elements, stats, medicines, grades, parents, series.
// All texts are UTF-8, in the player's Chinese.

// "地", "水", "火", "风" for 0..3 (earth, water, fire, wind); "？" outside.
std::string_view ElementName(std::int32_t element);
// An element's bar: one square for each whole ten of its value (values count in tenths),
// at most ElementBarSquares; a value beyond the usual 0..100 shows the nearer end.
inline constexpr std::int32_t ElementBarSquares = 10;
std::int32_t ElementSquares(std::int32_t value);
// The bar as a text of ElementSquares(value) "■".
std::string ElementBarText(std::int32_t value);
// "体", "攻", "防", "敏" for 0..3; "？" outside.
std::string_view StatName(std::int32_t stat);
// The medicine grid's row captions "体力", "腕力", "耐力", "速度" for stats 0..3; "？" outside.
std::string_view MedicineName(std::int32_t stat);
// "1级" .. "5级" for grade 1..5 (any number reads "<n>级").
std::string GradeName(std::int32_t grade);
// One medicine as the assistant and the page name it everywhere, in a stock, a plan or a
// recipe: the stat it raises and its grade, "攻3级" (stat 0..3, grade 1..5). The classic
// window's grid keeps its own row captions (MedicineName).
std::string MedicineText(std::int32_t stat, std::int32_t grade);
// The parent a reverse search looks for ("主体" / "客体1"), and the one already there.
std::string_view MissingParentName(MissingParent missing);
std::string_view PresentParentName(MissingParent missing);
// "普通宠物", "融合宠物", or "记录有误" for a pet without a readable record.
std::string_view PetKindName(bool known, bool fused);
// The series a record's series field names: the key of "系", or of "融合系" for a fused
// pet; "不在任何系中（记录写的是34）" when the value is in neither list.
std::string SeriesText(const petdata::PetData &data, std::int32_t seriesValue);

} // namespace fusion
