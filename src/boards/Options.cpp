#include "boards/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace sw::boards {

const std::string& HelpText() {
  static const std::string text = R"(Usage: starwake-boards COMMAND [OPTIONS]

The Starwake boards: players take a challenge (a level, a ship and a seed), play it and send the
replay; a worker has the game play the replay again, and only what it verifies is ranked.

Commands:
  api       serve the HTTP API (applies the migrations first)
  worker    verify the queued runs, one at a time
  migrate   apply the database migrations and exit
  --help    this text

api:
  starwake-boards api --database URL --port N --verifier GAME [options]
  --database URL          a libpq connection string or URI, for example
                          "postgresql:///starwake?host=/path/to/socket"; without it the
                          URL in STARWAKE_BOARDS_DATABASE. A password is refused here (the
                          process list shows it): libpq's password file (PGPASSFILE) has it,
                          or the variable
  --port N                the TCP port to listen on (1 to 65535)
  --host HOST             the address to listen on (default 127.0.0.1)
  --verifier GAME         the game binary's path: its --digests say which builds may rank;
                          again for each further build whose runs may rank
  --secret-file FILE      the daily challenge's secret; created (32 random bytes, mode 0600)
                          when missing; without it a secret is drawn at start and the daily
                          challenge changes when the API restarts
  --challenge-ttl SECONDS how long a challenge may be answered (default 7200)
  --wait-factor F         refuse a run sent sooner than F x its game time after its challenge
                          was made (default 1; 0 accepts at once)
  --max-body BYTES        the largest replay accepted (default 1048576)
  --top N                 the runs a board shows (default 10, 1 to 1000)
  It logs "starwake-boards: listening on HOST:PORT" once it accepts; SIGTERM or SIGINT stop it
  (exit 0).

worker:
  starwake-boards worker --database URL --verifier GAME [options]
  --database URL          as for api
  --verifier GAME         the game binary's path, which plays the runs again (GAME --verify FILE
                          --report json, with an empty environment but PATH); again for each
                          further build: a worker takes only the runs of the builds it has
  --lease SECONDS         how long a run is the worker's before another may take it (default 60)
  --timeout SECONDS       the verifier's wall-clock limit, then it is killed (default 30)
  --cpu SECONDS           the verifier's CPU-time limit (default 30)
  --memory MIB            the verifier's address-space limit (default 1024; 0 none, which the
                          sanitizer build needs)
  --poll MS               how often to look at an empty queue (default 200)
  --once                  verify at most one run, then exit (at once when none is queued)
  It logs "starwake-boards: worker: waiting for runs" once the database first answers. A run
  is verified when the game played it as recorded to a win, as the level, ship, seed and build
  it was sent as; else it is refused with the reason ("differs: ...", "foreign: ...",
  "unreadable: ...", "stopped: ...", "lost", "unfinished", "left", "mismatch: ..."). A run whose verifier crashes or times out is queued again,
  and refused ("verifier failed", "timeout") after 3 attempts. A database that goes away is
  waited for. SIGTERM or SIGINT stop it (exit 0), killing a verifier still running and queueing
  its run again.

migrate:
  starwake-boards migrate --database URL

Routes (JSON; errors are {"error": "..."}, refused runs add "reason"):
  GET  /healthz                    {"ok":true}, 503 while the database does not answer
  POST /v1/players                 {"name"} -> 201 {"id","name","token"} (the token shown
                                   once, 32 hex); 400 a bad name (1 to 16 of A-Z a-z 0-9
                                   space - _ ., no space at either end), 409 the name is taken
  POST /v1/challenges              {"level": 1-30,"ship": 1-5} + Bearer token -> 201 {"id",
                                   "seed","level","ship","expires" (ISO 8601 UTC)}; 400, 401
  POST /v1/runs                    the replay's bytes + Bearer token + X-Challenge: ID -> 202
                                   {"id","state":"queued"}; refused with {"error","reason"}:
                                   413 too-big, 401 no-token / bad-token, 400 no-challenge
                                   (no X-Challenge), 404 no-challenge (no such challenge),
                                   400 not-a-replay, 422 unknown-digest, wrong-level,
                                   wrong-ship, wrong-seed, wrong-random (not the seed's own
                                   start), 403 not-yours, 409 challenge-used,
                                   410 challenge-expired, 425 too-soon
  GET  /v1/runs/ID                 {"id","state" (queued, verifying, verified, refused),
                                   "score","frames","life_lost","assisted","rank","reason"}
                                   (null where not known; rank on its level's board when
                                   verified, reason when refused)
  GET  /v1/boards/L?ship=S&assisted=0|1   (+ an optional Bearer token)
                                   {"level","ship" (0: every ship),"assisted","total",
                                   "top": [{"rank","name","score","frames","life_lost","ship",
                                   "replay"}],"mine": the caller's entry or null}: each
                                   player's best verified run, by score, then fewer frames,
                                   less life lost, earlier verified
  GET  /v1/replays/HASH            a verified run's replay (HASH: its SHA-256 in hex)
  GET  /v1/daily                   {"date" (UTC),"level","ship","seed"}, from the secret
  POST /v1/daily/challenge         Bearer token -> today's challenge (as /v1/challenges,
                                   with "daily": the date)
  GET  /metrics                    Prometheus text: starwake_boards_queue_depth,
                                   starwake_boards_verify_seconds (_sum, _count),
                                   starwake_boards_runs_verified_total,
                                   starwake_boards_refusals_total{reason}
  Any route answers 503 {"error":"database unavailable"} while the database does not answer.

Exit status: 0 stopped cleanly, 1 a failure at start (the database, the verifier, the port),
2 a bad command line.
)";
  return text;
}

namespace {

template <typename T>
bool Number(const std::string& text, T& into) {
  if constexpr (std::is_floating_point_v<T>) {
    std::size_t used = 0;
    try {
      into = static_cast<T>(std::stod(text, &used));
    } catch (...) {
      return false;
    }
    return used == text.size() && std::isfinite(into);
  } else {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), into);
    return ec == std::errc() && end == text.data() + text.size();
  }
}

struct Flag {
  std::vector<Command> commands;
  std::function<bool(Options&, const std::string&)> set;  // empty for a switch
  std::string range;  // what the value must be, for the error
};

template <typename T>
std::function<bool(Options&, const std::string&)> Within(T Options::*field, T min, T max) {
  return [=](Options& o, const std::string& v) {
    T n{};
    if (!Number(v, n) || n < min || n > max) return false;
    o.*field = n;
    return true;
  };
}

std::function<bool(Options&, const std::string&)> Append(
    std::vector<std::string> Options::*field) {
  return [=](Options& o, const std::string& v) {
    if (v.empty()) return false;
    (o.*field).push_back(v);
    return true;
  };
}

std::function<bool(Options&, const std::string&)> Text(std::string Options::*field) {
  return [=](Options& o, const std::string& v) {
    if (v.empty()) return false;
    o.*field = v;
    return true;
  };
}

const std::map<std::string, Flag, std::less<>>& Flags() {
  using C = Command;
  static const std::map<std::string, Flag, std::less<>> flags = {
      {"--database", {{C::Api, C::Worker, C::Migrate}, Text(&Options::database), "a URL"}},
      {"--verifier", {{C::Api, C::Worker}, Append(&Options::verifiers), "the game binary"}},
      {"--host", {{C::Api}, Text(&Options::host), "an address"}},
      {"--port", {{C::Api}, Within(&Options::port, 1, 65535), "1 to 65535"}},
      {"--secret-file", {{C::Api}, Text(&Options::secretFile), "a file"}},
      {"--challenge-ttl",
       {{C::Api}, Within(&Options::challengeTtl, 1.0, 366.0 * 86400), "1 to 31622400 seconds"}},
      {"--wait-factor", {{C::Api}, Within(&Options::waitFactor, 0.0, 100.0), "0 to 100"}},
      {"--max-body",
       {{C::Api}, Within<std::size_t>(&Options::maxBody, 16, 64u << 20), "16 to 67108864 bytes"}},
      {"--top", {{C::Api}, Within(&Options::top, 1, 1000), "1 to 1000"}},
      {"--lease", {{C::Worker}, Within(&Options::lease, 1.0, 86400.0), "1 to 86400 seconds"}},
      {"--timeout", {{C::Worker}, Within(&Options::timeout, 0.1, 86400.0), "0.1 to 86400 seconds"}},
      {"--cpu", {{C::Worker}, Within(&Options::cpu, 1, 86400), "1 to 86400 seconds"}},
      {"--memory", {{C::Worker}, Within(&Options::memory, 0, 1 << 20), "0 to 1048576 MiB"}},
      {"--poll", {{C::Worker}, Within(&Options::poll, 1, 60000), "1 to 60000 ms"}},
      {"--once", {{C::Worker}, {}, {}}},
  };
  return flags;
}

const char* NameOf(Command c) {
  switch (c) {
    case Command::Api: return "api";
    case Command::Worker: return "worker";
    case Command::Migrate: return "migrate";
    case Command::Help: break;
  }
  return "--help";
}

}  // namespace

bool HoldsPassword(std::string_view url) {
  if (url.find("password=") != std::string_view::npos) return true;
  // A URI's user information: postgresql://user:secret@host
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return false;
  const std::string_view rest = url.substr(scheme + 3);
  const auto at = rest.find('@');
  const auto slash = rest.find('/');
  if (at == std::string_view::npos || (slash != std::string_view::npos && slash < at)) return false;
  return rest.substr(0, at).find(':') != std::string_view::npos;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  if (args.empty()) {
    error = "a command is needed: api, worker or migrate (see --help)";
    return std::nullopt;
  }
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") return o;
  if (command == "api")
    o.command = Command::Api;
  else if (command == "worker")
    o.command = Command::Worker;
  else if (command == "migrate")
    o.command = Command::Migrate;
  else {
    error = "unknown command '" + command + "' (api, worker, migrate or --help)";
    return std::nullopt;
  }
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      o.command = Command::Help;
      return o;
    }
    const auto flag = Flags().find(arg);
    const bool fits = flag != Flags().end() &&
                      std::find(flag->second.commands.begin(), flag->second.commands.end(),
                                o.command) != flag->second.commands.end();
    if (!fits) {
      error = "'" + arg + "' is no option of " + NameOf(o.command) + " (see --help)";
      return std::nullopt;
    }
    if (!flag->second.set) {
      o.once = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      error = arg + " needs a value: " + flag->second.range;
      return std::nullopt;
    }
    if (!flag->second.set(o, args[++i])) {
      error = arg + " takes " + flag->second.range;
      return std::nullopt;
    }
  }
  auto need = [&](bool given, const char* what) {
    if (!given) error = std::string(NameOf(o.command)) + " needs " + what;
    return given;
  };
  if (!o.database.empty() && HoldsPassword(o.database)) {
    error = "--database holds a password, which the process list shows to every user: put it "
            "in a libpq password file (PGPASSFILE) or give the URL in " +
            std::string(kDatabaseVariable);
    return std::nullopt;
  }
  if (o.database.empty())
    if (const char* url = std::getenv(kDatabaseVariable)) o.database = url;
  if (!need(!o.database.empty(), "--database URL")) return std::nullopt;
  if (o.command == Command::Api && !need(o.port != 0, "--port N")) return std::nullopt;
  if (o.command != Command::Migrate && !need(!o.verifiers.empty(), "--verifier GAME"))
    return std::nullopt;
  return o;
}

}  // namespace sw::boards
