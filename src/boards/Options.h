#pragma once

// The command line of starwake-boards.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw::boards {

enum class Command { Api, Worker, Migrate, Help };

struct Options {
  Command command = Command::Help;
  std::string database;  // a libpq connection string or URI
  // The game binaries that verify, one per build whose runs may rank (`--verifier` again for
  // each); a run goes to the one whose digests name it.
  std::vector<std::string> verifiers;
  // api
  std::string host = "127.0.0.1";
  int port = 0;
  std::string secretFile;
  double challengeTtl = 7200;  // seconds
  double waitFactor = 1;
  std::size_t maxBody = 1u << 20;
  int top = 10;
  // worker
  double lease = 60;    // seconds
  double timeout = 30;  // seconds, wall clock
  int cpu = 30;         // seconds
  int memory = 1024;    // MiB, 0 for no limit
  int poll = 200;       // ms
  bool once = false;
};

// Nothing, with `error` one line, for a command line that is not one (the program exits 2).
// Where the database's URL may come from instead of --database: the environment is the owner's
// alone, the command line anyone's.
inline constexpr const char* kDatabaseVariable = "STARWAKE_BOARDS_DATABASE";
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
// Whether a libpq connection string or URI carries a password.
bool HoldsPassword(std::string_view url);
const std::string& HelpText();

}  // namespace sw::boards
