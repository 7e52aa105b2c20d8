/*
 * Serves the leaderboard's HTTP API over a PostgreSQL database: players register, draw challenges,
 * send replays and read runs, boards and metrics. RunApi blocks the stop signals, learns the
 * verifiers' builds, loads the secret and migrates the schema before it binds and listens. Route
 * wraps the handlers in Guarded, which turns exceptions into JSON answers, and hands each the one
 * Service. Handlers may run at once on httplib's threads, so they meet only in the pool and in the
 * door's counters, which have a mutex. A sent run is checked at the door and queued here; these
 * handlers never verify it.
 */
#include "boards/Api.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "boards/Builds.h"
#include "boards/Daily.h"
#include "boards/Database.h"
#include "boards/Door.h"
#include "boards/Log.h"
#include "boards/Names.h"
#include "boards/Ranking.h"
#include "boards/Report.h"
#include "boards/Schema.h"
#include "boards/Tokens.h"
#include "boards/Verifier.h"

namespace sw::boards {

namespace {

using Json = nlohmann::json;
using httplib::Request;
using httplib::Response;

constexpr std::size_t kSecretBytes = 32;
// An SQL literal with its own quotes, pasted into the query text as to_char's format; the quoted T
// and Z come out as they stand.
constexpr const char* kIsoUtc = "'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'";

// What the routes share.
struct Service {
  // Held by reference, so the caller's options must outlive the service.
  const Options& options;
  Pool pool;
  Digests digests;
  std::string secret;
  // Guards doorRefusals: routes on several threads add to it while /metrics reads it.
  std::mutex doorMutex;
  std::map<std::string, long long> doorRefusals;  // since start, by reason
};

void Answer(Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump() + "\n", "application/json");
}

void Fail(Response& res, int status, const std::string& error) {
  Answer(res, status, Json{{"error", error}});
}

void Refuse(Response& res, const Refusal& r) {
  Answer(res, r.status, Json{{"error", r.error}, {"reason", r.reason}});
}

// Database failures answer 503 and the service carries on; it recovers with the database.
httplib::Server::Handler Guarded(std::function<void(const Request&, Response&)> route) {
  // The database handlers must stand before std::exception, from which pqxx::failure derives, or a
  // database error would answer 500. An unexpected error's text goes to the log only; the client
  // gets a fixed message.
  return [route = std::move(route)](const Request& req, Response& res) {
    try {
      route(req, res);
    } catch (const Unavailable&) {
      Fail(res, 503, "database unavailable");
    } catch (const pqxx::failure&) {
      Fail(res, 503, "database unavailable");
    } catch (const std::exception& e) {
      Log(std::string("internal error on ") + req.method + " " + req.path + ": " + e.what());
      Fail(res, 500, "internal error");
    }
  };
}

// The whole text must be the number: "12x", " 12", "+12" and "" give nothing, and so does a value
// too large for T. A minus sign passes for signed types, so callers check the range themselves.
template <typename T>
std::optional<T> WholeNumber(std::string_view text) {
  T n{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return n;
}

// A whole number within [min, max] in a JSON object; nothing otherwise.
std::optional<int> Field(const Json& body, const char* key, int min, int max) {
  const auto it = body.find(key);
  if (it == body.end() || !it->is_number_integer()) return std::nullopt;
  // Read as long long first, so that 4294967297 is out of range instead of being cut to 1 as an
  // int.
  const auto n = it->get<long long>();
  if (n < min || n > max) return std::nullopt;
  return static_cast<int>(n);
}

std::optional<Json> JsonObject(const std::string& body) {
  Json j = Json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// The caller's player id, or why the route is refused.
struct Caller {
  std::int64_t id = 0;
  std::optional<Refusal> refusal;
};

// Looks the caller up by the token's hash, which is what NewPlayer stores. A malformed token is
// refused without a query, with the same answer as an unknown one. On refusal the id is 0, which
// GetBoard takes to mean nobody.
Caller Authenticate(Service& s, const Request& req) {
  const std::string header = req.get_header_value("Authorization");
  const std::string_view token = BearerToken(header);
  if (token.empty()) return {0, Refusal{401, "no-token", "this needs Authorization: Bearer TOKEN"}};
  const Refusal bad{401, "bad-token", "the token is no player's"};
  if (!LooksLikeToken(token)) return {0, bad};
  const std::string hash = TokenHash(token);
  const std::optional<std::int64_t> id = s.pool.With([&](pqxx::connection& c) {
    pqxx::nontransaction n(c);
    const pqxx::result r = n.exec_params("SELECT id FROM players WHERE token_hash = $1",
                                         pqxx::binarystring(hash));
    return r.empty() ? std::nullopt : std::optional(r[0][0].as<std::int64_t>());
  });
  if (!id) return {0, bad};
  return {*id, std::nullopt};
}

std::int64_t DrawSeed() {
  const auto bytes = RandomBytes(4);
  if (!bytes) throw std::runtime_error("the system's random source failed");
  std::uint32_t w = 0;
  for (unsigned char b : *bytes) w = (w << 8u) | b;
  // Positive and within 31 bits: every client's --seed takes it.
  return 1 + static_cast<std::int64_t>(w % 0x7fffffffu);
}

// Stores the challenge and returns the JSON the client gets. The expiry is set by the database's
// clock, the same one NewRun later compares it with, so the API host's clock plays no part. An
// empty `daily` is stored as NULL and left out of the answer.
Json MakeChallenge(Service& s, std::int64_t player, int level, int ship, std::int64_t seed,
                   const std::string& daily) {
  return s.pool.With([&](pqxx::connection& c) {
    pqxx::work w(c);
    const pqxx::row r = w.exec_params1(
        std::string("INSERT INTO challenges (player, level, ship, seed, expires, daily)"
                    " VALUES ($1, $2, $3, $4, now() + make_interval(secs => $5),"
                    " NULLIF($6::text, '')::date)"
                    " RETURNING id, to_char(expires AT TIME ZONE 'UTC', ") +
            kIsoUtc + ")",
        player, level, ship, seed, s.options.challengeTtl, daily);
    w.commit();
    Json answer{{"id", r[0].as<std::int64_t>()},
                {"seed", seed},
                {"level", level},
                {"ship", ship},
                {"expires", r[1].as<std::string>()}};
    if (!daily.empty()) answer["daily"] = daily;
    return answer;
  });
}

// Catches Unavailable itself to answer with "ok": false; other database errors go on to Guarded,
// which also answers 503 but without "ok".
void Healthz(Service& s, const Request&, Response& res) {
  try {
    s.pool.With([](pqxx::connection& c) {
      pqxx::nontransaction n(c);
      n.exec("SELECT 1");
    });
    Answer(res, 200, Json{{"ok", true}});
  } catch (const Unavailable&) {
    Answer(res, 503, Json{{"ok", false}, {"error", "database unavailable"}});
  }
}

void NewPlayer(Service& s, const Request& req, Response& res) {
  const std::optional<Json> body = JsonObject(req.body);
  if (!body || !body->contains("name") || !(*body)["name"].is_string())
    return Fail(res, 400, "the body is {\"name\": \"...\"}");
  const std::string name = (*body)["name"].get<std::string>();
  if (const std::string problem = NameProblem(name); !problem.empty())
    return Fail(res, 400, problem);
  // The clear token goes into the answer and nowhere else: the insert takes only its hash, so a
  // lost token cannot be read back.
  const std::optional<std::string> token = NewToken();
  if (!token) throw std::runtime_error("the system's random source failed");
  const std::optional<std::int64_t> id = s.pool.With([&](pqxx::connection& c) {
    pqxx::work w(c);
    // The insert itself decides who gets the name: of two requests at once, one gets a row and the
    // other an empty result, hence the 409. Asking first whether the name is free would leave a
    // gap between question and insert.
    const pqxx::result r = w.exec_params(
        "INSERT INTO players (name, token_hash) VALUES ($1, $2)"
        " ON CONFLICT (name) DO NOTHING RETURNING id",
        name, pqxx::binarystring(TokenHash(*token)));
    w.commit();
    return r.empty() ? std::nullopt : std::optional(r[0][0].as<std::int64_t>());
  });
  if (!id) return Fail(res, 409, "the name is taken");
  Answer(res, 201, Json{{"id", *id}, {"name", name}, {"token", *token}});
}

void NewChallenge(Service& s, const Request& req, Response& res) {
  const Caller caller = Authenticate(s, req);
  if (caller.refusal) return Refuse(res, *caller.refusal);
  const std::optional<Json> body = JsonObject(req.body);
  const std::optional<int> level = body ? Field(*body, "level", 1, 30) : std::nullopt;
  const std::optional<int> ship = body ? Field(*body, "ship", 1, 5) : std::nullopt;
  if (!level || !ship)
    return Fail(res, 400, "the body is {\"level\": 1 to 30, \"ship\": 1 to 5}");
  Answer(res, 201, MakeChallenge(s, caller.id, *level, *ship, DrawSeed(), {}));
}

void CountDoorRefusal(Service& s, const std::string& reason) {
  const std::lock_guard lock(s.doorMutex);
  ++s.doorRefusals[reason];
}

// Takes a replay from the request to the queue, checking in order its size, the token, the
// challenge header, the challenge's row and, through CheckRun, the bytes. Each refusal goes
// through `refuse`, so it is counted for /metrics as well as answered; database failures leave as
// exceptions and are not counted.
void NewRun(Service& s, const Request& req, Response& res) {
  auto refuse = [&](const Refusal& r) {
    CountDoorRefusal(s, r.reason);
    Refuse(res, r);
  };
  if (req.body.size() > s.options.maxBody)
    return refuse({413, "too-big", "a replay has at most " + std::to_string(s.options.maxBody) +
                                       " bytes"});
  const Caller caller = Authenticate(s, req);
  if (caller.refusal) return refuse(*caller.refusal);
  const std::optional<std::int64_t> challengeId =
      WholeNumber<std::int64_t>(req.get_header_value("X-Challenge"));
  if (!challengeId || *challengeId <= 0)
    return refuse({400, "no-challenge", "this needs X-Challenge: the challenge's id"});

  // A plain read that claims nothing: it gives CheckRun its facts, but the row may change before
  // the update below. The times of creation and expiry and the present all come from the database,
  // so comparing them does not mix two clocks.
  const std::optional<ChallengeFacts> challenge = s.pool.With([&](pqxx::connection& c) {
    pqxx::nontransaction n(c);
    const pqxx::result r = n.exec_params(
        "SELECT player, level, ship, seed, used, extract(epoch FROM created)::float8,"
        " extract(epoch FROM expires)::float8, extract(epoch FROM now())::float8"
        " FROM challenges WHERE id = $1",
        *challengeId);
    if (r.empty()) return std::optional<ChallengeFacts>();
    ChallengeFacts f;
    f.player = r[0][0].as<std::int64_t>();
    f.level = r[0][1].as<int>();
    f.ship = r[0][2].as<int>();
    f.seed = r[0][3].as<std::int64_t>();
    f.used = r[0][4].as<bool>();
    f.created = r[0][5].as<double>();
    f.expires = r[0][6].as<double>();
    f.now = r[0][7].as<double>();
    return std::optional(f);
  });
  if (!challenge) return refuse({404, "no-challenge", "there is no such challenge"});

  const DoorAnswer door = CheckRun(req.body, *challenge, caller.id, s.digests,
                                   s.options.waitFactor);
  if (!door.claim) return refuse(door.refusal);
  const Claim& claim = *door.claim;
  const std::string hash = Sha256(req.body);

  // The challenge is taken in the same transaction as the run is stored: of two runs sent at
  // once for it, one is queued and the other refused.
  const std::optional<std::int64_t> runId = s.pool.With([&](pqxx::connection& c) {
    pqxx::work w(c);
    // The conditions are tested again as the row is written, since another request may have taken
    // the challenge after the read. No row means it was used, ran out or is another player's;
    // nothing has been written then, and the transaction ends without a commit.
    const pqxx::result taken = w.exec_params(
        "UPDATE challenges SET used = true"
        " WHERE id = $1 AND player = $2 AND NOT used AND expires > now() RETURNING id",
        *challengeId, caller.id);
    if (taken.empty()) return std::optional<std::int64_t>();
    // The same bytes may have been stored before; that copy is then kept, and the new run points
    // to it by hash.
    w.exec_params("INSERT INTO replays (hash, bytes) VALUES ($1, $2) ON CONFLICT DO NOTHING",
                  pqxx::binarystring(hash), pqxx::binarystring(req.body));
    const pqxx::row run = w.exec_params1(
        "INSERT INTO runs (challenge, player, level, ship, seed, digest, replay_hash)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id",
        *challengeId, caller.id, claim.header.level, claim.header.ship,
        static_cast<std::int64_t>(claim.header.seed), claim.digest, pqxx::binarystring(hash));
    // PostgreSQL delivers a notification on commit, so a listener that wakes finds the run already
    // visible; on a rollback none goes out.
    w.exec("NOTIFY starwake_runs");
    w.commit();
    return std::optional(run[0].as<std::int64_t>());
  });
  if (!runId) return refuse({409, "challenge-used", "the challenge has had its run"});
  Answer(res, 202, Json{{"id", *runId}, {"state", "queued"}});
}

Json NullOr(const pqxx::field& f, auto read) { return f.is_null() ? Json() : Json(read(f)); }

// Shows a run to whoever knows its id, with no token asked for. Score, frames and the like are
// null while their columns are. `rank` is looked up for verified runs only and `reason` for
// refused ones only, but the keys are the same in each state.
void GetRun(Service& s, const Request& req, Response& res) {
  const auto id = WholeNumber<std::int64_t>(req.matches[1].str());
  // The route lets only digits through, but they may exceed 64 bits; such an id gets 404 like an
  // unknown one.
  if (!id) return Fail(res, 404, "there is no such run");
  const std::optional<Json> run = s.pool.With([&](pqxx::connection& c) {
    pqxx::nontransaction n(c);
    const pqxx::result r = n.exec_params(
        "SELECT state, score, frames, life_lost, assisted, reason FROM runs WHERE id = $1", *id);
    if (r.empty()) return std::optional<Json>();
    const pqxx::row row = r[0];
    const std::string state = row[0].as<std::string>();
    Json j{{"id", *id},
           {"state", state},
           {"score", NullOr(row[1], [](const pqxx::field& f) { return f.as<long long>(); })},
           {"frames", NullOr(row[2], [](const pqxx::field& f) { return f.as<long long>(); })},
           {"life_lost", NullOr(row[3], [](const pqxx::field& f) { return f.as<double>(); })},
           {"assisted", NullOr(row[4], [](const pqxx::field& f) { return f.as<bool>(); })},
           {"rank", nullptr},
           {"reason", nullptr}};
    if (state == "refused")
      j["reason"] = NullOr(row[5], [](const pqxx::field& f) { return f.as<std::string>(); });
    if (state == "verified") {
      const pqxx::result rank = n.exec_params(std::string(RunRankQuery()), *id);
      if (!rank.empty()) j["rank"] = rank[0][0].as<long long>();
    }
    return std::optional(j);
  });
  if (!run) return Fail(res, 404, "there is no such run");
  Answer(res, 200, *run);
}

// A query parameter's whole number within [min, max], `fallback` when absent.
std::optional<int> Param(const Request& req, const char* key, int min, int max, int fallback) {
  // A value that is present but bad gives nothing, not the fallback: `ship=9` is answered 400,
  // while a missing ship means 0.
  if (!req.has_param(key)) return fallback;
  const auto n = WholeNumber<int>(req.get_param_value(key));
  if (!n || *n < min || *n > max) return std::nullopt;
  return n;
}

void GetBoard(Service& s, const Request& req, Response& res) {
  const auto level = WholeNumber<int>(req.matches[1].str());
  if (!level || *level < 1 || *level > 30) return Fail(res, 404, "levels are 1 to 30");
  const std::optional<int> ship = Param(req, "ship", 0, 5, 0);
  const std::optional<int> assisted = Param(req, "assisted", 0, 1, 0);
  if (!ship) return Fail(res, 400, "ship is 0 (every ship) or 1 to 5");
  if (!assisted) return Fail(res, 400, "assisted is 0 or 1");
  // The caller's own entry, when a token comes with the request; a board is public, so a
  // token that is no player's shows the board without it.
  std::int64_t me = 0;
  if (!req.get_header_value("Authorization").empty()) me = Authenticate(s, req).id;

  const Json board = s.pool.With([&](pqxx::connection& c) {
    pqxx::nontransaction n(c);
    // One query gives both the top and the caller's own row, which may rank below it; me = 0
    // stands for no caller. The total is repeated in each row, so it stays 0 when no row comes
    // back.
    const pqxx::result r = n.exec_params(std::string(BoardQuery()), *level, *assisted == 1,
                                         *ship, s.options.top, me);
    Json top = Json::array();
    Json mine = nullptr;
    long long total = 0;
    for (const pqxx::row& row : r) {
      const long long rank = row[0].as<long long>();
      Json entry{{"rank", rank},
                 {"name", row[1].as<std::string>()},
                 {"score", row[2].as<long long>()},
                 {"frames", row[3].as<long long>()},
                 {"life_lost", row[4].as<double>()},
                 {"ship", row[5].as<int>()},
                 {"replay", row[6].as<std::string>()}};
      total = row[8].as<long long>();
      // The entry is copied to `mine` before the move below empties it, so a caller within the top
      // appears in both places. With a top of 10 and rank 42, the entry goes to `mine` alone.
      if (me != 0 && row[7].as<std::int64_t>() == me) mine = entry;
      if (rank <= s.options.top) top.push_back(std::move(entry));
    }
    return Json{{"level", *level}, {"ship", *ship}, {"assisted", *assisted},
                {"total", total},  {"top", top},    {"mine", mine}};
  });
  Answer(res, 200, board);
}

void GetReplay(Service& s, const Request& req, Response& res) {
  const std::optional<std::string> hash = FromHex(req.matches[1].str());
  if (!hash) return Fail(res, 404, "there is no such replay");
  const std::optional<std::string> bytes = s.pool.With([&](pqxx::connection& c) {
    pqxx::nontransaction n(c);
    // Only a verified run's: a queued one's bytes are nobody's to fetch yet.
    const pqxx::result r = n.exec_params(
        "SELECT p.bytes FROM replays p WHERE p.hash = $1 AND EXISTS"
        " (SELECT 1 FROM runs WHERE replay_hash = $1 AND state = 'verified')",
        pqxx::binarystring(*hash));
    return r.empty() ? std::nullopt : std::optional(pqxx::binarystring(r[0][0]).str());
  });
  if (!bytes) return Fail(res, 404, "there is no such replay");
  res.status = 200;
  res.set_header("Content-Disposition",
                 "attachment; filename=\"" + req.matches[1].str().substr(0, 16) + ".swr\"");
  res.set_content(*bytes, "application/octet-stream");
}

// Worked out afresh on each call from the secret and the UTC date, with nothing stored for the
// day, so the first request after midnight UTC already asks for the new date's challenge.
Daily Today(const Service& s) { return DailyFor(s.secret, UtcDate(std::time(nullptr))); }

void GetDaily(Service& s, const Request&, Response& res) {
  const Daily d = Today(s);
  Answer(res, 200, Json{{"date", d.date}, {"level", d.level}, {"ship", d.ship}, {"seed", d.seed}});
}

// The client sends no level, ship or seed: they come from the day's draw, and the date passed
// along marks the challenge as a daily one.
void NewDailyChallenge(Service& s, const Request& req, Response& res) {
  const Caller caller = Authenticate(s, req);
  if (caller.refusal) return Refuse(res, *caller.refusal);
  const Daily d = Today(s);
  Answer(res, 201, MakeChallenge(s, caller.id, d.level, d.ship, d.seed, d.date));
}

// A label value as Prometheus reads it.
std::string Label(std::string_view text) {
  // A raw backslash, quote or newline would break the quoted value, so each is escaped: `a"b`
  // becomes `a\"b`, and a newline becomes a backslash and an n.
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') out.push_back('\\');
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out.push_back(c);
  }
  return out;
}

// Joins two sources: the runs table, which outlives a restart, and the door's counters in memory,
// which do not. Each scrape queries the database, so it answers 503 when that is down.
void GetMetrics(Service& s, const Request&, Response& res) {
  struct Counts {
    long long queue = 0, verified = 0, timed = 0;
    double seconds = 0;
    std::map<std::string, long long> refusals;
  };
  Counts counts = s.pool.With([&](pqxx::connection& c) {
    pqxx::nontransaction n(c);
    Counts k;
    const pqxx::row totals = n.exec1(
        "SELECT count(*) FILTER (WHERE state IN ('queued', 'verifying')),"
        " count(*) FILTER (WHERE state = 'verified'),"
        " count(verify_ms), coalesce(sum(verify_ms), 0)::float8 / 1000 FROM runs");
    k.queue = totals[0].as<long long>();
    k.verified = totals[1].as<long long>();
    k.timed = totals[2].as<long long>();
    k.seconds = totals[3].as<double>();
    // Several SQL groups may come to the same ReasonCode, so their counts are added up, not
    // assigned.
    for (const pqxx::row& row :
         // Grouped by the code already: "differs: frame N ..." would make a row per frame.
         n.exec("SELECT split_part(coalesce(reason, ''), ':', 1), count(*) FROM runs"
                " WHERE state = 'refused' GROUP BY 1"))
      k.refusals[ReasonCode(row[0].is_null() ? "" : row[0].c_str())] += row[1].as<long long>();
    return k;
  });
  {
    // Taken only after the query is done, so a slow database does not hold up routes that count a
    // refusal. Adding keeps a reason known to both sources as one sum.
    const std::lock_guard lock(s.doorMutex);
    for (const auto& [reason, count] : s.doorRefusals) counts.refusals[reason] += count;
  }
  std::ostringstream m;
  m << "# HELP starwake_boards_queue_depth Runs queued or being verified.\n"
       "# TYPE starwake_boards_queue_depth gauge\n"
       "starwake_boards_queue_depth "
    << counts.queue
    << "\n# HELP starwake_boards_verify_seconds Wall-clock time of the verifier per run.\n"
       "# TYPE starwake_boards_verify_seconds summary\n"
       "starwake_boards_verify_seconds_sum "
    << counts.seconds << "\nstarwake_boards_verify_seconds_count " << counts.timed
    << "\n# HELP starwake_boards_runs_verified_total Runs verified and ranked.\n"
       "# TYPE starwake_boards_runs_verified_total counter\n"
       "starwake_boards_runs_verified_total "
    << counts.verified
    << "\n# HELP starwake_boards_refusals_total Runs refused: at the door (since this process"
       " started) and by the verifier.\n"
       "# TYPE starwake_boards_refusals_total counter\n";
  for (const auto& [reason, count] : counts.refusals)
    m << "starwake_boards_refusals_total{reason=\"" << Label(reason) << "\"} " << count << "\n";
  res.status = 200;
  res.set_content(m.str(), "text/plain; version=0.0.4");
}

// The daily secret: read, or made once and kept where only this user reads it.
std::optional<std::string> LoadSecret(const std::string& file, std::string& error) {
  if (file.empty()) {
    Log("no --secret-file: the daily challenge's secret lasts until the API stops");
    auto secret = RandomBytes(kSecretBytes);
    if (!secret) error = "the system's random source failed";
    return secret;
  }
  // O_EXCL makes the creation and the test for an existing file one step: a secret already there
  // is not overwritten, and EEXIST leads on to the read below. Mode 0600 holds from the moment the
  // file is made.
  const int made = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (made >= 0) {
    const auto secret = RandomBytes(kSecretBytes);
    // A short write counts as a failure, and the file is kept only once fsync has succeeded.
    // Otherwise it is removed, or the next start would find it and go on to read whatever was left
    // in it.
    const bool whole = secret && ::write(made, secret->data(), secret->size()) ==
                                     static_cast<ssize_t>(secret->size());
    const bool synced = whole && ::fsync(made) == 0;
    ::close(made);
    if (!synced) {
      ::unlink(file.c_str());
      error = "cannot write the secret file " + file;
      return std::nullopt;
    }
    Log("made a new daily secret in " + file);
    return secret;
  }
  if (errno != EEXIST) {
    error = "cannot make the secret file " + file + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat mode {};
  if (::stat(file.c_str(), &mode) == 0 && (mode.st_mode & 077) != 0)
    Log("the secret file " + file + " may be read by other users: chmod 600 it");
  std::ifstream in(file, std::ios::binary);
  std::string secret((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    error = "cannot read the secret file " + file;
    return std::nullopt;
  }
  // The bytes are taken as they stand, so a trailing newline in a file written by hand counts
  // toward the 16 and is part of the secret.
  if (secret.size() < 16) {
    error = "the secret file " + file + " holds fewer than 16 bytes";
    return std::nullopt;
  }
  return secret;
}

void Route(httplib::Server& server, Service& s) {
  // Each handler holds `s` by reference, so the Service must live as long as the server listens.
  auto bind = [&s](void (*route)(Service&, const Request&, Response&)) {
    return Guarded([&s, route](const Request& req, Response& res) { route(s, req, res); });
  };
  server.Get("/healthz", bind(Healthz));
  server.Post("/v1/players", bind(NewPlayer));
  server.Post("/v1/challenges", bind(NewChallenge));
  server.Post("/v1/runs", bind(NewRun));
  server.Get(R"(/v1/runs/(\d+))", bind(GetRun));
  server.Get(R"(/v1/boards/(\d+))", bind(GetBoard));
  server.Get(R"(/v1/replays/([0-9a-fA-F]{64}))", bind(GetReplay));
  server.Get("/v1/daily", bind(GetDaily));
  server.Post("/v1/daily/challenge", bind(NewDailyChallenge));
  server.Get("/metrics", bind(GetMetrics));
  // Answers httplib makes itself (no route, a body too large) are JSON like the rest.
  server.set_error_handler([&s](const Request&, Response& res) {
    // httplib calls this for a route's own error answers too; those already have a body and stay
    // as they are.
    if (!res.body.empty()) return;
    // The server's payload limit equals NewRun's, so a body httplib refuses before a route runs
    // gets the same answer and the same count as one refused there.
    if (res.status == 413) {
      CountDoorRefusal(s, "too-big");
      return Answer(res, 413,
                    Json{{"error", "a replay has at most " + std::to_string(s.options.maxBody) +
                                       " bytes"},
                         {"reason", "too-big"}});
    }
    Fail(res, res.status,
         res.status == 404 ? "no such route" : "the request is refused (HTTP " +
                                                   std::to_string(res.status) + ")");
  });
}

}  // namespace

int RunApi(const Options& options) {
  // SIGTERM and SIGINT are taken by one thread, which stops the server: blocked everywhere
  // else (the server's threads inherit the mask).
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGTERM);
  sigaddset(&stopping, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  std::string error;
  const std::optional<Builds> builds = LearnBuilds(options.verifiers, error);
  if (!builds) {
    Log(error);
    return 1;
  }
  const std::optional<std::string> secret = LoadSecret(options.secretFile, error);
  if (!secret) {
    Log(error);
    return 1;
  }
  Service service{options, Pool(options.database), builds->digests, *secret, {}, {}};
  try {
    // Done before the port is bound, so no request is taken while the schema is still being
    // changed.
    service.pool.With([](pqxx::connection& c) { Migrate(c); });
  } catch (const std::exception& e) {
    Log(std::string("cannot apply the migrations: ") + e.what());
    return 1;
  }

  // Never freed: the stopping thread may still reach it as the process exits.
  auto& server = *new httplib::Server;
  server.set_payload_max_length(options.maxBody);
  // Answers are small and whole: waiting to fill a packet only adds the peer's delayed ACK.
  server.set_tcp_nodelay(true);
  // The library's own options share the port (SO_REUSEPORT): a second service on a port in use
  // would quietly take half its connections. Only a restart past TIME_WAIT may bind again.
  server.set_socket_options([](socket_t sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  Route(server, service);
  if (!server.bind_to_port(options.host, options.port)) {
    Log("cannot listen on " + options.host + ":" + std::to_string(options.port));
    delete &server;  // no stopping thread holds it yet
    return 1;
  }
  // Static, as the detached thread may still run after RunApi returns. That thread touches only
  // this flag and the server, so `service` may be destroyed before it ends.
  static std::atomic<bool> stop{false};
  std::thread([&server, stopping] {
    int signal = 0;
    sigwait(&stopping, &signal);
    stop = true;
    // Again until it listens no more: a stop before it began listening would be lost.
    for (;;) {
      server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }).detach();
  Log("listening on " + options.host + ":" + std::to_string(options.port));
  // A signal taken before this test skips listening altogether; one that falls between the test
  // and the call is caught by the repeated stops.
  if (!stop) server.listen_after_bind();
  Log("stopped");
  return 0;
}

}  // namespace sw::boards
