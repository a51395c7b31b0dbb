#include "cli/chinesecli.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace cli {

// CLI11 speaks English; the tool speaks Chinese. Its messages have a handful of shapes,
// each put into Chinese here with the names and values it carries.
std::string chineseParseError(const CLI::ParseError &error)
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
        if (message.find("subcommand") != std::string::npos)
            return "缺少命令；可用的命令见 --help";
        if (message.ends_with(" is required"))
            return "缺少必需的参数 " + before(" is required");
    } else if (dynamic_cast<const CLI::ConversionError *>(&error)) {
        if (const auto what = after("Could not convert: ")) {
            const auto equals = what->find(" = ");
            if (equals != std::string::npos)
                return what->substr(0, equals) + " 须为整数，而不是“" + what->substr(equals + 3)
                    + "”";
        }
    } else if (dynamic_cast<const CLI::ValidationError *>(&error)) {
        const auto value = after(": Value ");
        if (value && value->find(" not in range ") != std::string::npos) {
            const auto range = value->find(" not in range ");
            std::string bounds = value->substr(range + 14);
            const auto to = bounds.find(" to ");
            if (to != std::string::npos)
                bounds.replace(to, 4, " 到 ");
            return before(": Value ") + " 须在 " + bounds + " 之间，而不是 "
                + value->substr(0, range);
        }
    } else if (dynamic_cast<const CLI::ArgumentMismatch *>(&error)) {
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
    auto formatter = std::make_shared<CLI::Formatter>();
    for (auto [label, chinese] : {std::pair {"Usage", "用法"}, std::pair {"OPTIONS", "选项"},
             std::pair {"SUBCOMMAND", "命令"}, std::pair {"SUBCOMMANDS", "命令"},
             std::pair {"Positionals", "参数"}, std::pair {"REQUIRED", "必需"},
             std::pair {"TEXT", "文本"}, std::pair {"INT", "整数"}, std::pair {"UINT", "整数"},
             std::pair {"Excludes", "不能与之同用"}, std::pair {"Needs", "需要"}})
        formatter->label(label, chinese);
    app.formatter(formatter);
    app.option_defaults()->group("选项");
    app.set_help_flag("-h,--help", "显示帮助并退出");
    app.footer("宠物名可以是“data”中的任何键；数值以英文逗号分隔。");
}

} // namespace cli
