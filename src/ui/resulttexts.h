#pragma once

#include "fusion/candidates.h"
#include "fusion/query.h"
#include "fusion/rule.h"
#include "petdata/petdata.h"

#include <QString>

#include <string_view>
#include <vector>

namespace ui {

// The Chinese words both windows use for the core's answers, so that a player reads
// one wording wherever a result turns up.

QString toQString(std::string_view text);

// A chance as a percentage with up to two decimals, trailing zeros dropped ("62.5%");
// a chance above 0 that would round to 0 reads "<0.01%".
QString percentText(double probability);

// "主体" / "客体1" for the parent a reverse search looks for, and the other one.
QString missingParentName(fusion::MissingParent missing);
QString presentParentName(fusion::MissingParent missing);

// One line per draw behind an outcome: "主体出火 × 客体出风 25%".
QString drawText(const fusion::ElementDraw &draw);

// Why no pair of parents gives fusedName.
QString noPairReason(const petdata::PetData &data, std::string_view fusedName);

// Every candidate with its series and chance, one a line; those not in listed (what
// one click of the search happened to list) are marked.
QString candidateLines(const std::vector<fusion::ParentCandidate> &candidates,
    const std::vector<fusion::Candidate> &listed);

} // namespace ui
