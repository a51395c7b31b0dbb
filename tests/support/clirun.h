#pragma once

#include "cli/cli.h"

#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// What one run of karvelin-cli printed, and its exit status.
struct CliRun
{
    int status = 0;
    std::string out;
    std::string err;
};

inline CliRun runCli(const std::vector<std::string> &args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::runCli(args, out, err);
    return {status, out.str(), err.str()};
}

} // namespace testsupport
