// A data file through the commands of karvelin-cli, in and out of JSON, with the names
// the file itself holds.
//
// Under the sanitizers one run of all of them takes about 150 ms, most of it the medicine
// planner with no stock to stop it, and each run of the tool parses the file and builds
// its options again: at six inputs a second the fuzzer found nothing. So each input
// runs one of them, picked by a hash of its bytes (a finding replays as found, and a
// mutation moves an input on to other commands), and the planner plans at most a
// handful of medicines. The replay program (KARVELIN_FUZZ_REPLAY) runs them all.
#include "cli/cli.h"
#include "petdata/error.h"
#include "petdata/petdata.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

const std::string Seed = "7";
const std::string EggStats = "20,15,12,9";
const std::string Plan = "1,0,0,0,0,0,2,0,0,0,0,0,0,0,3,0,0,0,0,1";
// The planner's work grows fast with the most medicines it may use (40 by default); a
// small cap runs the same command and its checks, only over fewer plans.
const std::string PlanCap = "6";

#ifdef KARVELIN_FUZZ_REPLAY
constexpr std::size_t CommandsPerInput = std::numeric_limits<std::size_t>::max();
#else
constexpr std::size_t CommandsPerInput = 1;
#endif

// FNV-1a: any change to the input picks other commands.
std::size_t hashOf(const std::uint8_t *bytes, std::size_t size)
{
    std::uint64_t hash = 14695981039346656037u;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211u;
    return static_cast<std::size_t>(hash);
}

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
        {"plan", "--egg", EggStats, "--goal", "攻", "--max", PlanCap},
        {"plan", "--egg", EggStats, "--reach", "30,30,30,30", "--have", Plan, "--max", PlanCap},
        // Without --save an observation is checked and explained, and nothing is written.
        {"observe", "--main", names.main, "--sub1", names.sub, "--got", names.fused},
        {"observe", "--main", names.main + ":" + EggStats, "--sub1", names.sub, "--sub2",
            names.main, "--got", names.main, "--egg", EggStats, "--plan", Plan, "--hatched",
            EggStats},
        {"data", "id"},
        {"data", "diff", path, path},
    };
    // Each command in text, then in JSON.
    const std::size_t variants = 2 * commands.size();
    const std::size_t first = hashOf(bytes, size) % variants;
    for (std::size_t i = 0; i < std::min(CommandsPerInput, variants); ++i) {
        const std::size_t variant = (first + i) % variants;
        const auto &command = commands[variant / 2];
        std::vector<std::string> args = {"--data", path, "--seed", Seed};
        if (variant % 2 == 1)
            args.push_back("--json");
        args.insert(args.end(), command.begin(), command.end());
        run(args);
    }
    return 0;
}
