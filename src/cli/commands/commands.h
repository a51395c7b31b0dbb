#pragma once

#include "cli/command.h"

#include <memory>

// Each command of karvelin-cli, made fresh for one run; runCli lists them.
namespace cli::commands {

// listing.cpp
std::unique_ptr<Command> series();
std::unique_ptr<Command> fusedSeries();
std::unique_ptr<Command> pets();
std::unique_ptr<Command> record();
std::unique_ptr<Command> search();

// fusion.cpp
std::unique_ptr<Command> fuse();
std::unique_ptr<Command> odds();
std::unique_ptr<Command> findMain();
std::unique_ptr<Command> findSub();
std::unique_ptr<Command> candidates();
std::unique_ptr<Command> pairs();

// egg.cpp
std::unique_ptr<Command> egg();

// hatching.cpp
std::unique_ptr<Command> hatch();
std::unique_ptr<Command> plan();

// check.cpp
std::unique_ptr<Command> check();

// explain.cpp
std::unique_ptr<Command> explain();

// roster.cpp
std::unique_ptr<Command> roster();
std::unique_ptr<Command> recipe();
std::unique_ptr<Command> reachable();

// observation.cpp
std::unique_ptr<Command> observe();
std::unique_ptr<Command> verify();
std::unique_ptr<Command> journal();

// data.cpp
std::unique_ptr<Command> data();

// share.cpp
std::unique_ptr<Command> share();

} // namespace cli::commands
