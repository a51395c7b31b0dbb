#include "cli/cli.h"

#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

int main(int argc, char *argv[])
{
#ifdef _WIN32
    // The output is UTF-8 with "\n" line ends, byte for byte what the Linux build
    // prints, so scripts read the same text on both; text mode would add "\r". The
    // console is told it is UTF-8 so that the Chinese reads right there too. argv is
    // UTF-8 through the manifest's active code page.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
#endif
    return cli::runCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
