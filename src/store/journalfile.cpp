/*
 * Loads and saves the journal by joining PlayerFile's bytes to the journal's JSON reader and
 * writer. Both load and update go through readLocked, which sorts what is on disk into a journal
 * or a reason why it is none, and settle, which turns that into a result, renames the file aside
 * or refuses. Whoever calls these two holds the lock already, an exclusive one when mayChange is
 * true, since settle acts on what readLocked saw.
 */
#include "store/journalfile.h"

#include "formats/journal.h"
#include "formats/rosterjson.h"
#include "petdata/paths.h"
#include "store/playerfilesupport.h"
#include "store/playerfolder.h"

#include <optional>

namespace fusion {

namespace {

constexpr std::string_view ShownName = "实测记录文件";

} // namespace

std::filesystem::path DefaultJournalPath()
{
    const std::filesystem::path dir = playerFolder();
    return dir.empty() ? dir : dir / std::string(JournalFileName);
}

std::string readJournalImport(const std::filesystem::path &path)
{
    std::optional<std::string> bytes
        = asRosterError([&] { return readBounded(path, JournalTextLimit, "文件"); });
    if (!bytes)
        throw RosterError("导入失败，没有导入任何实测：文件太大（超过"
            + std::to_string(JournalTextLimit) + "字节）");
    return std::move(*bytes);
}

// A missing file gives an empty journal and an empty unreadable, so settle treats it like a good
// journal with nothing in it.
struct JournalFile::Reading
{
    PlayerFile::Contents contents;
    Journal journal;
    std::string unreadable; // why it is no journal; empty when it is one
};

JournalFile::JournalFile(std::filesystem::path path)
    : m_file(std::move(path), std::string(ShownName), JournalTextLimit)
{
}

JournalFile::Reading JournalFile::readLocked() const
{
    Reading reading;
    reading.contents = m_file.read();
    if (!reading.contents.exists)
        return reading;
    if (reading.contents.tooLarge) {
        reading.unreadable
            = "实测记录文件太大（超过" + std::to_string(JournalTextLimit) + "字节）。";
        return reading;
    }
    try {
        reading.journal = JournalFromJson(reading.contents.bytes);
    } catch (const RosterNewerFormatError &) {
        // Passed on instead of noted in unreadable, so settle never renames aside a file that a
        // newer version can still read.
        throw;
    } catch (const RosterError &error) {
        reading.unreadable = error.what();
    }
    return reading;
}

JournalLoad JournalFile::settle(Reading reading, bool mayChange) const
{
    JournalLoad result;
    if (reading.unreadable.empty()) {
        result.journal = std::move(reading.journal);
        return result;
    }
    // Never overwrite what could not be read: keep it under a name of its own.
    if (!mayChange)
        throw RosterError(reading.unreadable + "\n这里不能写入，没有改动它。");
    const std::filesystem::path aside = m_file.setAside();
    result.notice = reading.unreadable + "\n原文件已另存为“" + petdata::utf8FromPath(aside)
        + "”，实测记录从空白开始。";
    return result;
}

JournalLoad JournalFile::load() const
{
    return asRosterError([&] {
        {
            const PlayerFile::Lock shared = m_file.lock(false);
            Reading reading = readLocked();
            if (reading.unreadable.empty() || !shared.mayChange())
                return settle(std::move(reading), false);
        }
        // The shared lock has ended with its block; still held, it would keep this one waiting
        // until the deadline. The file is read again because another program may have changed it
        // between the two locks.
        const PlayerFile::Lock exclusive = m_file.lock(true);
        return settle(readLocked(), true);
    });
}

JournalLoad JournalFile::update(const std::function<void(Journal &)> &change)
{
    return asRosterError([&] {
        const PlayerFile::Lock lock = m_file.lock(true);
        JournalLoad loaded = settle(readLocked(), true);
        // Read again because settle may just have renamed the file aside: exists is then false,
        // and write gets no previous version to back up.
        const PlayerFile::Contents now = m_file.read();
        change(loaded.journal);
        const std::string text = JournalToJson(loaded.journal);
        // Never write what the reader would refuse: read it back as the next load will.
        const std::string problem = readBackProblem(text, loaded.journal, JournalFromJson);
        if (!problem.empty())
            throw RosterError("这次改动没有保存，因为保存后的实测记录文件将无法读取：\n" + problem);
        m_file.write(text,
            now.exists && !now.tooLarge ? std::optional<std::string>(now.bytes) : std::nullopt);
        return loaded;
    });
}

} // namespace fusion
