// The pet egg's stats from its parents, each given by stats or by name.
#include "cli/commands/commands.h"

#include "cli/context.h"
#include "cli/options.h"
#include "cli/statstable.h"
#include "fusion/egg.h"
#include "petdata/conversion.h"
#include "petdata/petdata.h"
#include "words/search.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>

namespace cli::commands {

namespace {

// One parent as the command line gives it: picked when its option is there at all.
struct ParentOption
{
    // The raw text of the option, either four stats or a pet's name; eggParent decides which.
    std::string stats;
    bool belowLevel80 = false;
    // Set by defineOptions and owned by CLI11. It tells an option that was left out from one given
    // with an empty text.
    CLI::Option *option = nullptr;
};

// Turns three optional parents into fusion::EggParent values and hands them to ComputeEgg. The
// options are bound to the ParentOption members, so defineOptions and the parsing must come before
// run.
class EggCommand : public Command
{
public:
    EggCommand()
        : Command("egg", "主体和客体融合成的宠物蛋有怎样的体、攻、防、敏")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        // The option name, the caption for the help and the member to fill stand in one row. The
        // sub1 row, for example, yields --sub1 and --sub1-low, both stored in m_sub1.
        const std::tuple<const char *, const char *, ParentOption *> parents[]
            = {{"main", "主体", &m_main}, {"sub1", "客体1", &m_sub1}, {"sub2", "客体2", &m_sub2}};
        for (auto [name, caption, parent] : parents) {
            parent->option = command
                                 .add_option(std::string("--") + name, parent->stats,
                                     std::string(caption) + "的属性，每项" + statRangeText()
                                         + "；或宠物名，取它的属性")
                                 ->type_name("体,攻,防,敏|宠物名");
            // The flag stands apart from the stats option, so giving it alone does not pick the
            // parent.
            command.add_flag(std::string("--") + name + "-low", parent->belowLevel80,
                std::string(caption) + "在80级以下");
        }
    }

    int run(Context &context) override
    {
        // The names passed here are the option names without dashes, which eggParent puts into its
        // error messages.
        const auto egg = fusion::ComputeEgg(eggParent(m_main, "main", context),
            eggParent(m_sub1, "sub1", context), eggParent(m_sub2, "sub2", context));
        context.emit({{"egg", egg}}, [&] {
            context.out() << "宠物蛋\n";
            printStats(context.out(), egg);
        });
        return ExitSuccess;
    }

private:
    static fusion::EggParent eggParent(
        const ParentOption &given, const std::string &name, Context &context)
    {
        fusion::EggParent parent;
        // Counting the option, not testing its text, means that an empty value still counts as
        // picked and is then checked below.
        parent.picked = given.option->count() > 0;
        parent.belowLevel80 = given.belowLevel80;
        // A parent that was left out keeps its default stats, and its text is not read.
        if (!parent.picked)
            return parent;
        std::int32_t number = 0;
        // A single piece that is no number is a pet's name. A lone number such as 120 is not
        // looked up as a name but goes on to statPieces with the lists.
        if (splitList(given.stats).size() == 1 && !petdata::tryToInt32(given.stats, number)) {
            // A pet's name: its stats as the window's stat boxes show them, held to what a
            // stat can be.
            if (given.stats.empty())
                throw Failure(fusion::UnknownPetText(given.stats));
            // This name hides the parameter of the same name inside the block: here it is the pet,
            // below it is the option again.
            const std::string name = context.resolvePet(given.stats, fusion::PetKind::Parent);
            const auto stats = context.data()->ReadPetStats(name);
            for (std::size_t stat = 0; stat < stats.size(); ++stat)
                parent.stats[stat]
                    = std::clamp(stats[stat], fusion::StatMinimum, fusion::StatMaximum);
            return parent;
        }
        // The pieces are taken in the order of the stats array, the first piece for the first
        // stat.
        const auto pieces = statPieces("--" + name, given.stats);
        for (std::size_t stat = 0; stat < pieces.size(); ++stat) {
            // The range is tested after the parse succeeds. A typed value out of range is an
            // error, whereas a stat read from a pet is clamped.
            std::int32_t value = 0;
            if (!petdata::tryToInt32(pieces[stat], value) || value < fusion::StatMinimum
                || value > fusion::StatMaximum)
                throw UsageError("--" + name + ": 属性值须为" + statRangeText() + "的整数，而不是 '"
                    + pieces[stat] + "'");
            parent.stats[stat] = value;
        }
        return parent;
    }

    ParentOption m_main;
    ParentOption m_sub1;
    ParentOption m_sub2;
};

} // namespace

std::unique_ptr<Command> egg()
{
    return std::make_unique<EggCommand>();
}

} // namespace cli::commands
