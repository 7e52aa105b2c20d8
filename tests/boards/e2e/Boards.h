#pragma once

// The boards service end to end, as a player's game meets it: a PostgreSQL cluster of the
// test's own (scripts/pg-local.sh in a temp folder, a unix socket, no TCP), the real
// starwake-boards API and workers as processes, runs recorded by the real game, and HTTP.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/sha.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Run.h"
#include "replay/Format.h"
#include "replay/Reader.h"
#include "replay/Writer.h"
#include "support/Process.h"

namespace sw::boards::e2e {

using Json = nlohmann::json;
using namespace std::chrono_literals;
using sw::e2e::Quote;
using sw::e2e::Result;
using sw::e2e::RunCommand;

// A fresh folder under the temp dir, removed at the end. The user postgres must pass through it
// to its cluster, so it is open to all for traversal (what is inside is not).
class Folder {
 public:
  Folder() {
    path_ = std::filesystem::temp_directory_path() /
            ("starwake-boards-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::permissions(path_, std::filesystem::perms(0755));
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  ::SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : digest) {
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 15]);
  }
  return hex;
}

// A TCP port nobody listens on now, for the API (the kernel's pick; a clash later is unlikely).
inline int FreePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  ::close(s);
  return port;
}

// The cluster: scripts/pg-local.sh on a folder of the test's own. The socket's port number
// only names the socket file in that folder, so clusters of tests run side by side.
class Database {
 public:
  explicit Database(const Folder& folder)
      : dir_(folder / "db"), port_(40000 + (::getpid() * 7 + counter_++) % 20000) {}
  ~Database() { Stop(); }

  // pg-local.sh's own word, so that a failure says why.
  Result Start() {
    Result r = RunCommand(Script() + " start " + Quote(dir_) + " " + std::to_string(port_));
    if (r.exitCode == 0) running_ = true;
    return r;
  }
  Result Stop() {
    if (!running_) return {};
    Result r = RunCommand(Script() + " stop " + Quote(dir_));
    if (r.exitCode == 0) running_ = false;
    return r;
  }
  std::string Url() const {
    Result r = RunCommand(Script() + " url " + Quote(dir_));
    while (!r.out.empty() && r.out.back() == '\n') r.out.pop_back();
    return r.out;
  }
  // SQL as the cluster's owner, its one-line answer (tests look at what the service stored).
  std::string Query(const std::string& sql) const {
    Result r = RunCommand("psql -X -tA " + Quote(Url()) + " -c " + Quote(sql));
    EXPECT_EQ(r.exitCode, 0) << sql << "\n" << r.err;
    while (!r.out.empty() && r.out.back() == '\n') r.out.pop_back();
    return r.out;
  }

 private:
  static std::string Script() { return Quote(std::string(STARWAKE_SCRIPTS) + "/pg-local.sh"); }
  static inline int counter_ = 0;
  std::string dir_;
  int port_;
  bool running_ = false;
};

// A process of the service (an API, a worker), its stdout and stderr in a log file, in a
// process group of its own. Ended with SIGTERM at the latest when the object goes.
class Process {
 public:
  // `tmp`: the process's TMPDIR, when given, so that what it leaves there (a killed worker's
  // scratch folder) goes with the test's folder.
  Process(std::vector<std::string> args, std::filesystem::path log, const std::string& tmp = {})
      : log_(std::move(log)) {
    // Started without a shell: a signal sent at once reaches the service, not a shell before
    // its exec.
    const int out = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
      if (tmp.empty() || std::string_view(*e).rfind("TMPDIR=", 0) != 0)
        environment.emplace_back(*e);
    if (!tmp.empty()) environment.push_back("TMPDIR=" + tmp);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int spawned = sw::e2e::Spawn(args, envp.data(), out, out, pid_);
    ::close(out);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << args[0] << ": " << std::strerror(spawned);
      pid_ = 0;
    }
  }
  ~Process() { Stop(); }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t Pid() const { return pid_; }

  std::string Log() const { return ReadFile(log_); }
  // Whether `text` comes into the log before the deadline (or the process ends).
  bool WaitForLog(const std::string& text, std::chrono::seconds limit) const {
    const auto deadline = test::After(limit);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Log().find(text) != std::string::npos) return true;
      if (pid_ == 0 || ::kill(pid_, 0) != 0) return false;
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) return Log().find(text) != std::string::npos;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  // SIGTERM, then its wait status (nothing when it had to be killed after 30 s); what it started
  // in its group goes with it.
  std::optional<int> Stop(int signal = SIGTERM) {
    if (pid_ == 0) return status_;
    ::kill(pid_, signal);
    status_ = test::WaitOrKill(pid_, test::After(30s), true);
    pid_ = 0;
    return status_;
  }
  // SIGKILL to the process alone, as a crash or the OOM killer would end it.
  void Kill() {
    if (pid_ == 0) return;
    ::kill(pid_, SIGKILL);
    test::Reap(pid_);
    pid_ = 0;
    killed_ = true;
  }
  bool Killed() const { return killed_; }
  // Whether it has taken `signal` over (its handler set), as /proc tells: a worker says nothing
  // when it is ready, and one stopped before that would die of the signal instead.
  bool Catches(int signal) const {
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid_) + "/status"));
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("SigCgt:", 0) == 0)
        return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
  }

 private:
  std::filesystem::path log_;
  pid_t pid_ = 0;
  std::optional<int> status_;
  bool killed_ = false;
};

inline testing::AssertionResult ExitedCleanly(const std::optional<int>& status) {
  if (!status) return testing::AssertionFailure() << "killed after 30 s";
  if (WIFSIGNALED(*status))
    return testing::AssertionFailure() << "ended by signal " << WTERMSIG(*status);
  if (WEXITSTATUS(*status) != 0)
    return testing::AssertionFailure() << "exit " << WEXITSTATUS(*status);
  return testing::AssertionSuccess();
}

struct ApiOptions {
  double waitFactor = 0;   // runs may come as soon as they are recorded
  int challengeTtl = 600;  // seconds
  std::string verifier = STARWAKE_BINARY;
  std::vector<std::string> otherBuilds{};  // verifiers of further builds
};

struct WorkerOptions {
  std::string verifier = STARWAKE_BINARY;  // the game, or a script that starts it
  int lease = 60;                          // seconds
  int timeout = 120;
  std::vector<std::string> otherBuilds{};
};

inline std::unique_ptr<Process> StartApi(const Folder& folder, const std::string& url, int port,
                                         const ApiOptions& o) {
  const std::string secret = folder / "daily-secret";
  if (!std::filesystem::exists(secret)) WriteFile(secret, "a test's own daily secret\n");
  std::ostringstream factor;
  factor << o.waitFactor;
  std::vector<std::string> args{STARWAKE_BOARDS_BINARY, "api", "--database", url, "--port",
                                std::to_string(port), "--host", "127.0.0.1", "--verifier",
                                o.verifier, "--secret-file", secret, "--challenge-ttl",
                                std::to_string(o.challengeTtl), "--wait-factor", factor.str()};
  for (const std::string& other : o.otherBuilds) args.insert(args.end(), {"--verifier", other});
  auto api = std::make_unique<Process>(args, folder.Path() / ("api-" + std::to_string(port) + ".log"));
  EXPECT_TRUE(api->WaitForLog("starwake-boards: listening on", 60s)) << api->Log();
  return api;
}

inline std::unique_ptr<Process> StartWorker(const Folder& folder, const std::string& url,
                                            const WorkerOptions& o) {
  static int count = 0;
  std::vector<std::string> args{STARWAKE_BOARDS_BINARY,
                                "worker",
                                "--database",
                                url,
                                "--verifier",
                                o.verifier,
                                "--lease",
                                std::to_string(o.lease),
                                "--timeout",
                                std::to_string(o.timeout),
                                "--poll",
                                "50"};
  for (const std::string& other : o.otherBuilds) args.insert(args.end(), {"--verifier", other});
#ifdef STARWAKE_BOARDS_SANITIZED
  // AddressSanitizer reserves terabytes of address space: no memory limit lets it start.
  args.insert(args.end(), {"--memory", "0", "--cpu", "120"});
#endif
  auto worker = std::make_unique<Process>(
      args, folder.Path() / ("worker-" + std::to_string(count++) + ".log"), folder.Path());
  const auto deadline = test::After(30s);
  while (!worker->Catches(SIGTERM) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(worker->Catches(SIGTERM)) << "the worker never took SIGTERM over\n" << worker->Log();
  return worker;
}

// A string field, or "" when it is null or missing.
inline std::string Text(const Json& object, const std::string& key) {
  if (!object.is_object() || !object.contains(key) || !object[key].is_string()) return {};
  return object[key].get<std::string>();
}

// An answer: the status (0 when nothing answered) and the body, as JSON when it is.
struct Answer {
  int status = 0;
  std::string body;
  Json json;
  std::string Reason() const { return Text(json, "reason"); }
};

inline Answer From(const httplib::Result& r) {
  Answer a;
  if (!r) return a;
  a.status = r->status;
  a.body = r->body;
  a.json = Json::parse(r->body, nullptr, false);
  return a;
}

struct Player {
  std::int64_t id = 0;
  std::string name;
  std::string token;
};

struct Challenge {
  std::int64_t id = 0;
  std::uint64_t seed = 0;
  int level = 1;
  int ship = 1;
};

// What a player's game says to the service.
class Client {
 public:
  explicit Client(int port) : port_(port), http_("127.0.0.1", port) {
    http_.set_connection_timeout(5);
    http_.set_read_timeout(30);
    http_.set_write_timeout(30);
  }

  int Port() const { return port_; }

  Answer Get(const std::string& path, const std::string& token = {}) {
    return From(http_.Get(path.c_str(), Bearer(token)));
  }
  Answer Post(const std::string& path, const std::string& body, const std::string& type,
              httplib::Headers headers = {}) {
    return From(http_.Post(path.c_str(), headers, body, type.c_str()));
  }

  Answer NewPlayerAnswer(const std::string& name) {
    return Post("/v1/players", Json{{"name", name}}.dump(), "application/json");
  }
  Player NewPlayer(const std::string& name) {
    const Answer a = NewPlayerAnswer(name);
    EXPECT_EQ(a.status, 201) << a.body;
    if (a.status != 201) return {};
    return {a.json.at("id").get<std::int64_t>(), a.json.at("name"), a.json.at("token")};
  }

  Answer ChallengeAnswer(const std::string& token, int level, int ship) {
    return From(http_.Post("/v1/challenges", Bearer(token),
                           Json{{"level", level}, {"ship", ship}}.dump(), "application/json"));
  }
  Challenge NewChallenge(const Player& p, int level = 1, int ship = 1) {
    const Answer a = ChallengeAnswer(p.token, level, ship);
    EXPECT_EQ(a.status, 201) << a.body;
    if (a.status != 201) return {};
    return {a.json.at("id").get<std::int64_t>(), a.json.at("seed").get<std::uint64_t>(),
            a.json.at("level").get<int>(), a.json.at("ship").get<int>()};
  }

  // A run sent: token and challenge as given (empty: the header is left out).
  Answer Submit(const std::string& token, const std::string& challenge, const std::string& bytes) {
    httplib::Headers headers = Bearer(token);
    if (!challenge.empty()) headers.emplace("X-Challenge", challenge);
    return From(http_.Post("/v1/runs", headers, bytes, "application/octet-stream"));
  }
  Answer Submit(const Player& p, const Challenge& c, const std::string& bytes) {
    return Submit(p.token, std::to_string(c.id), bytes);
  }

  // The run once a worker has decided it (verified or refused), or its last state at the
  // deadline.
  Json AwaitRun(std::int64_t id, std::chrono::seconds limit = 90s) {
    const auto deadline = test::After(limit);
    Json last;
    while (std::chrono::steady_clock::now() < deadline) {
      const Answer a = Get("/v1/runs/" + std::to_string(id));
      if (a.status == 200) {
        last = a.json;
        const std::string state = last.value("state", "");
        if (state == "verified" || state == "refused") return last;
      }
      std::this_thread::sleep_for(50ms);
    }
    ADD_FAILURE() << "run " << id << " not decided in " << limit.count() << " s: " << last;
    return last;
  }

  Json Board(int level, int ship, bool assisted, const std::string& token = {}) {
    const Answer a = Get("/v1/boards/" + std::to_string(level) + "?ship=" + std::to_string(ship) +
                             "&assisted=" + (assisted ? "1" : "0"),
                         token);
    EXPECT_EQ(a.status, 200) << a.body;
    return a.json;
  }

 private:
  static httplib::Headers Bearer(const std::string& token) {
    if (token.empty()) return {};
    return {{"Authorization", "Bearer " + token}};
  }
  int port_;
  httplib::Client http_;
};

// A run as the game records it for a challenge's seed: the pilot flies it unless `still`, the
// settings file of a fresh data folder holds `settings` (the assists). Its bytes, and the game's
// own report of it.
struct Recording {
  std::string bytes;
  std::string outcome;  // "won", "lost", ...
  int score = 0;
};

inline Recording Record(const Folder& folder, int level, int ship, std::uint64_t seed,
                        const std::string& settings = {}, bool autoplay = true,
                        const std::string& environment = {}) {
  static int count = 0;
  const std::filesystem::path data = folder.Path() / ("game-" + std::to_string(count++));
  std::filesystem::create_directories(data);
  if (!settings.empty()) WriteFile(data / "settings.ini", settings);
  const std::filesystem::path file = data / "run.swr";
  std::vector<std::string> args{"--headless",
                                "--level",
                                std::to_string(level),
                                "--ship",
                                std::to_string(ship),
                                "--seed",
                                std::to_string(seed),
                                "--data-dir",
                                data.string(),
                                "--record",
                                file.string(),
                                "--report",
                                "json"};
  if (autoplay)
    args.push_back("--autoplay");
  else
    args.insert(args.end(), {"--seconds", "400"});  // a still ship is lost well before
  const Result r = sw::e2e::RunGame(args, environment);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Recording rec{ReadFile(file), sw::e2e::Field(r.out, "outcome"), 0};
  const std::string score = sw::e2e::Field(r.out, "score");
  if (!score.empty()) rec.score = std::stoi(score);
  return rec;
}

// A challenge and the pilot's won run of it. The pilot wins most seeds, not all: a lost one is
// left and another challenge taken.
struct WonRun {
  Challenge challenge;
  Recording run;
};

inline WonRun RecordWon(Client& client, const Folder& folder, const Player& p,
                        const std::string& settings = {}, int level = 1, int ship = 1,
                        const std::string& environment = {}) {
  for (int attempt = 0; attempt < 6; ++attempt) {
    WonRun w{client.NewChallenge(p, level, ship), {}};
    if (w.challenge.id == 0) break;
    w.run = Record(folder, level, ship, w.challenge.seed, settings, true, environment);
    if (w.run.outcome == "won") return w;
  }
  ADD_FAILURE() << "the pilot won none of six challenges";
  return {};
}

// A replay read with the game's own reader and written again with its writer, the header, each
// frame's input or the trailer changed on the way, as a cheater's tool would do it: the result
// is a whole, sealed file.
struct Edit {
  std::function<void(replay::Header&)> header = [](replay::Header&) {};
  std::function<void(std::uint64_t frame, InputFrame&)> input = [](std::uint64_t, InputFrame&) {};
  std::function<void(replay::Trailer&)> trailer = [](replay::Trailer&) {};
};

inline std::string Rewrite(const std::string& bytes, const Edit& edit) {
  std::string error;
  const std::optional<replay::Header> peeked = replay::Reader::Peek(bytes, error);
  EXPECT_TRUE(peeked) << error;
  if (!peeked) return {};
  std::optional<replay::Reader> reader = replay::Reader::Open(bytes, error, peeked->game);
  EXPECT_TRUE(reader) << error;
  if (!reader) return {};
  replay::Header header = reader->GetHeader();
  edit.header(header);
  replay::Writer writer(header);
  InputFrame input;
  replay::AfterFrame after;
  while (reader->Next(input, after)) {
    edit.input(reader->Frame(), input);
    writer.Frame(input);
    if (after.adOpen) writer.AdChanged(*after.adOpen);
    if (after.check) writer.Check(*after.check);
    input.Clear();
    after = {};
  }
  replay::Trailer trailer = reader->GetTrailer();
  edit.trailer(trailer);
  return writer.Finish(trailer);
}

// A verifier that waits `seconds` before it plays, so that a run stays in a worker's hands
// that long; each start writes its pid to `started`.
inline std::string SlowVerifier(const Folder& folder, double seconds, const std::string& started) {
  const std::string script = folder / ("slow-verifier-" + std::to_string(seconds) + ".sh");
  std::ostringstream wait;
  wait << seconds;
  // Only a verify is slow: the worker asks for the digests at once, as it starts.
  WriteFile(script, "#!/bin/sh\nif [ \"$1\" = --verify ]; then\n  echo $$ >> " + Quote(started) +
                        "\n  sleep " + wait.str() + "\nfi\nexec " + Quote(STARWAKE_BINARY) +
                        " \"$@\"\n");
  std::filesystem::permissions(script, std::filesystem::perms(0755));
  return script;
}

// Another build of the game, as a release with changed level data would be: the shipped assets
// with level 1's file one byte longer, which plays the same but names other digests for level 1.
// The script starts the game on them; `environment` records with them.
struct OtherBuild {
  std::string script;
  std::string environment;
};

inline OtherBuild MakeOtherBuild(const Folder& folder) {
  const std::filesystem::path assets = folder.Path() / "other-assets";
  std::filesystem::copy(STARWAKE_SOURCE_ASSETS, assets, std::filesystem::copy_options::recursive);
  const std::filesystem::path level = assets / "levels" / "level01.json";
  WriteFile(level, ReadFile(level) + "\n");
  const std::string script = folder / "other-build.sh";
  WriteFile(script, "#!/bin/sh\nSTARWAKE_ASSETS=" + Quote(assets.string()) + " exec " +
                        Quote(STARWAKE_BINARY) + " \"$@\"\n");
  std::filesystem::permissions(script, std::filesystem::perms(0755));
  return {script, "STARWAKE_ASSETS=" + assets.string()};
}

// A cluster, the API and a worker, each test's own.
class Service {
 public:
  explicit Service(ApiOptions api = {}, int workers = 1, WorkerOptions worker = {}) : db_(folder_) {
    const Result started = db_.Start();
    EXPECT_EQ(started.exitCode, 0) << started.out << started.err;
    url_ = db_.Url();
    port_ = FreePort();
    api_ = StartApi(folder_, url_, port_, api);
    for (int i = 0; i < workers; ++i) workers_.push_back(StartWorker(folder_, url_, worker));
    client_ = std::make_unique<Client>(port_);
  }
  ~Service() {
    for (auto& w : workers_) {
      if (!w->Killed()) {
        EXPECT_TRUE(ExitedCleanly(w->Stop())) << w->Log();
      }
    }
    if (api_) {
      EXPECT_TRUE(ExitedCleanly(api_->Stop())) << api_->Log();
    }
  }

  Folder& Files() { return folder_; }
  Database& Db() { return db_; }
  const std::string& Url() const { return url_; }
  int Port() const { return port_; }
  Client& Http() { return *client_; }
  Process& Api() { return *api_; }
  Process& AddWorker(const WorkerOptions& o) {
    workers_.push_back(StartWorker(folder_, url_, o));
    return *workers_.back();
  }

 private:
  Folder folder_;  // first made, last removed
  Database db_;
  std::string url_;
  int port_ = 0;
  std::unique_ptr<Process> api_;
  std::vector<std::unique_ptr<Process>> workers_;
  std::unique_ptr<Client> client_;
};

}  // namespace sw::boards::e2e
