// The data file's version, and what changed between two versions.
#include "cli/commands/commands.h"

#include "cli/context.h"
#include "formats/terminaltext.h"
#include "fusion/dataversion.h"
#include "petdata/paths.h"
#include "store/journalfile.h"
#include "store/rosterfile.h"
#include "words/chances.h"
#include "words/observation.h"
#include "words/outcomes.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <string>

namespace cli::commands {

namespace {

using nlohmann::json;

// One version as the JSON object that both data id and data diff print. A modified value that
// tests false becomes null instead of a date text, so a reader must accept null there.
json versionJson(const fusion::DataVersion &version)
{
    return {{"id", version.id}, {"sha256", version.sha256}, {"pets", version.pets},
        {"parents", version.parents}, {"fused", version.fused}, {"series", version.series},
        {"fused_series", version.fusedSeries}, {"codes", version.codes},
        {"modified", version.modified ? json(fusion::DateText(version.modified)) : json(nullptr)},
        {"text", fusion::DataVersionText(version)}};
}

// Loads one of the two files named for diff. The shared pointer keeps the pet data alive after the
// local PetDataFile is gone.
std::shared_ptr<const petdata::PetData> dataFile(const std::string &path)
{
    const petdata::PetDataFile file(petdata::pathFromUtf8(path));
    // Checked before current(), so a wrong path ends the command with the path as it was typed.
    if (!file.exists())
        throw Failure("数据文件不存在：" + path);
    return file.current();
}

// Outcomes keep the order they come in. An outcome without a name has null there, and its code
// still tells which one it is.
json outcomesJson(const std::vector<fusion::Outcome> &outcomes)
{
    json list = json::array();
    for (const auto &outcome : outcomes)
        list.push_back(
            {{"code", outcome.code}, {"name", outcome.name ? json(*outcome.name) : json(nullptr)},
                {"probability", outcome.probability}});
    return list;
}

// One shape serves the added, removed and moved lists of diff, so a reader can handle all three
// alike.
json seriesJson(const std::vector<fusion::DataDiff::SeriesMove> &moves)
{
    json list = json::array();
    for (const auto &move : moves)
        list.push_back({{"name", move.name}, {"fused", move.fused}, {"from", move.from},
            {"to", move.to}, {"text", fusion::SeriesMoveText(move)}});
    return list;
}

// A side without a value is written as null, which keeps both keys present in added, removed and
// remapped codes.
json codesJson(const std::vector<fusion::DataDiff::CodeChange> &codes)
{
    json list = json::array();
    for (const auto &code : codes)
        list.push_back({{"code", code.code}, {"from", code.from ? json(*code.from) : json(nullptr)},
            {"to", code.to ? json(*code.to) : json(nullptr)}});
    return list;
}

// CLI11 fills the members set up in defineOptions while it parses, and run then reads them, so the
// calls must come in that order on the same object.
class DataCommand : public Command
{
public:
    DataCommand()
        : Command("data", "数据文件的版本，两份数据文件的不同")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        // Exactly one subcommand must be given. run relies on this: when id was not parsed, it
        // takes the command to be diff.
        command.require_subcommand(1);
        // Options that id or diff does not know climb to data and from there to its parent. Both
        // levels need fallthrough for an option of the whole program to work after the subcommand.
        command.fallthrough();
        m_id = command.add_subcommand("id", "数据文件的版本：SHA-256 的前8位，各项数目，文件日期");
        m_id->fallthrough();
        m_diff = command.add_subcommand("diff", "两份数据文件的不同，和它们对玩家有什么影响");
        m_diff->fallthrough();
        m_diff->add_option("旧", m_old, "旧的数据文件")->required();
        m_diff->add_option("新", m_new, "新的数据文件")->required();
    }

    int run(Context &context) override
    {
        // The id branch reads the data of the context, while diff loads the two files named on its
        // own line.
        if (m_id->parsed()) {
            const fusion::DataVersion version = fusion::DataVersionOf(*context.data());
            context.emit(versionJson(version),
                [&] { context.out() << fusion::DataVersionText(version) << '\n'; });
            return ExitSuccess;
        }
        return diff(context);
    }

private:
    // Gathers the two data files and the player's own files, lets DiffPetData compare them, then
    // builds the JSON and the text from that one result.
    int diff(Context &context)
    {
        // Both files are loaded before the player's files are looked at, so a missing data file
        // fails first.
        const auto before = dataFile(m_old);
        const auto after = dataFile(m_new);
        // The player's journal and roster, where there are such files: what the change
        // means for them.
        fusion::Journal journal;
        // Without a roster file this stays empty, and the calls below get a null pointer for it.
        // The journal needs no such mark, since an empty one has no observations to compare.
        std::optional<fusion::Roster> roster;
        // A Failure ends this block but keeps what was loaded before it. When the journal path
        // itself fails, the roster is not tried either.
        try {
            const fusion::JournalFile journalFile(context.journalPath());
            if (std::filesystem::exists(journalFile.path()))
                journal = journalFile.load().journal;
            const fusion::RosterFile rosterFile(context.rosterPath());
            if (std::filesystem::exists(rosterFile.path()))
                roster = rosterFile.load().roster;
        } catch (const Failure &) {
            // No folder for the player's files: nothing of theirs to compare.
        }
        const fusion::DataDiff diff = fusion::DiffPetData(
            *before, *after, journal.observations, roster ? &*roster : nullptr);

        json changed = json::array();
        for (const auto &pet : diff.petsChanged) {
            // Keyed by field name, with the raw values beside a text that is worded with both data
            // files at hand.
            json fields = json::object();
            for (const auto &field : pet.fields)
                fields[fusion::RecordFieldName(field.field)] = {{"from", field.from},
                    {"to", field.to}, {"text", fusion::FieldChangeText(*before, *after, field)}};
            changed.push_back({{"name", pet.name}, {"fields", fields}});
        }
        json examples = json::array();
        for (const auto &example : diff.examples)
            examples.push_back({{"main", example.main}, {"sub", example.sub},
                {"before", outcomesJson(example.before)}, {"after", outcomesJson(example.after)}});
        json recipes = json::array();
        // Ranks count from 0 inside and from 1 in the output, so rank 0 is written as 1. Each
        // RecipeLine call dereferences the roster, so entries here require that one was loaded; a
        // missing side is null.
        for (const auto &change : diff.recipesChanged)
            recipes.push_back({{"rank", change.rank + 1},
                {"before",
                    change.before ? json(fusion::RecipeLine(*roster, *change.before))
                                  : json(nullptr)},
                {"after",
                    change.after ? json(fusion::RecipeLine(*roster, *change.after))
                                 : json(nullptr)}});
        // Built once and used twice, so the JSON text and the terminal text have the same source.
        const std::string text
            = fusion::DataDiffText(*before, *after, diff, roster ? &*roster : nullptr);
        const json document = {{"old", versionJson(diff.oldVersion)},
            {"new", versionJson(diff.newVersion)},
            {"pets",
                {{"added", diff.petsAdded}, {"removed", diff.petsRemoved}, {"changed", changed}}},
            {"series",
                {{"added", seriesJson(diff.seriesAdded)},
                    {"removed", seriesJson(diff.seriesRemoved)},
                    {"moved", seriesJson(diff.seriesMoved)}}},
            {"codes",
                {{"added", codesJson(diff.codesAdded)}, {"removed", codesJson(diff.codesRemoved)},
                    {"remapped", codesJson(diff.codesRemapped)}}},
            {"pairs_changed", diff.pairsChanged}, {"examples", examples},
            {"journal", {{"now_misfit", diff.nowMisfit}, {"now_fit", diff.nowFit}}},
            {"recipes_changed", recipes}, {"text", text}};
        // The terminal gets the text through escapedLinesForTerminal, while the JSON document
        // holds it as it was built.
        context.emit(
            document, [&] { context.out() << fusion::escapedLinesForTerminal(text) << '\n'; });
        return ExitSuccess;
    }

    // Both are owned by the CLI11 app and are null until defineOptions has run.
    CLI::App *m_id = nullptr;
    CLI::App *m_diff = nullptr;
    // CLI11 writes into these strings by reference, so the command must stay in place until
    // parsing is over.
    std::string m_old;
    std::string m_new;
};

} // namespace

std::unique_ptr<Command> data()
{
    return std::make_unique<DataCommand>();
}

} // namespace cli::commands
