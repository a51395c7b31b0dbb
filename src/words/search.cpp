/*
 * Turns a NameResolution into what the player reads. NameResolutionText gives a whole sentence,
 * while UnresolvedNameReason gives only a bracketed reason to follow another message. Both hand
 * pets of the wrong kind to wrongKindText, which leaves off the closing mark so that each can add
 * its own.
 */
#include "words/search.h"

#include "petdata/casefolding.h"
#include "words/wordparts.h"

namespace fusion {

using namespace wordparts;

std::string NoSearchHitsText(std::string_view text)
{
    return "没有找到匹配“" + std::string(text) + "”的宠物";
}

namespace {

// "岳鸣凤是融合宠物，不能作父母" for pets found only of the other kind.
std::string wrongKindText(const NameResolution &resolution, PetKind kind)
{
    const std::string &text = resolution.typed;
    // Folding both sides lets a name typed in another letter case count as the pet itself, shown
    // by its stored name. Otherwise the typed text is quoted with its finds: "lwh" with three
    // choices and kind Fused gives “lwh”找到的岚尾狐、露尾狐、雷尾狐都不是融合宠物.
    const bool exact = resolution.choices.size() == 1
        && petdata::caseFolded(resolution.name) == petdata::caseFolded(text);
    const std::string found
        = exact ? resolution.name : "“" + text + "”找到的" + someNames(resolution.choices);
    const std::string all = resolution.choices.size() > 1 ? "都" : "";
    // Any kind fits every pet: only the other two are ever refused.
    return kind == PetKind::Fused ? found + all + "不是融合宠物"
                                  : found + all + "是融合宠物，不能作父母";
}

} // namespace

std::string NameResolutionText(const NameResolution &resolution, PetKind kind)
{
    const std::string &text = resolution.typed;
    switch (resolution.result) {
    case NameResolution::Result::Empty:
    case NameResolution::Result::Exact:
        return {};
    case NameResolution::Result::Unique:
        return text + " → " + resolution.name;
    case NameResolution::Result::Several:
        return "“" + text + "”可指 " + std::to_string(resolution.choices.size())
            + " 只宠物，请选一只。";
    case NameResolution::Result::None:
        return UnknownPetText(text);
    case NameResolution::Result::WrongKind:
        return wrongKindText(resolution, kind) + "。";
    }
    return {};
}

std::string UnresolvedNameReason(const NameResolution &resolution, PetKind kind)
{
    // Twice what someNames shows. With 12 choices ten are named and 等 follows, while the count in
    // front still says 12.
    constexpr std::size_t Named = 10;
    switch (resolution.result) {
    case NameResolution::Result::Several: {
        std::string names;
        for (std::size_t i = 0; i < resolution.choices.size() && i < Named; ++i)
            names += (i == 0 ? "" : "、") + resolution.choices[i];
        if (resolution.choices.size() > Named)
            names += "等";
        return "（可指 " + std::to_string(resolution.choices.size()) + " 只宠物：" + names + "）";
    }
    case NameResolution::Result::WrongKind:
        return "（" + wrongKindText(resolution, kind) + "）";
    default:
        return {};
    }
}

} // namespace fusion
