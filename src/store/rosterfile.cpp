#include "store/rosterfile.h"

#include "formats/rosterjson.h"
#include "petdata/paths.h"
#include "store/playerfilesupport.h"
#include "store/playerfolder.h"

#include <optional>

namespace fusion {

namespace {

constexpr std::string_view ShownName = "我的宠物文件";

} // namespace

std::string readRosterImport(const std::filesystem::path &path)
{
    std::optional<std::string> bytes
        = asRosterError([&] { return readBounded(path, RosterTextLimit, "文件"); });
    if (!bytes)
        throw RosterError("导入失败，没有导入任何宠物：文件太大（超过"
            + std::to_string(RosterTextLimit) + "字节）");
    return std::move(*bytes);
}

std::filesystem::path DefaultRosterPath()
{
    const std::filesystem::path dir = playerFolder();
    return dir.empty() ? dir : dir / std::string(RosterFileName);
}

// What the file held, before anything is done about it.
struct RosterFile::Reading
{
    PlayerFile::Contents contents;
    RosterRead read;
    std::string unreadable; // why it is no roster at all; empty when it is one
    bool sound() const { return unreadable.empty() && read.leftOut.empty(); }
};

RosterFile::RosterFile(std::filesystem::path path)
    : m_file(std::move(path), std::string(ShownName), RosterTextLimit)
{
}

std::filesystem::path RosterFile::backupPath() const
{
    return m_file.backupPath();
}

void RosterFile::setSaveHook(std::function<void(RosterSaveStage)> hook)
{
    m_file.setStageHook([hook = std::move(hook)](PlayerFileStage stage) {
        if (hook)
            hook(static_cast<RosterSaveStage>(stage));
    });
}

RosterFile::Reading RosterFile::readLocked() const
{
    Reading reading;
    reading.contents = m_file.read();
    if (!reading.contents.exists)
        return reading;
    if (reading.contents.tooLarge) {
        reading.unreadable = "我的宠物文件太大（超过" + std::to_string(RosterTextLimit)
            + "字节），不是我的宠物的格式。";
        return reading;
    }
    try {
        reading.read = readRosterJson(reading.contents.bytes);
    } catch (const RosterNewerFormatError &) {
        throw;
    } catch (const RosterError &error) {
        reading.unreadable = error.what();
    }
    return reading;
}

RosterLoad RosterFile::settle(Reading reading, bool mayChange) const
{
    RosterLoad result;
    if (!reading.unreadable.empty()) {
        // Never overwrite what could not be read: keep it under a name of its own.
        if (!mayChange)
            throw RosterError(reading.unreadable + "\n这里不能写入，没有改动它。");
        const std::filesystem::path aside = m_file.setAside();
        result.notice = reading.unreadable + "\n原文件已另存为“" + petdata::utf8FromPath(aside)
            + "”，我的宠物从空白开始。";
        return result;
    }
    result.roster = std::move(reading.read.roster);
    if (reading.read.leftOut.empty())
        return result;
    result.notice = "我的宠物文件中有读不出的部分，没有读入：\n" + reading.read.leftOut;
    if (!mayChange) {
        result.notice += "\n这里不能写入，文件没有改动。";
        return result;
    }
    // The sound part becomes the file, so the next read is whole; the original bytes stay
    // aside and in the backup.
    const std::filesystem::path aside = m_file.keepAside(reading.contents.bytes);
    m_file.write(RosterToJson(result.roster), reading.contents.bytes);
    result.notice += "\n原文件已另存为“" + petdata::utf8FromPath(aside) + "”。";
    return result;
}

RosterLoad RosterFile::load() const
{
    return asRosterError([&] {
        {
            const PlayerFile::Lock shared = m_file.lock(false);
            Reading reading = readLocked();
            if (reading.sound() || !shared.mayChange())
                return settle(std::move(reading), false);
        }
        // Setting the file aside changes it: that takes the writers' lock, and a fresh look.
        const PlayerFile::Lock exclusive = m_file.lock(true);
        return settle(readLocked(), true);
    });
}

RosterLoad RosterFile::update(const std::function<void(Roster &)> &change)
{
    return asRosterError([&] {
        const PlayerFile::Lock lock = m_file.lock(true);
        RosterLoad loaded = settle(readLocked(), true);
        // What the backup gets: the file as it is now, after any setting aside.
        const PlayerFile::Contents now = m_file.read();
        change(loaded.roster);
        const std::string text = RosterToJson(loaded.roster);
        // Never write what the reader would refuse: read it back as the next load will.
        std::string problem;
        if (text.size() > RosterTextLimit) {
            problem = "将有" + std::to_string(text.size()) + "字节，最多"
                + std::to_string(RosterTextLimit);
        } else {
            problem = readBackProblem(text, loaded.roster, RosterFromJson);
        }
        if (!problem.empty())
            throw RosterError("这次改动没有保存，因为保存后的我的宠物文件将无法读取：\n" + problem);
        m_file.write(text,
            now.exists && !now.tooLarge ? std::optional<std::string>(now.bytes) : std::nullopt);
        return loaded;
    });
}

} // namespace fusion
