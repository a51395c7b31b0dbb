// Share codes: a setup (parents, stats, flags, grid, target) as a short code, and back.
#include "cli/commands/commands.h"

#include "cli/context.h"
#include "cli/options.h"
#include "formats/sharecode.h"
#include "fusion/dataversion.h"
#include "words/plans.h"
#include "words/sharecodes.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <string>

namespace cli::commands {

namespace {

using nlohmann::json;

// The one word accepted after the second colon of a pet option.
constexpr std::string_view LowMark = "低";
constexpr std::array<const char *, 3> PetOptions {"--main", "--sub1", "--sub2"};

// "岚尾狐:24,7,33,38", with ":低" after it for a pet below level 80.
std::optional<fusion::SharedPet> optionPet(const std::string &option, const std::string &text)
{
    // An option that was not given leaves its place empty; this is not an error.
    if (text.empty())
        return std::nullopt;
    // Searching for the byte ':' cannot hit the middle of a Chinese character, since UTF-8 never
    // uses ASCII bytes inside one. A colon at position 0 would mean an empty name and is refused.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0)
        throw UsageError(
            option + ": 须为“名字:体,攻,防,敏”，80级以下的再加“:低”，而不是 '" + text + "'");
    fusion::SharedPet pet;
    pet.name = text.substr(0, colon);
    std::string stats = text.substr(colon + 1);
    // For "岚尾狐:24,7,33,38:低" stats is "24,7,33,38:低" and flag is 10. Everything after that colon
    // must equal the mark, then the text is cut to 10 bytes so optionPetStats sees only the four
    // numbers.
    if (const std::size_t flag = stats.find(':'); flag != std::string::npos) {
        if (stats.substr(flag + 1) != LowMark)
            throw UsageError(option + ": 名字和属性后只能再加“:低”，而不是 '" + text + "'");
        pet.belowLevel80 = true;
        stats.resize(flag);
    }
    pet.stats = optionPetStats(option, stats);
    return pet;
}

// Keeps every key present whatever the setup holds: an empty place and an absent data id become
// null, and the grid is flattened row by row.
json setupJson(const fusion::SharedSetup &setup)
{
    static constexpr std::array<const char *, 3> Keys {"main", "sub1", "sub2"};
    json document;
    for (std::size_t p = 0; p < setup.parents.size(); ++p) {
        const auto &pet = setup.parents[p];
        document[Keys[p]] = pet
            ? json {{"name", pet->name}, {"stats", pet->stats}, {"low", pet->belowLevel80}}
            : json(nullptr);
    }
    json plan = json::array();
    for (const auto &row : setup.grid)
        for (const std::int32_t count : row)
            plan.push_back(count);
    document["plan"] = plan;
    document["target"] = setup.target;
    document["data_id"] = setup.dataId.empty() ? json(nullptr) : json(setup.dataId);
    return document;
}

// The text form of the same setup. Empty places are still printed, as 无, while the target and data
// version lines appear only when there is something to show.
void printSetup(std::ostream &out, const fusion::SharedSetup &setup)
{
    for (std::size_t p = 0; p < setup.parents.size(); ++p) {
        out << fusion::ParentRoleName(p) << "：";
        if (const auto &pet = setup.parents[p])
            out << pet->name << ' ' << fusion::StatsText(pet->stats)
                << (pet->belowLevel80 ? "（80级以下）" : "");
        else
            out << "无";
        out << '\n';
    }
    out << "喂药：" << fusion::PlanFeedText(setup.grid) << '\n';
    if (!setup.target.empty())
        out << "目标：" << setup.target << '\n';
    if (!setup.dataId.empty())
        out << "数据版本：" << setup.dataId << '\n';
}

// Both directions meet in SharedSetup: encode builds one from the options, decode gets one from
// the code, and each passes it through CheckSharedSetup before answering.
class ShareCommand : public Command
{
public:
    ShareCommand()
        : Command("share", "分享码：把主体、客体、药品格子（和目标融宠）写成一段短码，或读出来")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        // Exactly one part is required, so run can take anything that is not decode to be encode.
        command.require_subcommand(1);
        command.fallthrough();
        m_encode = command.add_subcommand("encode", "写出分享码");
        m_encode->fallthrough();
        // Moves the part's help flag under a Chinese heading in the help text, in place of CLI11's
        // default group.
        m_encode->get_help_ptr()->group("选项");
        for (std::size_t p = 0; p < PetOptions.size(); ++p)
            m_encode
                ->add_option(PetOptions[p], m_petText[p],
                    std::string(fusion::ParentRoleName(p)) + "：名字和属性（" + statRangeText()
                        + "），80级以下的再加“:低”；不给则空着")
                ->type_name("名字:体,攻,防,敏[:低]");
        m_encode->add_option("--plan", m_planText, "药品格子，顺序同 hatch --plan；不给则不喂药")
            ->type_name(medicinesPlaceholder());
        m_encode->add_option("--target", m_target, "想融合出的宠物（融合宠物）")
            ->type_name("融宠名");
        m_decode = command.add_subcommand("decode", "读出分享码（或整个分享链接）里的设置");
        m_decode->fallthrough();
        m_decode->get_help_ptr()->group("选项");
        m_decode->add_option("分享码", m_code, "分享码，或以 #r=分享码 结尾的链接")->required();
    }

    int run(Context &context) override
    {
        if (m_decode->parsed()) {
            // All or nothing: a code naming pets this data file lacks is refused whole.
            const fusion::SharedSetup setup = fusion::DecodeShareCode(m_code);
            const auto data = context.data();
            fusion::CheckSharedSetup(*data, setup);
            // A different data version is only a notice on stderr: the decoded setup is still
            // printed and the command succeeds.
            if (const std::string notice
                = fusion::ShareCodeDataNotice(setup.dataId, fusion::DataVersionOf(*data).id);
                !notice.empty())
                context.err() << notice << '\n';
            context.emit(setupJson(setup), [&] { printSetup(context.out(), setup); });
            return ExitSuccess;
        }
        fusion::SharedSetup setup;
        // Fills the places by index, so a sub pet can be given without the others and keeps its
        // own place.
        for (std::size_t p = 0; p < PetOptions.size(); ++p)
            setup.parents[p] = optionPet(PetOptions[p], m_petText[p]);
        setup.grid = medicinePlan("--plan", m_planText);
        setup.target = m_target;
        const auto data = context.data();
        // Checked before encoding, so a setup the current data file does not accept produces no
        // code.
        fusion::CheckSharedSetup(*data, setup);
        // The code names the data it was made on, so a player opening it elsewhere is told.
        setup.dataId = fusion::DataVersionOf(*data).id;
        // Encoding comes last because the code has to include the data id set just above.
        const std::string code = fusion::EncodeShareCode(setup);
        context.emit({{"code", code}}, [&] { context.out() << code << '\n'; });
        return ExitSuccess;
    }

private:
    CLI::App *m_encode = nullptr;
    CLI::App *m_decode = nullptr;
    // One text for each entry of PetOptions, in the same order; empty means the option was not
    // given.
    std::array<std::string, 3> m_petText;
    std::string m_planText;
    std::string m_target;
    std::string m_code;
};

} // namespace

std::unique_ptr<Command> share()
{
    return std::make_unique<ShareCommand>();
}

} // namespace cli::commands
