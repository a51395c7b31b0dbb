#pragma once

#include <string>

namespace CLI {
class App;
class ParseError;
} // namespace CLI

namespace cli {

// CLI11's message for error put into Chinese, with the names and values it carries; a
// shape it does not know comes back behind "命令行有误：".
std::string chineseParseError(const CLI::ParseError &error);

// Gives app Chinese help: section labels, the help flag and the footer. Call it before
// adding options, so that they join the Chinese option group.
void useChineseHelp(CLI::App &app);

} // namespace cli
