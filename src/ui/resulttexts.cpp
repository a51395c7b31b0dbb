/*
 * Converts the core's UTF-8 wording for Qt: each wrapper calls one fusion function and hands the
 * result to toQString, so no wording is decided here.
 */
#include "ui/resulttexts.h"

#include "fusion/odds.h"
#include "words/chances.h"
#include "words/names.h"
#include "words/outcomes.h"

namespace ui {

QString toQString(std::string_view text)
{
    // The length is passed because a view need not end in a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString percentText(double probability)
{
    return toQString(fusion::ChanceText(probability));
}

QString missingParentName(fusion::MissingParent missing)
{
    return toQString(fusion::MissingParentName(missing));
}

QString presentParentName(fusion::MissingParent missing)
{
    return toQString(fusion::PresentParentName(missing));
}

QString drawText(const fusion::ElementDraw &draw)
{
    return toQString(fusion::DrawText(draw));
}

QString noPairReason(const petdata::PetData &data, std::string_view fusedName)
{
    return toQString(fusion::NoPairReason(data, fusedName));
}

} // namespace ui
