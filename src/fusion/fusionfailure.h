#pragma once

#include "petdata/petdata.h"

#include <string>
#include <string_view>

namespace fusion {

// Why the main pet and the first sub pet can only give "融合出错！", in the player's words:
// a parent not picked or without a record, a fused pet used as a parent, a series the
// rule has no class for, a pet without elements, or codes the data file names no pet
// for ("主体「岳鸣凤」是融合宠物，不能作父母。"). The first cause found is told, the main
// pet's before the sub pet's. Empty when some draw gives a fused pet. Throws
// ConversionError for a bad record.
std::string WhyFusionFails(
    const petdata::PetData &data, std::string_view mainName, std::string_view subName);

} // namespace fusion
