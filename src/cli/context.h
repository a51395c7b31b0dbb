#pragma once

#include "fusion/rule.h"
#include "petdata/petdata.h"
#include "store/rosterfile.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

namespace CLI {
class App;
} // namespace CLI

namespace cli {

constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1;
constexpr int ExitBadInput = 2;

// A mistake in the command line found after parsing: exit 2, the message on stderr.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The system's own failure message, as the window shows it, and why it came where the
// core can tell: exit 1.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const std::string &message, std::string reason = {})
        : std::runtime_error(message)
        , m_reason(std::move(reason))
    {
    }
    const std::string &reason() const { return m_reason; }

private:
    std::string m_reason;
};

// What every command shares: the options before the command (--data, --seed, --json),
// the data file they name and the streams answers go to.
class Context
{
public:
    Context(std::ostream &out, std::ostream &err)
        : m_out(out)
        , m_err(err)
    {
    }

    // Adds --data, --seed and --json to the whole tool's command line.
    void defineOptions(CLI::App &app);

    std::ostream &out() const { return m_out; }
    std::ostream &err() const { return m_err; }
    bool printsJson() const { return m_json; }

    // One snapshot of the data file per run, so every read sees the same file. Throws
    // Failure when the file does not exist.
    std::shared_ptr<const petdata::PetData> data();
    // The --data path, or the data file beside the program.
    std::filesystem::path dataPath() const;
    // The --roster file, or the one the window uses (fusion::DefaultRosterPath()). Throws
    // Failure when there is no --roster and no folder for the player's files.
    std::filesystem::path rosterPath() const;
    // The --journal file, or journal.json beside the roster file. Throws Failure as
    // rosterPath.
    std::filesystem::path journalPath() const;
    // Seeded by --seed, else by the clock.
    fusion::Random random() const;

    // Throws Failure for a name the data file does not know; an empty name stays "not
    // picked", as in the window.
    void requireKnownPet(const std::string &name);
    static Failure unknownPet(const std::string &name);

    // The document with --json, else what forPeople prints.
    void emit(const nlohmann::json &document, const std::function<void()> &forPeople);
    // An error as a JSON document on stdout with --json: document with "error" and, when
    // there is one, "reason" added. Else the message and its reason on stderr.
    void reportError(const std::string &message, const std::string &reason = {},
        nlohmann::json document = nullptr);

private:
    std::ostream &m_out;
    std::ostream &m_err;
    std::string m_dataPathOption;
    std::string m_rosterPathOption;
    std::string m_journalPathOption;
    std::optional<std::uint32_t> m_seed;
    bool m_json = false;
    std::shared_ptr<const petdata::PetData> m_data;
};

// The document as the tool prints it: two blanks of indent, bytes that are not UTF-8
// replaced rather than thrown on.
std::string jsonText(const nlohmann::json &document);

} // namespace cli
