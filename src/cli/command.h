#pragma once

#include <memory>
#include <string>
#include <utility>

namespace CLI {
class App;
} // namespace CLI

namespace cli {

class Context;

// One command of karvelin-cli. Its arguments and options fill its own members while the
// command line is parsed; run() then answers from them.
class Command
{
public:
    Command(std::string name, std::string description)
        : m_name(std::move(name))
        , m_description(std::move(description))
    {
    }
    virtual ~Command() = default;

    const std::string &name() const { return m_name; }
    const std::string &description() const { return m_description; }

    // Adds the command's arguments and options to its part of the command line.
    virtual void defineOptions(CLI::App &) { }
    // Answers on context's streams and returns the exit status. Throws UsageError,
    // Failure or petdata's errors, which the caller reports with their exit status.
    virtual int run(Context &context) = 0;

private:
    std::string m_name;
    std::string m_description;
};

using CommandFactory = std::unique_ptr<Command> (*)();

} // namespace cli
