#pragma once

#include <filesystem>

namespace fusion {

// The folder where the program keeps the player's own files (the roster, settings):
// on Windows %APPDATA%\karvelin; elsewhere $XDG_CONFIG_HOME/karvelin, or
// ~/.config/karvelin when that is unset or not absolute. Empty when neither the
// variable nor a home folder is known. Creates nothing.
std::filesystem::path playerFolder();

} // namespace fusion
