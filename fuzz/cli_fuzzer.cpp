// A data file through every command of karvelin-cli, in and out of JSON, with the names
// the file itself holds.
#include "cli/cli.h"
#include "petdata/error.h"
#include "petdata/petdata.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

const std::string Seed = "7";
const std::string EggStats = "20,15,12,9";
const std::string Plan = "1,0,0,0,0,0,2,0,0,0,0,0,0,0,3,0,0,0,0,1";

// One folder per process, removed at exit; the input is written into it once per run.
class ScratchFile
{
public:
    ScratchFile()
        : m_folder(std::filesystem::temp_directory_path()
            / ("karvelin-fuzz-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_folder);
    }
    ~ScratchFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::string write(const std::uint8_t *bytes, std::size_t size) const
    {
        const auto path = m_folder / petdata::DataFileName;
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(bytes), static_cast<std::streamsize>(size));
        file.close();
        if (!file)
            std::abort();
        return path.string();
    }

private:
    std::filesystem::path m_folder;
};

struct Names
{
    std::string main = "岚尾狐";
    std::string sub = "赤甲龟";
    std::string fused = "%";
};

// The first two pets of the first series with pets and the first fused pet, as a player
// would pick them from the lists; fixed names where the file has none.
Names namesFrom(const petdata::PetData &data)
{
    Names names;
    std::vector<std::string> pets;
    try {
        const std::size_t seriesCount = data.ListSeries().size();
        for (std::int32_t series = 0; series < static_cast<std::int32_t>(seriesCount) && series < 4;
             ++series) {
            data.ListPetsOfSeries(series, pets);
            if (!pets.empty())
                break;
        }
    } catch (const petdata::ConversionError &) {
    }
    if (!pets.empty())
        names.main = pets[0];
    if (pets.size() > 1)
        names.sub = pets[1];
    const auto codes = data.ini().keys(petdata::FusionSection);
    if (!codes.empty())
        names.fused = data.ini().readString(petdata::FusionSection, codes[0], "");
    return names;
}

void run(const std::vector<std::string> &args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::runCli(args, out, err);
    if (status < 0 || status > 2)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    static const ScratchFile scratch;
    const std::string path = scratch.write(bytes, size);
    const auto data
        = petdata::PetData::fromBytes(std::string(reinterpret_cast<const char *>(bytes), size));
    const Names names = namesFrom(*data);

    const std::vector<std::vector<std::string>> commands = {
        {"series"},
        {"fused-series"},
        {"pets", "0"},
        {"pets", "30"},
        {"record", names.main},
        {"record", names.fused},
        {"fuse", names.main, names.sub},
        {"fuse", names.sub, names.main},
        {"fuse", names.main, "%"},
        {"odds", names.main, names.sub},
        {"find-main", names.sub, names.fused},
        {"find-sub", names.main, names.fused},
        {"find-main", names.main, "岚尾狐"},
        {"egg", "--main", EggStats, "--sub1", EggStats, "--sub2-low"},
        {"hatch", "--egg", EggStats, "--plan", Plan},
        {"check"},
        {"search", names.main},
        {"search", "l"},
        {"candidates", "--main", names.sub, names.fused},
        {"candidates", "--sub", names.main, names.fused},
        {"pairs", names.fused, "--limit", "20"},
        {"egg", "--main", names.main, "--sub1", names.sub},
        {"hatch", "--egg", EggStats, "--plan", Plan, "--explain"},
        {"plan", "--egg", EggStats, "--goal", "攻"},
        {"plan", "--egg", EggStats, "--reach", "30,30,30,30", "--have", Plan, "--max", "12"},
    };
    for (bool json : {false, true}) {
        for (const auto &command : commands) {
            std::vector<std::string> args = {"--data", path, "--seed", Seed};
            if (json)
                args.push_back("--json");
            args.insert(args.end(), command.begin(), command.end());
            run(args);
        }
    }
    return 0;
}
