#pragma once

#include <string>

namespace CLI {
class App;
class ParseError;
} // namespace CLI

namespace cli {

// CLI11's message for error put into Chinese, with the names and values it carries; app
// is the tool's command line as far as it was parsed, so that a missing or unknown
// command can be answered with the commands there are. A shape it does not know comes
// back behind "命令行有误：".
std::string chineseParseError(const CLI::ParseError &error, const CLI::App &app);

// Gives app Chinese help: headings, the usage line, each option's value and whether it
// is required, columns aligned for Chinese text, the help flag and the footer. Call it
// before adding options, so that they join the Chinese option group.
void useChineseHelp(CLI::App &app);
// The same for one command of app, made after useChineseHelp: its help flag among its
// options, and a footer that points to the options every command takes.
void useChineseCommandHelp(CLI::App &command);
// A part of a command ("roster add", "journal list"): it takes the command's options after
// its name too, and its help flag stands among its options.
CLI::App *addCommandPart(CLI::App &command, const char *name, const char *description);

} // namespace cli
