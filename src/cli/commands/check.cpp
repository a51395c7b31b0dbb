// Every problem of a data file, with its line.
#include "cli/commands/commands.h"

#include "cli/context.h"
#include "cli/texttable.h"
#include "fusion/datacheck.h"
#include "fusion/dataversion.h"
#include "petdata/petdata.h"
#include "words/observation.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <string>

namespace cli::commands {

namespace {

using nlohmann::json;

// A kind of warning met more often than this is summed up in one line.
constexpr std::size_t WarningsListedOneByOne = 5;

bool isError(const fusion::DataProblem &problem)
{
    return problem.severity == fusion::DataProblem::Severity::Error;
}

class CheckCommand : public Command
{
public:
    CheckCommand()
        : Command("check", "检查数据文件，列出每个问题和它所在的行")
    {
    }

    void defineOptions(CLI::App &command) override
    {
        command.add_flag("--all", m_listAllWarnings, "同类警告很多时也逐条列出");
    }

    int run(Context &context) override
    {
        // Pictures sit in the folder "data" beside the data file, as beside the program.
        const auto pictureFolder = context.dataPath().parent_path() / "data";
        const auto problems
            = fusion::CheckPetData(*context.data(), [&](const std::string &fileName) {
                  return petdata::fileInFolder(pictureFolder, fileName);
              });
        const int status
            = std::any_of(problems.begin(), problems.end(), isError) ? ExitFailure : ExitSuccess;
        // Which version was checked: a maintainer's report names it.
        const fusion::DataVersion version = fusion::DataVersionOf(*context.data());
        const json versionDocument = {{"id", version.id}, {"sha256", version.sha256},
            {"text", fusion::DataVersionText(version)}};
        if (context.printsJson() && !problems.empty())
            printJson(context.out(), problems, versionDocument);
        else
            context.emit({{"problems", json::array()}, {"data", versionDocument}}, [&] {
                context.out() << fusion::DataVersionText(version) << '\n';
                printForPeople(context.out(), problems);
            });
        return status;
    }

private:
    // A file of a million broken pets has millions of problems: written one by one, the
    // document costs no more memory than the problems themselves.
    static void printJson(
        std::ostream &out, const std::vector<fusion::DataProblem> &problems, const json &version)
    {
        std::string versionText = jsonText(version);
        for (std::string::size_type at = 0; (at = versionText.find('\n', at)) != std::string::npos;
             at += 3)
            versionText.insert(at + 1, "  ");
        out << "{\n  \"data\": " << versionText << ",\n  \"problems\": [";
        const char *separator = "\n    ";
        for (const auto &problem : problems) {
            std::string text = jsonText({{"section", problem.section}, {"key", problem.key},
                {"line", problem.line}, {"severity", isError(problem) ? "error" : "warning"},
                {"message", problem.message}});
            std::string::size_type at = 0;
            while ((at = text.find('\n', at)) != std::string::npos) {
                text.insert(at + 1, "    ");
                at += 5;
            }
            out << separator << text;
            separator = ",\n    ";
        }
        out << "\n  ]\n}\n";
    }

    // Errors always in full; a kind of warning met many times in one line, unless --all
    // asks for each.
    void printForPeople(std::ostream &out, const std::vector<fusion::DataProblem> &problems) const
    {
        if (problems.empty()) {
            out << "没有发现问题\n";
            return;
        }
        std::map<std::string, std::size_t> warningsOfKind;
        for (const auto &problem : problems) {
            if (!isError(problem))
                ++warningsOfKind[problem.kind];
        }
        const auto summed = [&](const fusion::DataProblem &problem) {
            return !m_listAllWarnings && !isError(problem)
                && warningsOfKind[problem.kind] > WarningsListedOneByOne;
        };
        TextTable table;
        table.addRow({"行", "级别", "节", "键", "问题"});
        for (const auto &problem : problems) {
            if (summed(problem))
                continue;
            table.addRow({std::to_string(problem.line), isError(problem) ? "错误" : "警告",
                problem.section, problem.key, problem.message});
        }
        if (table.rowCount() > 1)
            table.print(out);
        for (const auto &[kind, count] : warningsOfKind) {
            if (!m_listAllWarnings && count > WarningsListedOneByOne)
                out << "警告：" << count << "处" << kind << "（--all 逐条列出）\n";
        }
    }

    bool m_listAllWarnings = false;
};

} // namespace

std::unique_ptr<Command> check()
{
    return std::make_unique<CheckCommand>();
}

} // namespace cli::commands
