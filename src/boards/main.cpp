// starwake-boards: the boards' HTTP API, its verifying worker and the schema's migrations.

#include <signal.h>

#include <atomic>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "boards/Api.h"
#include "boards/Database.h"
#include "boards/Log.h"
#include "boards/Options.h"
#include "boards/Schema.h"
#include "boards/Worker.h"

#if defined(__SANITIZE_ADDRESS__)
#define STARWAKE_BOARDS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STARWAKE_BOARDS_ASAN 1
#endif
#endif

#ifdef STARWAKE_BOARDS_ASAN
// libpq keeps the error result of a statement sent on a connection its server has just closed,
// past PQfinish (Debian 12's libpq 15 under libpqxx 6.4): a few kilobytes once per connection
// lost mid-statement, none of it this program's to free. Connections found ended while idle are
// never sent one (Database.h, Look).
extern "C" const char* __lsan_default_suppressions() { return "leak:libpq.so\n"; }
#endif

namespace {

std::atomic<bool> stopWorker{false};

void StopWorker(int) { stopWorker = true; }

int Migrate(const sw::boards::Options& options) {
  try {
    pqxx::connection c(options.database);
    const int applied = sw::boards::Migrate(c);
    sw::boards::Log(applied == 0 ? "the database is up to date"
                                 : "applied " + std::to_string(applied) + " migrations");
    return 0;
  } catch (const pqxx::broken_connection&) {
    sw::boards::Log("cannot reach the database");
  } catch (const std::exception& e) {
    sw::boards::Log(std::string("cannot apply the migrations: ") + e.what());
  }
  return 1;
}

void CatchStops() {
  struct sigaction on{};
  on.sa_handler = StopWorker;
  sigemptyset(&on.sa_mask);
  sigaction(SIGTERM, &on, nullptr);
  sigaction(SIGINT, &on, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
  // A worker stopped as soon as it starts still stops cleanly.
  if (argc > 1 && std::string_view(argv[1]) == "worker") CatchStops();
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = sw::boards::ParseOptions(args, error);
  if (!options) {
    std::cerr << "starwake-boards: " << error << "\n";
    return 2;
  }
  switch (options->command) {
    case sw::boards::Command::Help:
      std::cout << sw::boards::HelpText();
      return 0;
    case sw::boards::Command::Api:
      return sw::boards::RunApi(*options);
    case sw::boards::Command::Worker:
      return sw::boards::RunWorker(*options, stopWorker);
    case sw::boards::Command::Migrate:
      return Migrate(*options);
  }
  return 2;
}
