#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace cli {

// Runs karvelin-cli with args (the arguments after the program's name), printing
// results on out and usage errors on err. Returns the exit status: 0 success, 1 the
// system's own failure message, 2 a conversion or usage error.
int runCli(std::vector<std::string> args, std::ostream &out, std::ostream &err);

} // namespace cli
