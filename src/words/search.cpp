#include "words/search.h"

#include "petdata/casefolding.h"
#include "words/wordparts.h"

namespace fusion {

using namespace wordparts;

std::string NoSearchHitsText(std::string_view text)
{
    return "没有找到匹配“" + std::string(text) + "”的宠物";
}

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
    case NameResolution::Result::WrongKind: {
        const bool exact = resolution.choices.size() == 1
            && petdata::caseFolded(resolution.name) == petdata::caseFolded(text);
        const std::string found
            = exact ? resolution.name : "“" + text + "”找到的" + someNames(resolution.choices);
        const std::string all = resolution.choices.size() > 1 ? "都" : "";
        return kind == PetKind::Parent ? found + all + "是融合宠物，不能作父母。"
                                       : found + all + "不是融合宠物。";
    }
    }
    return {};
}

} // namespace fusion
