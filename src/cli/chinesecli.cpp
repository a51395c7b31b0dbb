#include "cli/chinesecli.h"

#include "cli/texttable.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

namespace cli {

namespace {

constexpr std::string_view NamesAndNumbers
    = "宠物名照数据文件里的写，如 岚尾狐，或写拼音、首字母，只指一只宠物时即用它，如 ymf；"
      "几个数值之间用英文逗号隔开，如 20,15,12,9。";

// The names of app's commands, "、" between them.
std::string commandList(const CLI::App &app)
{
    std::string list;
    for (const CLI::App *command : app.get_subcommands({}))
        list += (list.empty() ? "" : "、") + command->get_name();
    return list;
}

// CLI11's help with Chinese headings and punctuation, and columns padded by the width a
// terminal gives Chinese characters rather than by their bytes.
class ChineseFormatter : public CLI::Formatter
{
public:
    std::string make_group(std::string group, bool isPositional,
        std::vector<const CLI::Option *> options) const override
    {
        std::string out = "\n" + group + "：\n";
        for (const CLI::Option *option : options)
            out += make_option(option, isPositional);
        return out;
    }

    std::string make_usage(const CLI::App *app, std::string name) const override
    {
        std::string out = "用法：" + name;
        if (!app->get_options([](const CLI::Option *option) { return option->nonpositional(); })
                 .empty())
            out += " [选项]";
        for (const CLI::Option *positional :
            app->get_options([](const CLI::Option *option) { return option->get_positional(); }))
            out += " " + make_option_usage(positional);
        if (!app->get_subcommands({}).empty())
            out += " 命令 [命令的参数]";
        return out + "\n";
    }

    std::string make_option(const CLI::Option *option, bool isPositional) const override
    {
        return line(make_option_name(option, isPositional) + make_option_opts(option),
            make_option_desc(option));
    }

    // The value an option takes, by its Chinese name, and whether it must be given.
    std::string make_option_opts(const CLI::Option *option) const override
    {
        std::string out;
        if (!option->get_positional() && option->get_type_size() != 0
            && !option->get_type_name().empty())
            out += " " + option->get_type_name();
        if (!option->get_positional() && option->get_required())
            out += "（必填）";
        return out;
    }

    // What an option does, and what it may not go with.
    std::string make_option_desc(const CLI::Option *option) const override
    {
        std::string out = option->get_description();
        for (const CLI::Option *other : option->get_excludes())
            out += "；不能与 " + other->get_name() + " 同时给出";
        return out;
    }

    // The commands under one heading, each with what it answers.
    std::string make_subcommands(const CLI::App *app, CLI::AppFormatMode) const override
    {
        const auto commands = app->get_subcommands({});
        if (commands.empty())
            return {};
        std::string out = "\n命令：\n";
        for (const CLI::App *command : commands)
            out += line(command->get_display_name(true), command->get_description());
        return out;
    }

private:
    std::string line(const std::string &name, const std::string &description) const
    {
        std::string out = "  " + name;
        const auto width = static_cast<std::size_t>(displayWidth(out));
        if (width >= column_width_)
            out += "\n" + std::string(column_width_, ' ');
        else
            out += std::string(column_width_ - width, ' ');
        return out + description + "\n";
    }
};

// Whether name is an option of app, or of one of its commands, that takes no value. A
// parse that failed has not yet marked its command as picked, so all are asked; no name
// is a switch in one command and takes a number in another.
bool isSwitch(const CLI::App &app, const std::string &name)
{
    std::vector<const CLI::App *> places {&app};
    for (const CLI::App *command : app.get_subcommands({}))
        places.push_back(command);
    for (const CLI::App *place : places) {
        const CLI::Option *option = place->get_option_no_throw(name);
        if (option && option->get_expected_max() == 0)
            return true;
    }
    return false;
}

} // namespace

// CLI11 speaks English; the tool speaks Chinese. Its messages have a handful of shapes,
// each put into Chinese here with the names and values it carries.
std::string chineseParseError(const CLI::ParseError &error, const CLI::App &app)
{
    const std::string message = error.what();
    // The text after `marker`, or nullopt when message does not have it.
    const auto after = [&](std::string_view marker) -> std::optional<std::string> {
        const auto at = message.find(marker);
        if (at == std::string::npos)
            return std::nullopt;
        return message.substr(at + marker.size());
    };
    const auto before
        = [&](std::string_view marker) { return message.substr(0, message.find(marker)); };
    if (dynamic_cast<const CLI::ExtrasError *>(&error)) {
        if (const auto extras = after(": "))
            return "无法识别的参数：" + *extras;
    } else if (dynamic_cast<const CLI::RequiredError *>(&error)) {
        if (message.find("subcommand") != std::string::npos) {
            // A word where the command belongs is one the tool does not know.
            const auto unknown = app.remaining();
            const std::string commands = "可用的命令有 " + commandList(app) + "。";
            if (unknown.empty())
                return "缺少命令；" + commands;
            return "没有“" + unknown.front() + "”这个命令；" + commands;
        }
        if (message.ends_with(" is required")) {
            const std::string missing = before(" is required");
            return missing.starts_with("-") ? "缺少选项 " + missing : "缺少" + missing;
        }
    } else if (dynamic_cast<const CLI::ConversionError *>(&error)) {
        if (const auto what = after("Could not convert: ")) {
            const auto equals = what->find(" = ");
            if (equals != std::string::npos) {
                const std::string name = what->substr(0, equals);
                if (isSwitch(app, name))
                    return name + " 是开关，后面不带取值";
                return name + " 须为整数，而不是“" + what->substr(equals + 3) + "”";
            }
        }
        if (message.find("for a flag") != std::string::npos
            || message.find("true/false") != std::string::npos)
            return before(":") + " 是开关，后面不带取值";
    } else if (dynamic_cast<const CLI::ValidationError *>(&error)) {
        const auto value = after(": Value ");
        if (value && value->find(" not in range ") != std::string::npos) {
            const auto range = value->find(" not in range ");
            std::string bounds = value->substr(range + 14);
            const auto to = bounds.find(" to ");
            if (to != std::string::npos)
                bounds.replace(to, 4, "到");
            return before(": Value ") + " 须为" + bounds + "的整数，而不是 "
                + value->substr(0, range);
        }
    } else if (dynamic_cast<const CLI::ArgumentMismatch *>(&error)) {
        if (message.find(": At Most ") != std::string::npos)
            return before(":") + " 只能给一次";
        return before(":") + " 缺少取值或取值个数不对";
    } else if (dynamic_cast<const CLI::ExcludesError *>(&error)) {
        if (const auto other = after(" excludes "))
            return before(" excludes ") + " 与 " + *other + " 不能同时给出";
    } else if (dynamic_cast<const CLI::RequiresError *>(&error)) {
        if (const auto other = after(" requires "))
            return before(" requires ") + " 需要同时给出 " + *other;
    }
    return "命令行有误：" + message;
}

void useChineseHelp(CLI::App &app)
{
    auto formatter = std::make_shared<ChineseFormatter>();
    formatter->label("Positionals", "参数");
    app.formatter(formatter);
    app.option_defaults()->group("选项");
    app.set_help_flag("-h,--help", "显示帮助并退出");
    app.footer(std::string(NamesAndNumbers) + "\nkarvelin-cli 命令 --help 说明一个命令的用法。");
}

CLI::App *addCommandPart(CLI::App &command, const char *name, const char *description)
{
    CLI::App *part = command.add_subcommand(name, description);
    part->fallthrough();
    part->get_help_ptr()->group("选项");
    return part;
}

void useChineseCommandHelp(CLI::App &command)
{
    command.get_help_ptr()->group("选项");
    command.footer(std::string(NamesAndNumbers)
        + "\n--data、--seed、--json 和 --roster 对每个命令都可以给出，见 karvelin-cli --help。");
}

} // namespace cli
