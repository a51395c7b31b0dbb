#pragma once

#include "fusion/rule.h"
#include "petdata/petdata.h"
#include "search/petnames.h"
#include "search/petsearch.h"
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
// core can tell: exit 1. With --json, document's keys go beside "error" and "reason".
class Failure : public std::runtime_error
{
public:
    explicit Failure(
        const std::string &message, std::string reason = {}, nlohmann::json document = nullptr)
        : std::runtime_error(message)
        , m_reason(std::move(reason))
        , m_document(std::move(document))
    {
    }
    const std::string &reason() const { return m_reason; }
    const nlohmann::json &document() const { return m_document; }

private:
    std::string m_reason;
    nlohmann::json m_document;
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

    // The pet a name typed on the command line means, as the windows resolve it: the name
    // itself when the data file has a pet of that name, of whatever kind (so an exact name
    // acts as it always has); else the pet of kind ResolvePetName finds. A find the search
    // guessed ("ymf" for 岳鸣凤) is said on stderr at once and, with --json, listed under
    // "resolved" in the answer. An empty name stays empty ("not picked", as in the
    // window). Throws Failure with UnknownPetText, the pets it could mean as its reason
    // and, with --json, under "choices", when the name finds several pets or none.
    std::string resolvePet(const std::string &typed, fusion::PetKind kind);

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
    std::unique_ptr<const fusion::PetSearch> m_search; // built for the first guess
    nlohmann::json m_resolved = nlohmann::json::array(); // what resolvePet guessed
};

// The document as the tool prints it: two blanks of indent, bytes that are not UTF-8
// replaced rather than thrown on.
std::string jsonText(const nlohmann::json &document);

} // namespace cli
