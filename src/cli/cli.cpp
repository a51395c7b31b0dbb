#include "cli/cli.h"

#include "cli/chinesecli.h"
#include "cli/command.h"
#include "cli/commands/commands.h"
#include "cli/context.h"
#include "petdata/error.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>
#include <memory>

namespace cli {

namespace {

// Every command, in the order the help lists them.
const CommandFactory Commands[] = {
    commands::series,
    commands::fusedSeries,
    commands::pets,
    commands::record,
    commands::fuse,
    commands::odds,
    commands::findMain,
    commands::findSub,
    commands::candidates,
    commands::pairs,
    commands::egg,
    commands::hatch,
    commands::plan,
    commands::explain,
    commands::check,
    commands::search,
    commands::roster,
    commands::recipe,
    commands::reachable,
    commands::share,
    commands::observe,
    commands::verify,
    commands::journal,
    commands::data,
};

// The command the parser picked run, its errors reported with their exit status.
int runPicked(Context &context, Command &command)
{
    try {
        return command.run(context);
    } catch (const UsageError &error) {
        context.err() << error.what() << '\n';
        return ExitBadInput;
    } catch (const Failure &error) {
        context.reportError(error.what(), error.reason(), error.document());
        return ExitFailure;
    } catch (const petdata::ConversionError &error) {
        context.reportError(error.what());
        return ExitBadInput;
    } catch (const std::exception &error) {
        context.reportError(error.what());
        return ExitFailure;
    }
}

} // namespace

int runCli(std::vector<std::string> args, std::ostream &out, std::ostream &err)
{
    Context context(out, err);
    CLI::App app("宠物融合计算器的命令行工具", "karvelin-cli");
    useChineseHelp(app);
    app.fallthrough();
    // Options are "--name" on every system: CLI11 would read "/work/a.dat" as an option on
    // Windows, so a file named from a Linux-style path would be lost (and the same command
    // would mean two things).
    app.allow_windows_style_options(false);
    app.require_subcommand(1);
    context.defineOptions(app);
    std::map<const CLI::App *, std::unique_ptr<Command>> commands;
    for (const CommandFactory make : Commands) {
        auto command = make();
        CLI::App *line = app.add_subcommand(command->name(), command->description())->group("命令");
        useChineseCommandHelp(*line);
        command->defineOptions(*line);
        commands.emplace(line, std::move(command));
    }

    std::reverse(args.begin(), args.end());
    try {
        app.parse(args);
    } catch (const CLI::Success &) {
        // --help: the help of the command it was given to.
        // Usage names the whole command line down to it ("karvelin-cli explain egg").
        const CLI::App *asked = &app;
        std::string line;
        while (!asked->get_subcommands().empty()) {
            line += (line.empty() ? "" : " ") + asked->get_name();
            asked = asked->get_subcommands().front();
        }
        out << (asked == &app ? app.help() : asked->help(line));
        return ExitSuccess;
    } catch (const CLI::ParseError &error) {
        err << chineseParseError(error, app) << "\n用 --help 查看用法。\n";
        return ExitBadInput;
    }

    for (const CLI::App *picked : app.get_subcommands())
        return runPicked(context, *commands.at(picked));
    return ExitSuccess;
}

} // namespace cli
