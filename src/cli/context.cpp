/*
 * Holds what the commands of one run share and turns it into data, paths and printed answers.
 * Option parsing fills the fields first; the lookups then read them, and the data snapshot and the
 * search index are made on first use and kept. resolvePet also records the names it guessed, and
 * emit and reportError attach that record to the JSON they print, so names have to be resolved
 * before the answer goes out.
 */
#include "cli/context.h"

#include "fusion/roster.h"
#include "store/journalfile.h"
#include "store/rosterfile.h"
#include "words/search.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <limits>

namespace cli {

using nlohmann::json;

void Context::defineOptions(CLI::App &app)
{
    // The parser keeps references to these fields and writes them while it parses, so this Context
    // must outlive that parse.
    app.add_option(
           "--data", m_dataPathOption, "用哪个数据文件；默认是程序所在文件夹里的 karvelin.dat")
        ->type_name("文件");
    app.add_option("--seed", m_seed,
           "抽元素的随机数从哪里开始（0到4294967295），同一个数抽出同样的结果；默认取自时钟")
        ->check(
            CLI::Range(std::uint64_t {0}, std::uint64_t {std::numeric_limits<std::uint32_t>::max()})
                .description(""))
        ->type_name("整数");
    app.add_flag("--json", m_json, "答案写成一个 JSON 文档，给程序读");
    app.add_option("--roster", m_rosterPathOption,
           "我的宠物文件；默认与窗口共用（Linux：~/.config/karvelin/roster.json，Windows："
           "%APPDATA%\\karvelin\\roster.json）")
        ->type_name("文件");
    app.add_option(
           "--journal", m_journalPathOption, "实测记录文件；默认在我的宠物文件旁边（journal.json）")
        ->type_name("文件");
}

std::shared_ptr<const petdata::PetData> Context::data()
{
    if (m_data)
        return m_data;
    const petdata::PetDataFile file(dataPath());
    if (!file.exists()) {
        // The bundled file missing means a broken installation; a file the user
        // named is more likely a typing slip, so say which path was tried.
        if (m_dataPathOption.empty())
            throw Failure(std::string(petdata::MissingDataFileMessage));
        throw Failure("数据文件不存在：" + m_dataPathOption);
    }
    m_data = file.current();
    return m_data;
}

std::filesystem::path Context::dataPath() const
{
    return m_dataPathOption.empty() ? petdata::executableDir() / petdata::DataFileName
                                    : petdata::pathFromUtf8(m_dataPathOption);
}

std::filesystem::path Context::rosterPath() const
{
    if (!m_rosterPathOption.empty())
        return petdata::pathFromUtf8(m_rosterPathOption);
    std::filesystem::path path = fusion::DefaultRosterPath();
    if (path.empty())
        throw Failure("找不到存放我的宠物的文件夹，请用 --roster 指定文件");
    return path;
}

std::filesystem::path Context::journalPath() const
{
    if (!m_journalPathOption.empty())
        return petdata::pathFromUtf8(m_journalPathOption);
    // --roster moves the journal too: with /tmp/a/roster.json it lies in /tmp/a. Asking rosterPath
    // only here lets --journal work where there is no default roster folder.
    return rosterPath().parent_path() / std::string(fusion::JournalFileName);
}

fusion::Random Context::random() const
{
    // With a seed each call starts the same sequence over, so two calls in one command would draw
    // the same numbers.
    return m_seed ? fusion::Random(*m_seed) : fusion::Random::fromClock();
}

std::string Context::resolvePet(const std::string &typed, fusion::PetKind kind)
{
    if (typed.empty() || data()->recordOf(typed))
        return typed;
    if (!m_search)
        m_search = std::make_unique<const fusion::PetSearch>(*data());
    const fusion::NameResolution resolution = fusion::ResolvePetName(*m_search, typed, kind);
    if (!resolution.resolved()) {
        // A name that finds nothing fails as it always has.
        const json document
            = resolution.choices.empty() ? json(nullptr) : json {{"choices", resolution.choices}};
        throw Failure(fusion::UnknownPetText(typed), fusion::UnresolvedNameReason(resolution, kind),
            document);
    }
    // Only a Unique result is announced; another resolved result returns its name without a
    // message.
    if (resolution.result == fusion::NameResolution::Result::Unique) {
        const std::string text = fusion::NameResolutionText(resolution, kind);
        m_err << text << '\n';
        m_resolved.push_back({{"typed", typed}, {"name", resolution.name}, {"text", text}});
    }
    return resolution.name;
}

void Context::emit(const json &document, const std::function<void()> &forPeople)
{
    if (!m_json) {
        forPeople();
        return;
    }
    // A document that is not an object has no place for a key, so the guesses then appear on
    // stderr alone.
    if (m_resolved.empty() || !document.is_object()) {
        m_out << jsonText(document) << '\n';
        return;
    }
    json answer = document;
    answer["resolved"] = m_resolved;
    m_out << jsonText(answer) << '\n';
}

void Context::reportError(const std::string &message, const std::string &reason, json document)
{
    if (m_json) {
        // Null passes as well, because assigning a key turns a null json into an object. An array
        // would make the assignments below throw, so document must be null or an object.
        if (!m_resolved.empty() && (document.is_null() || document.is_object()))
            document["resolved"] = m_resolved;
        document["error"] = message;
        if (!reason.empty())
            document["reason"] = reason;
        m_out << jsonText(document) << '\n';
    } else {
        // Nothing is put between the two, so reason has to bring its own punctuation.
        m_err << message << reason << '\n';
    }
}

std::string jsonText(const json &document)
{
    return document.dump(2, ' ', false, json::error_handler_t::replace);
}

} // namespace cli
