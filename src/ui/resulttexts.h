#pragma once

#include "fusion/candidates.h"
#include "fusion/odds.h"
#include "fusion/query.h"
#include "fusion/rule.h"
#include "petdata/petdata.h"

#include <QString>

#include <string_view>

namespace ui {

// The core's words (src/words) as QStrings, for the windows. Call the core
// directly in new code; these stay while the assistant still uses them.

QString toQString(std::string_view text);

// fusion::ChanceText: "62.5%", "<0.01%".
QString percentText(double probability);

// fusion::MissingParentName / PresentParentName: "主体" / "客体1".
QString missingParentName(fusion::MissingParent missing);
QString presentParentName(fusion::MissingParent missing);

// fusion::DrawText: "主体出火 × 客体出风".
QString drawText(const fusion::ElementDraw &draw);

// fusion::NoPairReason.
QString noPairReason(const petdata::PetData &data, std::string_view fusedName);

} // namespace ui
