// starwake-boards-load: load on a running boards service, for the figures in docs/boards.md.
//   submit --port P --game GAME --clients C --runs K   C players each take K challenges, the game
//          records a run for each (first, apart), then C clients send them all at once; the
//          submissions' latency and rate
//   drain  --port P                                    the queue's depth until it is empty: the
//          runs verified a second
//   read   --port P --rate R --seconds T [--path P]    GETs at a fixed rate (each timed from when
//          it was due, so a slow answer delays none of the count); the latency's distribution
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

// The clients and runs shape a submit, while rate, seconds, threads and path shape a read. The
// port serves every mode.
struct Options {
  std::string mode;
  int port = 8080;
  std::string game;
  int clients = 100;
  int runs = 10;
  double rate = 1000;
  double seconds = 10;
  int threads = 32;
  std::string path = "/v1/boards/1?ship=1&assisted=0";
};

[[noreturn]] void Usage() {
  std::cerr << "usage: starwake-boards-load submit --port P --game GAME [--clients C] [--runs K]\n"
               "       starwake-boards-load drain --port P\n"
               "       starwake-boards-load read --port P [--rate R] [--seconds T] [--threads N]"
               " [--path PATH]\n";
  std::exit(2);
}

// Reads the mode and then pairs of option and value. The options are not tied to a mode, so one
// that the mode does not use is accepted and has no effect.
Options Parse(int argc, char** argv) {
  if (argc < 2) Usage();
  Options o;
  o.mode = argv[1];
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    try {
      if (key == "--port")
        o.port = std::stoi(value);
      else if (key == "--game")
        o.game = value;
      else if (key == "--clients")
        o.clients = std::stoi(value);
      else if (key == "--runs")
        o.runs = std::stoi(value);
      else if (key == "--rate")
        o.rate = std::stod(value);
      else if (key == "--seconds")
        o.seconds = std::stod(value);
      else if (key == "--threads")
        o.threads = std::stoi(value);
      else if (key == "--path")
        o.path = value;
      else
        Usage();
    } catch (const std::exception&) {
      // stoi and stod throw when the text has no number or the number is out of range.
      Usage();
    }
  }
  // The program name, the mode and whole pairs make an even count. "drain --port" has three
  // arguments: the loop never looks at the lone option, and this check catches it.
  if (argc % 2 != 0) Usage();
  if (o.mode == "submit" && o.game.empty()) Usage();
  return o;
}

// Milliseconds of each request, sorted, summed up.
void Report(const std::string& what, std::vector<double> ms, double wallSeconds, int failed) {
  std::sort(ms.begin(), ms.end());
  // Picks a measured value by rank, without interpolation: of 200 values p50 is the one at index
  // 100 and p99.9 the one at index 199, the last. The min keeps the index inside the list.
  auto at = [&](double q) {
    if (ms.empty()) return 0.0;
    return ms[std::min(ms.size() - 1,
                       static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
  };
  // The rate counts the answered requests alone; failed ones appear just as a number.
  std::printf(
      "%s: %zu answered, %d failed, %.0f a second; ms p50 %.2f p90 %.2f p99 %.2f "
      "p99.9 %.2f max %.2f\n",
      what.c_str(), ms.size(), failed, static_cast<double>(ms.size()) / wallSeconds, at(0.5),
      at(0.9), at(0.99), at(0.999), ms.empty() ? 0.0 : ms.back());
}

// The game records the pilot's run of a seed, started without a shell.
std::string Record(const std::string& game, const std::filesystem::path& dir, std::uint64_t seed) {
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "run.swr").string();
  std::vector<std::string> args{game,         "--headless", "--level",    "1",
                                "--ship",     "1",          "--seed",     std::to_string(seed),
                                "--autoplay", "--data-dir", dir.string(), "--record",
                                file};
  // These pointers lead into args, which must not change until the spawn has returned.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // Unlike posix_spawnp this does no PATH lookup, so the game has to be given as a path.
  const int spawned = ::posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};
  // The recording is read only after the game has ended, when nothing more will be written to it.
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// One submission ready to send, so that the timed part does no recording and asks for no
// challenges.
struct Prepared {
  std::string token;
  std::int64_t challenge = 0;
  std::string bytes;
};

// Works in two phases: a pool of preparers fills work, and after they have joined, one thread per
// client sends its share. Only the second phase is timed, so the speed of the game does not enter
// the figures.
int Submit(const Options& o) {
  const auto scratch = std::filesystem::temp_directory_path() /
                       ("starwake-boards-load-" + std::to_string(::getpid()));
  std::vector<std::vector<Prepared>> work(static_cast<std::size_t>(o.clients));
  std::atomic<int> next{0};
  std::atomic<int> prepareFailed{0};
  // Part of the process id in the player names keeps them apart from those of most other runs of
  // this tool: process 123456 registers "load 23456-0", "load 23456-1" and so on.
  const auto tag = std::to_string(::getpid() % 100000);
  auto prepare = [&] {
    httplib::Client http("127.0.0.1", o.port);
    // Each number is handed out once, so just one thread touches work[c] and the vector needs no
    // lock.
    for (int c = next++; c < o.clients; c = next++) {
      const auto player =
          http.Post("/v1/players", Json{{"name", "load " + tag + "-" + std::to_string(c)}}.dump(),
                    "application/json");
      // Without a player there is no token, so the client keeps an empty list. This adds one to
      // the count, however many runs were planned.
      if (!player || player->status != 201) {
        ++prepareFailed;
        continue;
      }
      const std::string token = Json::parse(player->body).at("token");
      const httplib::Headers bearer{{"Authorization", "Bearer " + token}};
      for (int r = 0; r < o.runs; ++r) {
        const auto ch =
            http.Post("/v1/challenges", bearer, R"({"level":1,"ship":1})", "application/json");
        if (!ch || ch->status != 201) {
          ++prepareFailed;
          continue;
        }
        const Json j = Json::parse(ch->body);
        const auto dir = scratch / (std::to_string(c) + "-" + std::to_string(r));
        // The seed comes from the challenge, so the recorded run belongs to the challenge id
        // stored beside it.
        work[static_cast<std::size_t>(c)].push_back(
            {token, j.at("id").get<std::int64_t>(), Record(o.game, dir, j.at("seed"))});
        // Removed at once, so the disk holds at most one recording per preparer.
        std::filesystem::remove_all(dir);
      }
    }
  };
  const auto prepStart = Clock::now();
  std::vector<std::thread> preparers;
  // Sized by the CPUs and not by the clients, because each preparer keeps a game process busy.
  for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
    preparers.emplace_back(prepare);
  for (auto& t : preparers) t.join();
  std::filesystem::remove_all(scratch);
  std::printf("prepared %d x %d runs in %.1f s (%d failed)\n", o.clients, o.runs,
              std::chrono::duration<double>(Clock::now() - prepStart).count(),
              prepareFailed.load());

  // Guards ms and statuses, which all client threads write.
  std::mutex mutex;
  std::vector<double> ms;
  std::map<int, int> statuses;
  std::atomic<int> failed{0};
  const auto start = Clock::now();
  std::vector<std::thread> clients;
  for (int c = 0; c < o.clients; ++c)
    clients.emplace_back([&, c] {
      httplib::Client http("127.0.0.1", o.port);
      // In seconds; an answer that takes 20 seconds is still measured and not counted as failed.
      http.set_read_timeout(60);
      for (const Prepared& p : work[static_cast<std::size_t>(c)]) {
        const httplib::Headers headers{{"Authorization", "Bearer " + p.token},
                                       {"X-Challenge", std::to_string(p.challenge)}};
        const auto sent = Clock::now();
        const auto r = http.Post("/v1/runs", headers, p.bytes, "application/octet-stream");
        // Taken before the lock, so waiting for other threads does not count as latency.
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        const std::lock_guard lock(mutex);
        // No response at all, such as a refused connection or a timeout, so there is no status to
        // count.
        if (!r) {
          ++failed;
          continue;
        }
        ++statuses[r->status];
        // Only accepted runs give a latency; a quick refusal would make the figures look better
        // than they are.
        if (r->status == 202)
          ms.push_back(took);
        else
          ++failed;
      }
    });
  for (auto& t : clients) t.join();
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  for (const auto& [status, count] : statuses) std::printf("status %d: %d\n", status, count);
  Report("submit at " + std::to_string(o.clients) + " clients", ms, wall, failed);
  return failed > 0 ? 1 : 0;
}

// Fetches the whole metrics page for one value, and gives -1 when the request fails or the name is
// not there.
double Metric(httplib::Client& http, const std::string& name) {
  const auto r = http.Get("/metrics");
  if (!r || r->status != 200) return -1;
  std::istringstream lines(r->body);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind(name + " ", 0) == 0) return std::stod(line.substr(name.size() + 1));
  return -1;
}

// The rate is the starting depth over the time: 600 queued runs gone in 30 seconds are 20 a
// second. It holds only if nothing is submitted meanwhile. The verified figure is the growth of a
// separate counter, so the two can differ.
int Drain(const Options& o) {
  httplib::Client http("127.0.0.1", o.port);
  double depth = Metric(http, "starwake_boards_queue_depth");
  const double first = depth;
  const double verifiedBefore = Metric(http, "starwake_boards_runs_verified_total");
  const auto start = Clock::now();
  while (depth > 0) {
    // The end is noticed up to this much late, which matters for a short queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    depth = Metric(http, "starwake_boards_queue_depth");
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double verified = Metric(http, "starwake_boards_runs_verified_total") - verifiedBefore;
  std::printf("drained %.0f queued runs in %.1f s: %.1f decided a second, %.0f verified\n", first,
              wall, first / wall, verified);
  return 0;
}

// The threads share one timetable: request i is due i gaps after the start. At 1000 a second for
// 10 seconds there are 10000 requests 1 ms apart, and request 250 is due at 250 ms.
int Read(const Options& o) {
  // The start lies a little ahead so that the threads are up before the first request is due.
  const auto start = Clock::now() + std::chrono::milliseconds(100);
  const auto total = static_cast<long>(o.rate * o.seconds);
  const auto gap = std::chrono::duration<double>(1.0 / o.rate);
  std::atomic<long> next{0};
  std::atomic<int> failed{0};
  std::mutex mutex;
  std::vector<double> ms;
  std::vector<std::thread> threads;
  // Each thread has one request open at a time, so the thread count limits the rate: 32 threads
  // keep up 1000 a second only while an answer takes under 32 ms on average.
  for (int t = 0; t < o.threads; ++t)
    threads.emplace_back([&] {
      httplib::Client http("127.0.0.1", o.port);
      // Collected per thread and merged once at the end, so no lock disturbs the timing.
      std::vector<double> mine;
      for (long i = next++; i < total; i = next++) {
        const auto due = start + std::chrono::duration_cast<Clock::duration>(gap * i);
        // Returns at once when the time has passed, so a late thread sends straight away and the
        // delay shows in the latency.
        std::this_thread::sleep_until(due);
        const auto r = http.Get(o.path.c_str());
        if (!r || r->status != 200) {
          ++failed;
          continue;
        }
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
      }
      const std::lock_guard lock(mutex);
      ms.insert(ms.end(), mine.begin(), mine.end());
    });
  for (auto& t : threads) t.join();
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  Report("read " + o.path + " at " + std::to_string(static_cast<int>(o.rate)) + "/s", ms, wall,
         failed);
  return failed > 0 ? 1 : 0;
}

}  // namespace

// An unknown mode ends in Usage, which exits with 2. Submit and read return 1 when a timed request
// failed.
int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  if (o.mode == "submit") return Submit(o);
  if (o.mode == "drain") return Drain(o);
  if (o.mode == "read") return Read(o);
  Usage();
}
