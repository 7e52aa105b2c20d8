/*
 * Plays the chosen levels and seeds through the runner and writes the resulting table. Arguments,
 * game and output folder are checked first, since the games can take long. The jobs then run in a
 * scratch folder that is removed before the table is formatted and written. The exit code tells a
 * usage or setup error from runs that gave no report.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "balance/Balance.h"
#include "balance/Options.h"
#include "balance/Runner.h"

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& message, int code) {
  std::fprintf(stderr, "starwake-balance: %s\n", message.c_str());
  return code;
}

// The tool is built next to the game, so its own folder is the place to look.
std::string DefaultGame() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // Without a readable link the bare name is left to the PATH lookup.
  return ec ? std::string("starwake") : (self.parent_path() / "starwake").string();
}

// Written beside the target and renamed over it, so an interrupted run leaves the old table.
bool WriteFile(const fs::path& path, const std::string& text, std::string& error) {
  // The same folder means the same file system, which rename needs to replace the target in one
  // step.
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Buffered text may fail only when it is flushed, for example on a full disk, so the stream is
    // tested after this.
    out.flush();
    if (!out) {
      error = "cannot write " + temporary.string();
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) {
    error = "cannot rename " + temporary.string() + " to " + path.string() + ": " + ec.message();
    // The message is built before this call, which overwrites ec.
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace sw::balance;
  const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) return Fail(parsed.error, 2);
  const Options& o = parsed.options;
  if (o.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }

  RunnerSettings settings;
  settings.game = o.game.empty() ? DefaultGame() : o.game;
  // A bare name is looked up in PATH when it is started.
  if (settings.game.find('/') != std::string::npos && ::access(settings.game.c_str(), X_OK) != 0)
    return Fail("no game to run at " + settings.game + " (see --game)", 2);
  // Made now, so that a bad path fails before every level has been played.
  if (!o.out.empty()) {
    // Empty for a plain file name such as "table.md", which needs no folder.
    const fs::path folder = fs::path(o.out).parent_path();
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec)
      return Fail("--out " + o.out + ": cannot make " + folder.string() + ": " + ec.message(), 2);
  }
  settings.autoplay = o.autoplay;
  settings.ship = o.ship;
  // hardware_concurrency may return 0 when the count is unknown.
  settings.parallel =
      o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // The counter redraws its line with a carriage return, which would clutter a log file.
  settings.progress = ::isatty(STDERR_FILENO) == 1;

  std::string scratch = (fs::temp_directory_path() / "starwake-balance-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so scratch holds the real folder name afterwards.
  if (!::mkdtemp(scratch.data())) return Fail("cannot make a folder like " + scratch, 1);
  settings.scratch = scratch;

  // Level by level, seeds ascending: levels 1-2 with 3 seeds from 1 give (1,1), (1,2), (1,3),
  // (2,1), (2,2), (2,3).
  std::vector<Job> jobs;
  for (int level = o.firstLevel; level <= o.lastLevel; ++level)
    for (int n = 0; n < o.seeds; ++n)
      jobs.push_back({level, o.firstSeed + static_cast<std::uint64_t>(n)});
  const std::vector<RunResult> runs = RunAll(settings, jobs);
  std::error_code ignored;
  fs::remove_all(settings.scratch, ignored);

  const std::string table = FormatMarkdown({o.autoplay, o.firstSeed, o.seeds, o.ship}, runs);
  std::size_t failed = 0;
  for (const RunResult& run : runs) failed += !run.report;
  if (o.out.empty()) {
    std::fputs(table.c_str(), stdout);
  } else {
    std::string error;
    if (!WriteFile(o.out, table, error)) return Fail(error, 1);
    std::fprintf(stderr, "starwake-balance: %zu runs, %zu without a report, table in %s\n",
                 runs.size(), failed, o.out.c_str());
  }
  // Missing reports change the exit code but do not hold back the table.
  return failed == 0 ? 0 : 1;
}
