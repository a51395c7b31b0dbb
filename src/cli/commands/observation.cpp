// 实测核对: what the game gave checked against the data, the journal that keeps it, and a
// data file verified against every kept observation.
#include "cli/commands/commands.h"

#include "cli/chinesecli.h"
#include "cli/context.h"
#include "cli/options.h"
#include "formats/journal.h"
#include "formats/terminaltext.h"
#include "fusion/dataversion.h"
#include "fusion/observation.h"
#include "petdata/conversion.h"
#include "petdata/paths.h"
#include "store/journalfile.h"
#include "store/rosterfile.h"
#include "words/chances.h"
#include "words/observation.h"
#include "words/outcomes.h"
#include "words/search.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <vector>

#ifndef KARVELIN_VERSION
// Lets the file compile when the build sets no version. The value is passed on to
// ObservationReport.
#define KARVELIN_VERSION "?"
#endif

namespace cli::commands {

namespace {

using nlohmann::json;

// Gives each outcome twice over: as raw values for programs and as finished phrases for display.
// The observation is needed only for the parents' names in "line".
json outcomesJson(
    const fusion::Observation &observation, const std::vector<fusion::Outcome> &outcomes)
{
    json list = json::array();
    for (const auto &outcome : outcomes) {
        // Each draw becomes a two-element array, main element first, so the draws (0, 3) and (1,
        // 2) give [[0,3],[1,2]].
        json pairs = json::array();
        for (const fusion::ElementDraw &draw : outcome.draws)
            pairs.push_back({draw.mainElement, draw.subElement});
        // An outcome without a name has null under "name", while "name_text" still holds what
        // OutcomeName says for it. Both arms of the conditional are wrapped in json because they
        // must have one type.
        list.push_back(
            {{"code", outcome.code}, {"name", outcome.name ? json(*outcome.name) : json(nullptr)},
                {"probability", outcome.probability}, {"pairs", pairs},
                {"name_text", fusion::OutcomeName(outcome)},
                {"chance_text", fusion::ChanceText(outcome.probability)},
                {"draws_text", fusion::DrawsText(outcome.draws)},
                {"line",
                    fusion::FusionLine(observation.main.name, observation.sub1.name,
                        fusion::OutcomeName(outcome), outcome.probability)}});
    }
    return list;
}

// A comparison that was not made becomes null, so the key that holds it is present in every
// document.
json statsFitJson(const std::optional<fusion::StatsFit> &fit)
{
    if (!fit)
        return nullptr;
    return {{"fits", fit->fits}, {"computed", fit->computed}, {"observed", fit->observed}};
}

// These strings are the values of "what" in the JSON, so changing one changes the output format.
// The switch has no default, which lets a compiler warn when a new kind is added without a name;
// the return after it covers values outside the enumeration.
const char *kindName(fusion::ObservationChange::Kind kind)
{
    using Kind = fusion::ObservationChange::Kind;
    switch (kind) {
    case Kind::BelowLevel80:
        return "below_level_80";
    case Kind::Sub2Absent:
        return "sub2_absent";
    case Kind::Sub2Present:
        return "sub2_present";
    case Kind::MedicineCount:
        return "medicine_count";
    case Kind::HatchedFromObservedEgg:
        return "hatched_from_observed_egg";
    case Kind::Series:
        return "series";
    case Kind::Element:
        return "element";
    case Kind::FusionEntry:
        return "fusion_entry";
    }
    return "";
}

// Starts from the kind's name and merges in the fields that have a meaning for that kind. The same
// members serve several kinds in different roles, so a reader must look at "what" before the rest.
json changeJson(const fusion::ObservationChange &change)
{
    using Kind = fusion::ObservationChange::Kind;
    json fields = {{"what", kindName(change.kind)}};
    switch (change.kind) {
    case Kind::BelowLevel80:
        // For this kind, to is a flag and not a quantity: any nonzero value means that the parent
        // counts as below level 80.
        fields.update({{"parent", change.parent}, {"low", change.to != 0}});
        break;
    case Kind::Sub2Absent:
        break;
    case Kind::Sub2Present:
        fields.update({{"low", change.low}, {"high", change.high},
            {"below_level_80", change.sub2BelowLevel80}});
        break;
    case Kind::MedicineCount:
        fields.update({{"stat", change.stat}, {"grade", change.grade}, {"from", change.from},
            {"to", change.to}});
        break;
    case Kind::HatchedFromObservedEgg:
        break;
    case Kind::Series:
        fields.update({{"pet", change.pet}, {"from", change.from}, {"to", change.to}});
        break;
    case Kind::Element:
        // from is passed on as a number, but to is reduced to whether the element is there at all:
        // from 40 with to 0 gives "present": false.
        fields.update({{"pet", change.pet}, {"element", change.element}, {"from", change.from},
            {"present", change.to != 0}});
        break;
    case Kind::FusionEntry:
        // A missing old name is written as null, which keeps it distinct from an empty name.
        fields.update({{"code", change.code},
            {"from", change.oldName ? json(*change.oldName) : json(nullptr)},
            {"own_code", change.codeIsFusedPets}});
        break;
    }
    // Only changes that are not about entered values carry a probability. The casts come before
    // the division because dividing integers would drop the fraction: a quarter of the states has
    // to give 0.25, not 0.
    if (!change.entered())
        fields["probability"]
            = static_cast<double>(change.states) / static_cast<double>(fusion::GeneratorStates);
    return fields;
}

// Keeps the order in which the check lists its explanations. Each has a sentence for people under
// "text" and the same change in fields under "change".
json explanationsJson(const petdata::PetData &data, const fusion::Observation &observation,
    const fusion::ObservationCheck &check)
{
    json list = json::array();
    for (const auto &change : check.explanations)
        list.push_back({{"kind", change.entered() ? "entered" : "data"},
            {"text", fusion::ObservationChangeText(data, observation, change)},
            {"change", changeJson(change)}});
    return list;
}

// A modification time that tests false is written as null instead of being turned into a date.
// Observe and verify both use this form, so their "data" objects have the same keys.
json versionJson(const fusion::DataVersion &version)
{
    return {{"id", version.id}, {"sha256", version.sha256}, {"pets", version.pets},
        {"parents", version.parents}, {"fused", version.fused}, {"series", version.series},
        {"fused_series", version.fusedSeries}, {"codes", version.codes},
        {"modified", version.modified ? json(fusion::DateText(version.modified)) : json(nullptr)},
        {"text", fusion::DataVersionText(version)}};
}

// A notice from loading goes to the error stream, so that it doesn't mix with the output that
// export or JSON readers take. The explicit move is needed because a member of a local object is
// not moved on return by itself.
fusion::Journal loadJournal(Context &context)
{
    fusion::JournalLoad loaded = fusion::JournalFile(context.journalPath()).load();
    if (!loaded.notice.empty())
        context.err() << loaded.notice << '\n';
    return std::move(loaded.journal);
}

// Every change to the journal in this file goes through here. The callback gets the journal to
// alter and refuses a change by throwing Failure, so limits and missing ids are checked inside it.
// The journal is returned as it stands after the change.
fusion::Journal updateJournal(
    Context &context, const std::function<void(fusion::Journal &)> &change)
{
    fusion::JournalLoad saved = fusion::JournalFile(context.journalPath()).update(change);
    if (!saved.notice.empty())
        context.err() << saved.notice << '\n';
    return std::move(saved.journal);
}

// Wall-clock time in whole seconds since the epoch; the fraction is cut off, not rounded.
std::int64_t secondsNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Builds an Observation from the options, validates it, checks it against the data, optionally
// saves it, and reports. The order matters: validation needs the complete observation, and the
// check needs the resolved name of the fused pet.
class ObserveCommand : public Command
{
public:
    ObserveCommand()
        : Command("observe",
            "实测核对：游戏里真的融合出的宠物（和属性）对不对得上数据；对不上时，只改一处就能对上的"
            "可能")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        // With fallthrough, options that this command doesn't know are handed to the parent
        // command, so general options may also be typed after the command's name.
        command.fallthrough();
        const std::string parentHelp
            = "：宠物名[:体,攻,防,敏][:低]，属性默认取数据里的；或 #编号，我的宠物里的一只";
        command.add_option("--main", m_main, "主体" + parentHelp)->required()->type_name("宠物");
        command.add_option("--sub1", m_sub1, "客体1" + parentHelp)->required()->type_name("宠物");
        command.add_option("--sub2", m_sub2, "客体2" + parentHelp)->type_name("宠物");
        command.add_option("--got", m_got, "游戏里融合出的宠物")->required()->type_name("融宠名");
        command.add_option("--egg", m_egg, "游戏里宠物蛋的属性")->type_name(statPlaceholder());
        command.add_option("--plan", m_plan, "喂的药，顺序同 hatch --plan")
            ->type_name(medicinesPlaceholder());
        command.add_option("--hatched", m_hatched, "孵化出来的属性")->type_name(statPlaceholder());
        command.add_option("--note", m_note, "备注")->type_name("文字");
        command.add_flag("--save", m_save, "记入实测记录");
    }

    int run(Context &context) override
    {
        // The same snapshot is used for the data version, the check and the texts, so that the
        // recorded data id names the data that the check was made with.
        const auto data = context.data();
        fusion::Observation observation;
        // Stays empty until a parent is given as "#编号". It is then filled once and shared by all
        // three calls, so "#3" and "#5" in one command come from a single reading of the roster.
        std::optional<fusion::Roster> roster;
        observation.main = parent(context, "--main", m_main, roster);
        observation.sub1 = parent(context, "--sub1", m_sub1, roster);
        // Without --sub2 the optional member stays unset, which later shows as "no second sub"
        // instead of a pet with an empty name.
        if (!m_sub2.empty())
            observation.sub2 = parent(context, "--sub2", m_sub2, roster);
        // Holds the text as typed for now, so that ObservationProblem can judge it. It is replaced
        // by the resolved name below.
        observation.fused = m_got;
        if (!m_egg.empty())
            observation.egg = optionPetStats("--egg", m_egg);
        // Comparing the two emptiness tests is true when exactly one option was given. The error
        // names the missing one: with only --hatched typed, m_plan is empty and the message begins
        // with "--plan".
        if (m_plan.empty() != m_hatched.empty())
            throw UsageError(std::string(m_plan.empty() ? "--plan" : "--hatched")
                + ": --plan 和 --hatched 须一起给出");
        if (!m_plan.empty()) {
            observation.plan = medicinePlan("--plan", m_plan);
            observation.hatched = optionPetStats("--hatched", m_hatched);
        }
        observation.note = m_note;
        observation.madeAt = secondsNow();
        const fusion::DataVersion version = fusion::DataVersionOf(*data);
        // Stored with the observation so that the journal can later show which data it was made
        // against.
        observation.dataId = version.id;
        // Comes after every field but the id is filled, since the problem is looked for in the
        // observation as a whole. optionOf then finds the option to blame from the wording.
        if (const std::string problem = fusion::ObservationProblem(observation); !problem.empty())
            throw UsageError(std::string(optionOf(problem)) + ": " + problem);
        // An empty name is answered as an unknown pet here, before resolvePet is asked to look for
        // it.
        if (m_got.empty())
            throw Failure(fusion::UnknownPetText(m_got));
        observation.fused = context.resolvePet(m_got, fusion::PetKind::Fused);

        const fusion::ObservationCheck check = fusion::CheckObservation(*data, observation);
        // Saving doesn't depend on the result of the check: an observation that doesn't fit is
        // kept too, and verify will list it.
        if (m_save) {
            // The limit is tested on the journal handed to the callback, not on a copy read
            // earlier. With exactly the limit already kept, >= refuses one more. The id that add()
            // returns is stored for the output below.
            updateJournal(context, [&](fusion::Journal &journal) {
                if (journal.observations.size() >= fusion::JournalObservationLimit)
                    throw Failure(
                        "实测记录最多" + std::to_string(fusion::JournalObservationLimit) + "条");
                observation.id = journal.add(observation);
            });
        }
        const std::string text = fusion::ObservationText(*data, observation, check);
        const std::string report
            = fusion::ObservationReport(*data, observation, check, version, KARVELIN_VERSION);
        json document = {{"fits", check.fits()},
            {"fusion",
                {{"fits", check.fusion.fits}, {"probability", check.fusion.probability},
                    {"outcomes", outcomesJson(observation, check.fusion.outcomes)}}},
            {"egg", statsFitJson(check.egg)}, {"hatch", statsFitJson(check.hatch)},
            {"explanations", explanationsJson(*data, observation, check)},
            {"data", versionJson(version)}, {"text", text}, {"report", report}};
        // The id exists only after saving, so the key is left out otherwise and its presence tells
        // a reader that the observation was kept.
        if (m_save)
            document["id"] = observation.id;
        context.emit(document, [&] {
            // The text and report can contain the user's note, so the terminal gets them through
            // escapedLinesForTerminal. The JSON carries the same strings without that step.
            context.out() << fusion::escapedLinesForTerminal(text) << "\n\n"
                          << fusion::escapedLinesForTerminal(report) << '\n';
            if (m_save)
                context.out() << "已记入实测记录 #" << observation.id << '\n';
        });
        // A misfit ends in the failure status although the output is complete and the observation
        // may have been saved. Scripts can use the status as the answer.
        return check.fits() ? ExitSuccess : ExitFailure;
    }

private:
    // Finds the option from the Chinese wording of the problem, so it has to be kept in step with
    // the messages of ObservationProblem. Prefixes are tested before the search for "药" anywhere
    // in the text, so a message that starts with "备注" is put down to --note even if it mentions
    // medicine. Whatever matches nothing is put down to --egg.
    static const char *optionOf(const std::string &problem)
    {
        if (problem.starts_with("主体"))
            return "--main";
        if (problem.starts_with("客体1"))
            return "--sub1";
        if (problem.starts_with("客体2"))
            return "--sub2";
        if (problem.starts_with("融合出"))
            return "--got";
        if (problem.starts_with("备注"))
            return "--note";
        if (problem.find("药") != std::string::npos)
            return "--plan";
        return "--egg";
    }

    // "名字[:体,攻,防,敏][:低]" or "#编号" of the roster.
    static fusion::ObservedParent parent(Context &context, const std::string &option,
        const std::string &text, std::optional<fusion::Roster> &roster)
    {
        fusion::ObservedParent parent;
        if (text.starts_with("#")) {
            // The "#" is cut off before parsing, so "#7" gives 7. Ids start at 1, which makes "#0"
            // a usage error.
            const std::int32_t id
                = optionNumber(option, text.substr(1), 1, std::numeric_limits<std::int32_t>::max());
            // Loads the roster only on first use. The caller owns the optional, so the next parent
            // finds it already filled.
            if (!roster)
                roster = fusion::RosterFile(context.rosterPath()).load().roster;
            const fusion::RosterEntry *entry = roster->find(id);
            if (!entry)
                throw UsageError(
                    option + ": 我的宠物中没有编号为 " + std::to_string(id) + " 的宠物");
            // A roster pet brings its own name, stats and level flag. It skips the name resolving
            // and the default stats that a typed name gets below.
            parent = {entry->name, entry->stats, entry->belowLevel80};
        } else {
            std::vector<std::string> pieces;
            std::size_t from = 0;
            // Splits at every colon: "名:1,2,3,4:低" gives "名", "1,2,3,4" and "低". The text after
            // the last colon is added once the loop ends, so there is at least one piece even
            // without a colon and pieces[0] exists.
            for (std::size_t at; (at = text.find(':', from)) != std::string::npos; from = at + 1)
                pieces.push_back(text.substr(from, at - from));
            pieces.push_back(text.substr(from));
            parent.name = pieces[0];
            bool haveStats = false;
            for (std::size_t i = 1; i < pieces.size(); ++i) {
                // "低" counts as the level flag only as the last piece, and stats are read only
                // directly after the name. "名:低" therefore sets the flag and leaves the stats to
                // come from the data, while a third piece other than a final "低" is an error.
                if (pieces[i] == "低" && i + 1 == pieces.size())
                    parent.belowLevel80 = true;
                else if (i == 1 && !haveStats) {
                    parent.stats = optionPetStats(option, pieces[i]);
                    haveStats = true;
                } else
                    throw UsageError(
                        option + ": 应写成 宠物名[:体,攻,防,敏][:低]，而不是 '" + text + "'");
            }
            // Catches an empty text as well as one that begins with a colon, such as ":1,2,3,4",
            // before the name is looked up.
            if (parent.name.empty())
                throw UsageError(option + ": 缺少宠物名");
            // Resolving has to come before the stats are read, because ReadPetStats is given the
            // resolved name.
            parent.name = context.resolvePet(parent.name, fusion::PetKind::Parent);
            const auto data = context.data();
            if (!haveStats) {
                const auto stats = data->ReadPetStats(parent.name);
                // Stats from the data are brought into the range StatMinimum to StatMaximum: a
                // value below the minimum becomes the minimum. Stats typed by the user don't pass
                // through this clamp.
                for (std::size_t stat = 0; stat < stats.size(); ++stat)
                    parent.stats[stat]
                        = std::clamp(stats[stat], fusion::StatMinimum, fusion::StatMaximum);
            }
        }
        return parent;
    }

    std::string m_main;
    std::string m_sub1;
    std::string m_sub2;
    std::string m_got;
    std::string m_egg;
    std::string m_plan;
    std::string m_hatched;
    std::string m_note;
    bool m_save = false;
};

// Replays every kept observation against the current data. It only reads the journal, and it also
// checks observations that were recorded under another data version.
class VerifyCommand : public Command
{
public:
    VerifyCommand()
        : Command("verify", "用实测记录核对数据文件：哪些实测对不上了，只改一处就能对上的可能")
    {
    }

    void defineOptions(CLI::App &command) override { command.fallthrough(); }

    int run(Context &context) override
    {
        const auto data = context.data();
        const fusion::Journal journal = loadJournal(context);
        const fusion::DataVersion version = fusion::DataVersionOf(*data);
        std::size_t fit = 0;
        json misfits = json::array();
        std::string lines;
        for (const fusion::Observation &observation : journal.observations) {
            const fusion::ObservationCheck check = fusion::CheckObservation(*data, observation);
            // A fitting observation is only counted. The text and the explanations are made for
            // misfits alone.
            if (check.fits()) {
                ++fit;
                continue;
            }
            const std::string text = fusion::ObservationText(*data, observation, check);
            misfits.push_back({{"id", observation.id}, {"text", text},
                {"explanations", explanationsJson(*data, observation, check)}});
            // Collected during the loop and printed after the summary, so the overall result comes
            // first. Each entry begins with an empty line and the id that journal remove takes.
            lines += "\n#" + std::to_string(observation.id) + " "
                + fusion::escapedLinesForTerminal(text) + "\n";
        }
        const std::string summary
            = fusion::VerifySummary(journal.observations.size(), fit, version);
        context.emit(
            {{"observations", journal.observations.size()}, {"fit", fit}, {"misfits", misfits},
                {"data", versionJson(version)}, {"summary", summary}},
            [&] { context.out() << summary << '\n'
                                << lines; });
        // An empty journal counts as a success, since 0 fitting out of 0 are equal.
        return fit == journal.observations.size() ? ExitSuccess : ExitFailure;
    }
};

// Four subcommands share this class. Remove and import change the journal through updateJournal;
// export and list only load it. run() tells them apart by asking which part was parsed.
class JournalCommand : public Command
{
public:
    JournalCommand()
        : Command("journal", "实测记录：列出、删除、导入、导出")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        // Exactly one subcommand must be given. That is why run() can treat the case where remove,
        // import and export were not parsed as list.
        command.require_subcommand(1);
        command.fallthrough();
        m_list = addCommandPart(command, "list", "列出实测记录");
        m_remove = addCommandPart(command, "remove", "按编号删除一条实测");
        m_remove->add_option("编号", m_idText, "journal list 列出的编号")->required();
        m_import
            = addCommandPart(command, "import", "从 JSON 或 CSV 文件导入实测：全部导入或都不导入");
        m_import->add_option("文件", m_file, "JSON 或 CSV 文件")->required();
        m_export = addCommandPart(command, "export", "把实测记录打印为 JSON（默认）或 CSV");
        m_export->add_flag("--csv", m_csv, "打印为 CSV（UTF-8，带 BOM，表格软件可打开）");
    }

    int run(Context &context) override
    {
        if (m_remove->parsed()) {
            const std::int32_t id
                = optionNumber("编号", m_idText, 1, std::numeric_limits<std::int32_t>::max());
            // An unknown id is noticed inside the callback and ends in Failure, so "已删除" is
            // printed only for an entry that remove() found.
            updateJournal(context, [&](fusion::Journal &journal) {
                if (!journal.remove(id))
                    throw Failure("实测记录中没有编号为 " + std::to_string(id) + " 的实测");
            });
            context.emit({{"removed", id}}, [&] { context.out() << "已删除 #" << id << '\n'; });
            return ExitSuccess;
        }
        if (m_import->parsed()) {
            // The whole file is read and converted before the journal is touched, so a file that
            // cannot be imported stops the command before updateJournal.
            const auto observations = fusion::ImportObservations(
                fusion::readJournalImport(petdata::pathFromUtf8(m_file)));
            std::vector<std::int64_t> ids;
            updateJournal(context, [&](fusion::Journal &journal) {
                // The combined size is tested before the first add, which makes the import all or
                // nothing. With 3 kept and 5 in the file, the limit must be at least 8; reaching
                // it exactly is allowed.
                if (journal.observations.size() + observations.size()
                    > fusion::JournalObservationLimit)
                    throw Failure("导入后将超过" + std::to_string(fusion::JournalObservationLimit)
                        + "条，没有导入任何实测");
                // Ids are collected in file order, so the first id in the output belongs to the
                // first observation of the file.
                for (const auto &observation : observations)
                    ids.push_back(journal.add(observation));
            });
            context.emit({{"imported", ids.size()}, {"ids", ids}},
                [&] { context.out() << "已导入 " << ids.size() << " 条实测\n"; });
            return ExitSuccess;
        }
        const fusion::Journal journal = loadJournal(context);
        if (m_export->parsed()) {
            // Written directly and not through emit, because the exported JSON or CSV is the whole
            // output and must not be wrapped or followed by other text.
            context.out() << (m_csv ? fusion::JournalToCsv(journal)
                                    : fusion::JournalToJson(journal));
            return ExitSuccess;
        }
        json list = json::array();
        std::string lines;
        for (const auto &observation : journal.observations) {
            // Optional parts add their own separators, so nothing is left dangling: a second sub
            // brings " + " with it, a note brings a leading space, and an empty data id is shown
            // as "未知".
            const std::string line
                = fusion::ParentsText(observation.main.name, observation.sub1.name)
                + (observation.sub2 ? " + " + observation.sub2->name : "") + " → "
                + observation.fused + "（" + fusion::DateText(observation.madeAt) + "，数据版本 "
                + (observation.dataId.empty() ? "未知" : observation.dataId) + "）"
                + (observation.note.empty() ? "" : " " + observation.note);
            // "made_at" is the stored time in seconds, while "line" shows it as a date. The line
            // is unescaped here and is escaped only for the terminal output below.
            list.push_back({{"id", observation.id}, {"main", observation.main.name},
                {"sub1", observation.sub1.name},
                {"sub2", observation.sub2 ? json(observation.sub2->name) : json(nullptr)},
                {"fused", observation.fused}, {"made_at", observation.madeAt},
                {"data_id", observation.dataId}, {"note", observation.note}, {"line", line}});
            lines += "#" + std::to_string(observation.id) + " " + fusion::escapedForTerminal(line)
                + "\n";
        }
        // The hint about an empty journal appears only in the text output; the JSON then holds an
        // empty list.
        context.emit({{"observations", list}}, [&] {
            context.out() << (journal.observations.empty()
                    ? std::string("实测记录还是空的：用 observe --save 记下一次实测\n")
                    : lines);
        });
        return ExitSuccess;
    }

private:
    // Set by defineOptions, which must therefore run before run(): the pointers are followed there
    // without a null check. This class never deletes what they point to.
    CLI::App *m_list = nullptr;
    CLI::App *m_remove = nullptr;
    CLI::App *m_import = nullptr;
    CLI::App *m_export = nullptr;
    std::string m_idText;
    std::string m_file;
    bool m_csv = false;
};

} // namespace

// As in the other command files, the classes are local, so these three functions hand them out as
// Command pointers.
std::unique_ptr<Command> observe()
{
    return std::make_unique<ObserveCommand>();
}

std::unique_ptr<Command> verify()
{
    return std::make_unique<VerifyCommand>();
}

std::unique_ptr<Command> journal()
{
    return std::make_unique<JournalCommand>();
}

} // namespace cli::commands
