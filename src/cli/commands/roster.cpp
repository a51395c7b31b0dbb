// 我的宠物 and what it can make: the roster file, the strongest recipe, every reachable pet.
#include "cli/commands/commands.h"

#include "cli/chinesecli.h"
#include "cli/context.h"
#include "cli/options.h"
#include "cli/statstable.h"
#include "cli/texttable.h"
#include "formats/rostercsv.h"
#include "formats/rosterjson.h"
#include "formats/sharecode.h"
#include "formats/terminaltext.h"
#include "fusion/recipe.h"
#include "fusion/roster.h"
#include "search/petsearch.h"
#include "petdata/paths.h"
#include "store/rosterfile.h"
#include "words/chances.h"
#include "words/names.h"
#include "words/plans.h"
#include "words/recipes.h"
#include "words/roster.h"
#include "words/search.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cli::commands {

namespace {

using nlohmann::json;

// The roster's notice (a file kept aside) goes to stderr: stdout stays the answer.
fusion::Roster loadRoster(Context &context)
{
    // Loading goes through RosterFile, so the notice and the pets arrive together in one
    // RosterLoad. Commands that only read the roster (export, list, recipe, reachable) come
    // through here; those that change it use updateRoster.
    fusion::RosterLoad loaded = fusion::RosterFile(context.rosterPath()).load();
    if (!loaded.notice.empty())
        context.err() << loaded.notice << '\n';
    // The roster is a member of a local, which C++ does not move on return by itself; without
    // std::move the whole roster would be copied.
    return std::move(loaded.roster);
}

// Runs one change on the stored roster and hands back the roster as saved. Callers pass a lambda
// that captures their result variables by reference and read them once this returns, so the change
// has to run before update comes back.
fusion::Roster updateRoster(Context &context, const std::function<void(fusion::Roster &)> &change)
{
    fusion::RosterLoad saved = fusion::RosterFile(context.rosterPath()).update(change);
    if (!saved.notice.empty())
        context.err() << saved.notice << '\n';
    return std::move(saved.roster);
}

// Flattens the stock row by row into one array. A count that is not set becomes null, which means
// unlimited and must stay distinct from 0, meaning none left.
json stockJson(const fusion::MedicineInventory &stock)
{
    json counts = json::array();
    for (const auto &row : stock)
        for (const auto &count : row)
            counts.push_back(count ? json(*count) : json(nullptr));
    return counts;
}

// Joins the plan's rows end to end, in the same order stockJson uses: rows {1,0} and {0,2} would
// become 1,0,0,2.
std::vector<std::int32_t> rowMajor(const fusion::MedicinePlan &plan)
{
    std::vector<std::int32_t> counts;
    for (const auto &row : plan)
        counts.insert(counts.end(), row.begin(), row.end());
    return counts;
}

// One object serves all the parts of the command. The option fields are shared where two parts
// take the same input (m_statsText by add and edit, m_idText by edit and remove), which works
// because a single run parses exactly one part.
class RosterCommand : public Command
{
public:
    RosterCommand()
        : Command("roster", "我的宠物：添加、列出、删除、药品库存、导入、导出")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        // Exactly one part must be given, so run can test the parts in turn and treat what remains
        // as list.
        command.require_subcommand(1);
        // Lets an option that a part does not know be tried on its parent. CLI11 subcommands take
        // this setting from the parent when they are created, so it is set before the parts are
        // added.
        command.fallthrough();
        m_add = addCommandPart(command, "add", "添加一只宠物，回答它的编号");
        m_add->add_option("宠物名", m_name, "数据文件里的宠物名")->required();
        m_add
            ->add_option(
                "--stats", m_statsText, "它现在的属性（" + statRangeText() + "），练过的照练过的填")
            ->required()
            ->type_name(statPlaceholder());
        m_add->add_flag("--low", m_low, "80级以下");
        m_add->add_option("--note", m_note, "备注")->type_name("文字");
        // Each option of edit is optional, and a field that is not given keeps its value. That is
        // why low is a text here and not a flag as in add: it needs three states, unchanged, 是 and
        // 否.
        m_edit = addCommandPart(command, "edit", "按编号改一只宠物的名、属性、80级以下或备注");
        m_edit->add_option("编号", m_idText, "roster list 列出的编号")->required();
        m_edit->add_option("--name", m_editName, "新的宠物名")->type_name("宠物名");
        m_edit->add_option("--stats", m_statsText, "新的属性；空着的一项不变，如 ,30,,")
            ->type_name(statPlaceholder());
        m_edit->add_option("--low", m_editLow, "80级以下：是 或 否")->type_name("是|否");
        m_edit->add_option("--note", m_editNote, "新的备注")->type_name("文字");
        m_list = addCommandPart(command, "list", "列出我的宠物和药品库存");
        m_remove = addCommandPart(command, "remove", "按编号删除一只宠物");
        m_remove->add_option("编号", m_idText, "roster list 列出的编号")->required();
        m_stock = addCommandPart(command, "stock", "设定药品库存");
        m_stock->add_option("药数", m_stockText, "每种药各有几颗，顺序同 hatch --plan；空着的不限")
            ->required();
        m_import
            = addCommandPart(command, "import", "从 JSON 或 CSV 文件导入宠物：全部导入或都不导入");
        m_import->add_option("文件", m_file, "JSON 或 CSV 文件")->required();
        m_export = addCommandPart(command, "export", "把我的宠物打印为 JSON（默认）或 CSV");
        m_export->add_flag("--csv", m_csv, "打印为 CSV（UTF-8，带 BOM，表格软件可打开）");
    }

    // Needs defineOptions to have run first, since the part pointers tested here are null until
    // then.
    int run(Context &context) override
    {
        if (m_add->parsed())
            return add(context);
        if (m_edit->parsed())
            return edit(context);
        if (m_remove->parsed())
            return remove(context);
        if (m_stock->parsed())
            return stock(context);
        if (m_import->parsed())
            return import(context);
        if (m_export->parsed()) {
            const fusion::Roster roster = loadRoster(context);
            // Written straight to the output and not through emit, because the exported JSON or
            // CSV document is itself the whole answer.
            context.out() << (m_csv ? fusion::RosterToCsv(roster) : fusion::RosterToJson(roster));
            return ExitSuccess;
        }
        // The only part not tested above is list, so it is what is left.
        return list(context);
    }

private:
    // Checks the stats text before the roster file is touched, then resolves and adds the pet
    // inside one update. The lambda leaves its outcome in answer: either the new pet's id or a set
    // of names to choose from.
    int add(Context &context)
    {
        // The id 0 is only a filler; the number the pet really gets is read from answer.id
        // afterwards.
        const fusion::RosterEntry entry {
            0, m_name, optionPetStats("--stats", m_statsText), m_low, m_note};
        const fusion::PetSearch search(*context.data());
        fusion::RosterTyped answer;
        const fusion::Roster saved = updateRoster(
            context, [&](fusion::Roster &roster) { answer = roster.add(search, entry); });
        // This must come before the lookup below: refuseChoice throws, so find is dereferenced
        // only when a pet was added under answer.id.
        if (answer.needsChoice())
            refuseChoice(answer);
        // A reference into saved, which therefore has to live until emit has finished.
        const fusion::RosterEntry &added = *saved.find(answer.id);
        context.emit({{"id", answer.id}, {"name", added.name}},
            [&] { context.out() << fusion::RosterAddedText(added) << '\n'; });
        return ExitSuccess;
    }

    // Collects only the given options into a RosterEdit, then applies it in one update. All option
    // texts are parsed before the update starts, so a malformed one throws with the file
    // unchanged.
    int edit(Context &context)
    {
        const std::int64_t id = rosterId();
        fusion::RosterEdit edit;
        // An empty text counts as not given, so a pet's name cannot be blanked this way.
        if (!m_editName.empty())
            edit.name = m_editName;
        if (!m_statsText.empty()) {
            // The position of a piece decides which stat it sets. With ",30,," the pieces are "",
            // "30", "", "", so only stats[1] is assigned and the other three stay as they were.
            const std::vector<std::string> pieces = statPieces("--stats", m_statsText);
            for (std::size_t s = 0; s < pieces.size(); ++s) {
                if (!pieces[s].empty())
                    edit.stats[s] = optionNumber("--stats", pieces[s],
                        std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max());
            }
        }
        if (!m_editLow.empty()) {
            // Anything but the two accepted words is refused here, so the comparison below can
            // read every other value as 否.
            if (m_editLow != "是" && m_editLow != "否")
                throw UsageError("--low: 须为“是”或“否”，而不是 '" + m_editLow + "'");
            edit.belowLevel80 = m_editLow == "是";
        }
        if (m_editNote)
            edit.note = *m_editNote;
        const fusion::PetSearch search(*context.data());
        fusion::RosterTyped answer;
        const fusion::Roster saved = updateRoster(
            context, [&](fusion::Roster &roster) { answer = roster.edit(search, id, edit); });
        // As in add, an ambiguous name ends the command here, before the entry is looked up for
        // the answer.
        if (answer.needsChoice())
            refuseChoice(answer);
        const fusion::RosterEntry &edited = *saved.find(id);
        // Reports the complete entry as saved, including the fields this edit left alone.
        context.emit({{"id", id}, {"name", edited.name}, {"stats", edited.stats},
                         {"low", edited.belowLevel80}, {"note", edited.note}},
            [&] { context.out() << fusion::RosterEditedText(edited) << '\n'; });
        return ExitSuccess;
    }

    // The lambda keeps what roster.remove returns, since the pet is no longer in the saved roster
    // when its text is printed.
    int remove(Context &context)
    {
        const std::int64_t id = rosterId();
        fusion::RosterRemoval removed;
        updateRoster(context, [&](fusion::Roster &roster) { removed = roster.remove(id); });
        context.emit({{"removed", id}},
            [&] { context.out() << fusion::RosterRemovedPetText(removed.entry) << '\n'; });
        return ExitSuccess;
    }

    // Parses the whole inventory first and then replaces the stored one with it; counts are not
    // merged with the earlier stock. An empty place in the list sets that medicine to unlimited,
    // not to 0.
    int stock(Context &context)
    {
        const fusion::MedicineInventory stock = medicineInventory("药数", m_stockText);
        updateRoster(context, [&](fusion::Roster &roster) { roster.setStock(stock); });
        context.emit({{"stock", stockJson(stock)}}, [&] { printStock(context.out(), stock); });
        return ExitSuccess;
    }

    // Reads and converts the complete file before the update begins, so a file that fails to parse
    // never reaches the roster. The entries then go in through a single add of the whole list, not
    // one update per pet.
    int import(Context &context)
    {
        // The argument is UTF-8 text, and building a path directly from a narrow string would use
        // the system code page on Windows, breaking Chinese file names there.
        const std::vector<fusion::RosterEntry> entries
            = fusion::ImportRosterEntries(fusion::readRosterImport(petdata::pathFromUtf8(m_file)));
        std::vector<std::int64_t> ids;
        updateRoster(context, [&](fusion::Roster &roster) { ids = roster.add(entries); });
        // The count is taken from the ids handed back by the roster.
        context.emit({{"imported", ids.size()}, {"ids", ids}},
            [&] { context.out() << fusion::RosterImportedText(ids.size()) << '\n'; });
        return ExitSuccess;
    }

    // Turns the typed number into an id for edit and remove. Ids start at 1, so 0, which add uses
    // as filler, is refused as input.
    std::int64_t rosterId() const
    {
        return optionNumber("编号", m_idText, 1, std::numeric_limits<std::int32_t>::max());
    }

    // A name that may mean several pets: nothing changed, and it fails as a name does in
    // every command, listing what it could mean.
    [[noreturn]] static void refuseChoice(const fusion::RosterTyped &answer)
    {
        // The message quotes the name as typed, and the possible names travel as structured data
        // beside it. Being noreturn, this lets add and edit go on without an else branch.
        throw Failure(fusion::UnknownPetText(answer.name.typed),
            fusion::UnresolvedNameReason(answer.name, fusion::PetKind::Parent),
            {{"choices", answer.name.choices}});
    }

    // Fills the JSON entries and the text table in one pass over the roster, so both show the same
    // pets in the same order. It only reads; the file is not updated.
    int list(Context &context)
    {
        const fusion::Roster roster = loadRoster(context);
        const auto data = context.data();
        json entries = json::array();
        TextTable table;
        std::vector<std::string> heading {"编号", "名"};
        for (std::int32_t stat = 0; stat < 4; ++stat)
            heading.emplace_back(fusion::StatName(stat));
        // The last heading is blank because its column is filled only for pets the data file
        // lacks. Headings and cells must both come to nine: id, name, four stats, low, note and
        // that mark.
        heading.insert(heading.end(), {"80级以下", "备注", ""});
        table.addRow(std::move(heading));
        for (const fusion::RosterEntry &entry : roster.entries()) {
            // A pet missing from the current data file stays in the list and is only marked, so
            // switching data files does not hide it.
            const bool known = fusion::IsKnownPet(*data, entry);
            entries.push_back({{"id", entry.id}, {"name", entry.name}, {"stats", entry.stats},
                {"low", entry.belowLevel80}, {"note", entry.note}, {"known", known}});
            // A file may come from anywhere: its texts never steer the terminal.
            std::vector<std::string> cells {
                std::to_string(entry.id), fusion::escapedForTerminal(entry.name)};
            // The cells follow the order of the stat headings above; changing one order means
            // changing the other.
            for (const std::int32_t stat : entry.stats)
                cells.push_back(std::to_string(stat));
            cells.push_back(entry.belowLevel80 ? "是" : "否");
            cells.push_back(fusion::escapedForTerminal(entry.note));
            cells.push_back(known ? "" : "数据文件中没有");
            table.addRow(std::move(cells));
        }
        context.emit({{"entries", entries}, {"stock", stockJson(roster.stock())}}, [&] {
            std::ostream &out = context.out();
            // Only the pet table gives way to the hint; the stock below is printed even when there
            // are no pets, as it is set independently of them.
            if (roster.entries().empty())
                out << "我的宠物还是空的：用 roster add 或 roster import 添加\n";
            else
                table.print(out);
            printStock(out, roster.stock());
        });
        return ExitSuccess;
    }

    // Shared by stock and list so both show the same grid. The heading has five grades, so each
    // stock row is expected to hold five counts.
    static void printStock(std::ostream &out, const fusion::MedicineInventory &stock)
    {
        TextTable grid;
        grid.addRow({"药品库存", "1级", "2级", "3级", "4级", "5级"});
        // Rows by the stat each medicine raises, as the windows' stock grids name them.
        for (std::size_t stat = 0; stat < stock.size(); ++stat) {
            std::vector<std::string> cells {
                std::string(fusion::StatName(static_cast<std::int32_t>(stat)))};
            // An unset count prints as 不限, while a count of 0 prints as 0.
            for (const auto &count : stock[stat])
                cells.push_back(count ? std::to_string(*count) : "不限");
            grid.addRow(std::move(cells));
        }
        grid.print(out);
    }

    // These point to parts registered on the CLI11 command in defineOptions; this class does not
    // own or delete them.
    CLI::App *m_add = nullptr;
    CLI::App *m_edit = nullptr;
    CLI::App *m_list = nullptr;
    CLI::App *m_remove = nullptr;
    CLI::App *m_stock = nullptr;
    CLI::App *m_import = nullptr;
    CLI::App *m_export = nullptr;
    // CLI11 writes parsed values into the fields below through references taken in defineOptions,
    // so the object must stay in place until parsing is done.
    std::string m_name;
    std::string m_statsText;
    bool m_low = false;
    std::string m_note;
    std::string m_idText;
    std::string m_editName;
    std::string m_editLow;
    // Optional, so that a note that was not given can be told apart from one that was; edit passes
    // it on only when it holds a value.
    std::optional<std::string> m_editNote;
    std::string m_stockText;
    std::string m_file;
    bool m_csv = false;
};

// "0.5", "50%" or "50.5%": a chance from 0 to 1.
double optionChance(const std::string &option, const std::string &text)
{
    // A view into text, so dropping the percent sign leaves the original whole for the error
    // message.
    std::string_view number = text;
    const bool percent = number.ends_with('%');
    if (percent)
        number.remove_suffix(1);
    // Starts outside the accepted range, because from_chars leaves the value untouched when it
    // cannot parse.
    double value = -1;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Scaling comes before the range check, so "50.5%" becomes 0.505 and passes, "150%" becomes
    // 1.5 and fails, and a bare "50" fails too.
    if (percent)
        value /= 100;
    // Comparing end with the end of the text refuses leftovers such as "0.5x". The range test is
    // written as a negation so that NaN, which from_chars can parse, is refused as well.
    if (number.empty() || error != std::errc() || end != number.data() + number.size()
        || !(value >= 0 && value <= 1))
        throw UsageError(
            option + ": 须为0到1之间的小数或百分数，如 0.5 或 50%，而不是 '" + text + "'");
    return value;
}

// Uses the recipe's own target and not the requested one: when any target is allowed, each recipe
// may make a different pet.
std::string shareCode(const fusion::Roster &roster, const fusion::Recipe &recipe)
{
    return fusion::EncodeShareCode(fusion::SetupFromRecipe(roster, recipe, recipe.target));
}

// Turns the options into one RecipeRequest, solves it against the roster, and presents the result
// as JSON or as a table with optional share code.
class RecipeCommand : public Command
{
public:
    RecipeCommand()
        : Command("recipe", "用我的宠物和药品找出融合某只宠物的最强配方")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        command.add_option("融宠名", m_target, "想要融合出的宠物；" + fusion::AnyTargetMeaning())
            ->required();
        command.add_option("--goal", m_goal, "孵化后哪一项最高：体、攻、防、敏，或四项之和（总）")
            ->type_name("体|攻|防|敏|总");
        command
            .add_option(
                "--reach", m_reachText, "孵化后每项至少多少（" + hatchedStatRangeText() + "）")
            ->type_name(statPlaceholder());
        command
            .add_option("--top", m_topText,
                "列出前几个配方，默认" + std::to_string(fusion::DefaultRecipeTop))
            ->type_name("数量");
        command
            .add_option(
                "--min-chance", m_minChanceText, "主体与客体1融合出它的概率至少多少，如 0.5 或 50%")
            ->type_name("概率");
        command.add_flag("--no-sub2", m_noSub2, "不用客体2");
        command
            .add_option("--max", m_maxText,
                "最多喂几颗药（" + rangeText(0, fusion::PlanMedicineCapLimit) + "），默认"
                    + std::to_string(fusion::MedicineCountCap))
            ->type_name("数量");
        command.add_option("--share", m_shareText, "再打印第几名配方的复制文字和分享码")
            ->type_name("名次");
        command
            .add_option("--have", m_haveText,
                "手上每种药各有几颗，顺序同 hatch --plan；空着的不限；不给则用 roster stock 设的")
            ->type_name(medicinesPlaceholder());
    }

    // Number and goal options are parsed before the data and the roster are loaded, so a typing
    // error is reported without starting the search.
    int run(Context &context) override
    {
        fusion::RecipeRequest request;
        // For any target the request keeps its default target, and the later calls that take
        // request.target see that same value.
        if (!fusion::IsAnyTarget(m_target))
            request.target = m_target;
        request.goal = optionGoal("recipe", m_goal, m_reachText);
        // The field starts out holding the default as text, so a value that was not given takes
        // the same path as a typed one. The lower bound of 1 keeps the cast to an unsigned type
        // harmless.
        request.top = static_cast<std::size_t>(
            optionNumber("--top", m_topText, 1, static_cast<std::int32_t>(fusion::RecipeTopLimit)));
        if (!m_minChanceText.empty())
            request.minChance = optionChance("--min-chance", m_minChanceText);
        request.useSub2 = !m_noSub2;
        request.medicineCap = optionNumber("--max", m_maxText, 0, fusion::PlanMedicineCapLimit);
        // When --have is absent the request's stock stays unset, leaving the stock saved in the
        // roster to apply.
        if (!m_haveText.empty())
            request.stock = medicineInventory("--have", m_haveText);
        // 0 stands for no share request, which is free to use because ranks start at 1.
        const std::size_t share = m_shareText.empty()
            ? 0
            : static_cast<std::size_t>(optionNumber("--share", m_shareText, 1, 10000));
        // Replaces the typed name by the resolved one, looked up among fused pets; everything
        // below relies on the resolved form.
        request.target = context.resolvePet(request.target, fusion::PetKind::Fused);

        const fusion::RecipeSolver solver(*context.data(), loadRoster(context));
        const fusion::RecipeResult result = solver.solve(request);
        // Recipes name their parents by position in this list, so it has to be the solver's roster
        // and not one loaded again, whose order could differ.
        const auto &entries = solver.roster().entries();

        // The front's recipes are listed too: those beyond the best N follow them.
        const fusion::RecipeListing listed = fusion::ListRecipes(result);
        json front = json::array();
        // frontAt runs parallel to result.front, and its value ties each point to its recipe in
        // the listing.
        for (std::size_t i = 0; i < result.front.size(); ++i) {
            const fusion::Recipe &point = result.front[i];
            front.push_back({{"probability", point.probability}, {"hatched", point.plan.hatched},
                {"recipe", listed.frontAt[i]}});
        }
        json recipes = json::array();
        for (std::size_t i = 0; i < listed.recipes.size(); ++i) {
            const fusion::Recipe *recipe = listed.recipes[i];
            // Positions are turned into roster ids here, the numbers that roster edit and remove
            // accept. Without a second sub pet the field is null, and the index is dereferenced
            // only when it exists.
            recipes.push_back(
                {{"main", entries[recipe->main].id}, {"sub1", entries[recipe->sub1].id},
                    {"sub2", recipe->sub2 ? json(entries[*recipe->sub2].id) : json(nullptr)},
                    {"target", recipe->target}, {"probability", recipe->probability},
                    {"egg", recipe->egg}, {"plan", rowMajor(recipe->plan.plan)},
                    {"hatched", recipe->plan.hatched}, {"medicines", recipe->plan.medicines},
                    {"cells", fusion::RecipeCells(solver.roster(), *recipe, i + 1, request.target)},
                    {"text", fusion::RecipeText(solver.roster(), *recipe)},
                    {"swap", fusion::RecipeSwapText(listed, i)},
                    {"share", shareCode(solver.roster(), *recipe)}});
        }
        const std::string copy
            = fusion::RecipesCopyText(solver.roster(), request.target, request.goal, result);
        // Why nothing meets the request, or that the recipes are the closest.
        const std::string none = fusion::NoRecipeText(request, result);
        json answer {{"columns", fusion::RecipeHeadings(request.target)}, {"recipes", recipes},
            {"front", front}, {"copyText", copy}};
        // The reason key is left out when there is nothing to explain, so its presence alone tells
        // a reader that the request was not plainly met.
        if (!none.empty())
            answer["reason"] = none;
        context.emit(answer, [&] {
            std::ostream &out = context.out();
            // With no recipes the explanation is the whole answer. When there are recipes, the
            // same text may still appear above the table, to say they are only the closest.
            if (result.recipes.empty()) {
                out << none << '\n';
                return;
            }
            out << fusion::RecipeHeadingText(request.target, request.goal) << '\n';
            if (!none.empty())
                out << none << '\n';
            // Any target names each recipe's fused pet in a column of its own.
            TextTable table;
            table.addRow(fusion::RecipeHeadings(request.target));
            // The table holds just the best recipes, while the JSON also carries those listed for
            // the front. The swap lines below use the same index for both, which relies on the
            // listing starting with these recipes in this order.
            for (std::size_t i = 0; i < result.recipes.size(); ++i)
                table.addRow(
                    fusion::RecipeCells(solver.roster(), result.recipes[i], i + 1, request.target));
            table.print(out);
            out << fusion::RecipeFrontLine(request.goal, result.front) << '\n';
            // Which rows only swap 客体1 and 客体2 of an earlier one, by their rank.
            for (std::size_t i = 0; i < result.recipes.size(); ++i)
                if (const std::string swap = fusion::RecipeSwapText(listed, i); !swap.empty())
                    out << i + 1 << ". " << swap << '\n';
            // The first test keeps share - 1 from wrapping below zero, the second keeps it inside
            // the list. With three recipes, --share 3 prints the last one and --share 5 prints
            // nothing extra.
            if (share > 0 && share <= result.recipes.size()) {
                const fusion::Recipe &recipe = result.recipes[share - 1];
                out << "第" << share << "名：" << fusion::RecipeText(solver.roster(), recipe)
                    << "\n分享码：" << shareCode(solver.roster(), recipe) << '\n';
            }
        });
        return ExitSuccess;
    }

private:
    // Options are kept as text and converted in run, where an empty text means not given. The top
    // and max fields start with their defaults written out, so they are always parsed.
    std::string m_target;
    std::string m_goal;
    std::string m_reachText;
    std::string m_topText = std::to_string(fusion::DefaultRecipeTop);
    std::string m_minChanceText;
    bool m_noSub2 = false;
    std::string m_maxText = std::to_string(fusion::MedicineCountCap);
    std::string m_haveText;
    std::string m_shareText;
};

// Takes no options of its own: the roster and the data file decide the whole answer.
class ReachableCommand : public Command
{
public:
    ReachableCommand()
        : Command("reachable", "我的宠物能融合出的每种宠物，及最高的概率和组合数")
    {
    }

    int run(Context &context) override
    {
        const fusion::RecipeSolver solver(*context.data(), loadRoster(context));
        const auto reachable = solver.reachable();
        json fused = json::array();
        TextTable table;
        table.addRow({"融合宠物", "最高概率", "组合数"});
        // Both outputs are built from the same loop; the JSON keeps the probability as a number,
        // and only the table gets it formatted.
        for (const fusion::ReachableFused &pet : reachable) {
            fused.push_back(
                {{"name", pet.name}, {"probability", pet.probability}, {"pairs", pet.pairs}});
            table.addRow(
                {pet.name, fusion::ChanceText(pet.probability), std::to_string(pet.pairs)});
        }
        context.emit({{"fused", fused}}, [&] {
            if (reachable.empty())
                context.out() << "我的宠物还融合不出任何宠物\n";
            else
                table.print(context.out());
        });
        return ExitSuccess;
    }
};

} // namespace

// The command classes are local to this file, so these three functions are the way other code
// obtains them, as plain Command pointers.
std::unique_ptr<Command> roster()
{
    return std::make_unique<RosterCommand>();
}

std::unique_ptr<Command> recipe()
{
    return std::make_unique<RecipeCommand>();
}

std::unique_ptr<Command> reachable()
{
    return std::make_unique<ReachableCommand>();
}

} // namespace cli::commands
