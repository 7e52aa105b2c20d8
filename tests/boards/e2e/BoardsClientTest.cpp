// The game's own side of the boards: the real game, headless, with --boards, against the real
// service; and without a server, a game that opens no network socket at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>

#include "boards/e2e/Boards.h"

namespace sw::boards::e2e {
namespace {

using sw::e2e::Field;

std::string Address(int port) { return "http://127.0.0.1:" + std::to_string(port); }

std::vector<std::string> RankedLevel(const std::filesystem::path& data, const std::string& server) {
  return {"--headless", "--boards", server,          "--level",  "1",    "--ship",
          "1",          "--autoplay", "--data-dir", data.string(), "--report", "json"};
}

std::size_t OutboxRuns(const std::filesystem::path& data) {
  const std::filesystem::path outbox = data / "boards" / "outbox";
  if (!std::filesystem::exists(outbox)) return 0;
  std::size_t runs = 0;
  for (const auto& e : std::filesystem::directory_iterator(outbox))
    runs += e.path().extension() == ".swr";
  return runs;
}

// The game's launches until the pilot wins a ranked one (it wins most seeds, not all; and on a
// loaded machine a challenge may take longer than a level waits for it, which plays unranked);
// the last launch.
Result PlayUntilWon(const std::vector<std::string>& args) {
  Result r;
  for (int attempt = 0; attempt < 6; ++attempt) {
    r = sw::e2e::RunGame(args);
    if (r.exitCode != 0) return r;
    if (Field(r.out, "outcome") == "won" && !Field(r.out, "submitted").empty()) return r;
  }
  ADD_FAILURE() << "the pilot won no ranked run of six challenges";
  return r;
}

// The service as the game reaches it, through a door the test can shut: every request passed on
// to the API; once shut, the port is closed, as a server that went away.
class Door {
 public:
  Door(int port, int apiPort, bool shutAfterChallenge) : port_(port), api_(apiPort) {
    auto pass = [this, shutAfterChallenge](const httplib::Request& in, httplib::Response& out) {
      httplib::Client c("127.0.0.1", api_);
      c.set_read_timeout(30);
      httplib::Headers headers;
      for (const char* name : {"Authorization", "X-Challenge"})
        if (in.has_header(name)) headers.emplace(name, in.get_header_value(name));
      const std::string type = in.get_header_value("Content-Type");
      const httplib::Result r =
          in.method == "GET" ? c.Get(in.path.c_str(), in.params, headers)
                             : c.Post(in.path.c_str(), headers, in.body, type.c_str());
      if (!r) {
        out.status = 502;
        return;
      }
      out.status = r->status;
      out.set_content(r->body, r->get_header_value("Content-Type").c_str());
      if (shutAfterChallenge && in.path == "/v1/challenges" && r->status == 201) shut_ = true;
    };
    server_.Get(".*", pass);
    server_.Post(".*", pass);
    // The answer goes out first; then the door closes behind it.
    server_.set_post_routing_handler([this](const httplib::Request&, httplib::Response&) {
      if (shut_) std::thread([this] { server_.stop(); }).detach();
    });
    EXPECT_TRUE(server_.bind_to_port("127.0.0.1", port_));
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~Door() {
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return Address(port_); }
  bool Shut() const { return shut_; }

 private:
  int port_;
  int api_;
  std::atomic<bool> shut_ = false;
  httplib::Server server_;
  std::thread thread_;
};

// A level asked for at launch, and one started from the main menu's PLAY (the menu runs on
// while the challenge is asked): each is played on its challenge's seed, sent and ranked.
TEST(BoardsClient, AWonRunIsTakenOnTheChallengesSeedVerifiedAndRankedFirst) {
  struct Case {
    const char* name;
    bool fromMenu;
  };
  for (const Case c : {Case{"--level", false}, Case{"the menu's PLAY", true}}) {
    SCOPED_TRACE(c.name);
    Service s;
    const std::filesystem::path data = s.Files().Path() / "player";
    std::vector<std::string> args = RankedLevel(data, Address(s.Port()));
    if (c.fromMenu) {
      const std::filesystem::path script = s.Files().Path() / "play.txt";
      // The run stays on the win panel a while, its boards line up, and ends there at the frame
      // limit (the script's last line, in game time, never comes: the panel stops the clock).
      WriteFile(script, "4.0 tap Playbutton\n1000.0 focus off\n");
      args = {"--headless", "--boards", Address(s.Port()), "--autoplay", "--script",
              script.string(), "--frames", "7000", "--data-dir", data.string(), "--report", "json"};
    }
    const Result r = PlayUntilWon(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Field(r.out, "level"), "1");
    EXPECT_EQ(Field(r.out, "submitted"), "true") << r.out << r.err;
    EXPECT_EQ(Field(r.out, "rank"), "1") << r.out << r.err;
    EXPECT_EQ(OutboxRuns(data), 0u);

    // The player the game registered: kept for the owner alone, its token in no line printed.
    const std::filesystem::path kept = data / "boards" / "player.json";
    struct stat st{};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const Json player = Json::parse(ReadFile(kept));
    const std::string name = player.at("name");
    const std::string token = player.at("token");
    EXPECT_TRUE(name.starts_with("PILOT-") && name.size() == 10) << name;
    EXPECT_EQ(r.out.find(token), std::string::npos);
    EXPECT_EQ(r.err.find(token), std::string::npos);

    // The board shows it with the score of the win, as the game stored it (the run is sent as it
    // stands at the win; the ship may score on while the panel shows).
    const Json board = s.Http().Board(1, 1, false);
    ASSERT_EQ(board.at("total").get<int>(), 1) << board;
    EXPECT_EQ(board.at("top")[0].value("name", ""), name);
    EXPECT_EQ(std::to_string(board.at("top")[0].at("score").get<int>()), Field(r.out, "best"));

    // The run the game kept of it plays as recorded, the time on the panel too: what the boards
    // put on the screen is no part of the level.
    const Result replayed =
        sw::e2e::RunGame({"--verify", (data / "replays" / "last-1.swr").string()});
    EXPECT_EQ(replayed.exitCode, 0) << replayed.out << replayed.err;
  }
}

TEST(BoardsClient, ARunTheServerNeverGotIsKeptAndSentAtTheNextLaunch) {
  Service s;
  const std::filesystem::path data = s.Files().Path() / "player";
  const int port = FreePort();
  Result first;
  {
    // Each try opens a door that closes once the challenge is given, before the run is sent.
    for (int attempt = 0; attempt < 6; ++attempt) {
      Door door(port, s.Port(), true);
      first = sw::e2e::RunGame(RankedLevel(data, door.Url()));
      ASSERT_TRUE(door.Shut()) << first.err;
      if (first.exitCode != 0 || Field(first.out, "outcome") == "won") break;
    }
  }
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(Field(first.out, "outcome"), "won");
  EXPECT_EQ(Field(first.out, "submitted"), "false") << first.out;
  EXPECT_EQ(Field(first.out, "rank"), "");
  EXPECT_EQ(OutboxRuns(data), 1u);
  EXPECT_EQ(s.Http().Board(1, 1, false).at("total").get<int>(), 0);

  // The server back at the same address (the player is that server's), chosen this time in the
  // data folder rather than on the command line: the next launch sends the kept run first.
  Door open(port, s.Port(), false);
  WriteFile(data / "boards.json", Json{{"server", open.Url()}}.dump());
  std::vector<std::string> args = RankedLevel(data, "");
  args.erase(args.begin() + 1, args.begin() + 3);
  const Result next = sw::e2e::RunGame(args);
  ASSERT_EQ(next.exitCode, 0) << next.err;
  EXPECT_EQ(OutboxRuns(data), 0u) << next.err;
  // The kept run is the oldest challenge's that reached the server: verified, with its score.
  const auto deadline = test::After(60s);
  std::string kept;
  while (std::chrono::steady_clock::now() < deadline) {
    kept = s.Db().Query("SELECT state || ' ' || coalesce(score, -1) FROM runs ORDER BY challenge "
                        "LIMIT 1");
    if (kept.starts_with("verified") || kept.starts_with("refused")) break;
    std::this_thread::sleep_for(100ms);
  }
  // Verified, with at least the win's score: on a loaded machine the kept recording may run on a
  // few frames past the win, in which the ship can still score.
  ASSERT_TRUE(kept.starts_with("verified ")) << kept << "\n" << next.err;
  EXPECT_GE(std::stoi(kept.substr(9)), std::stoi(Field(first.out, "best"))) << kept;
  EXPECT_GE(s.Http().Board(1, 1, false).at("total").get<int>(), 1);
}

// Without a server, or with one stored but turned off for the launch, nothing reaches the
// network: the only sockets a game may open are local ones (the sound's, a display's).
TEST(BoardsClient, WithoutAServerTheGameOpensNoNetworkSocket) {
  struct Case {
    const char* name;
    std::string stored;  // boards.json
    std::vector<std::string> extra;
  };
  const std::vector<Case> cases = {
      {"nothing set", "", {}},
      {"stored, but off for the launch", R"({"server": "http://127.0.0.1:9"})",
       {"--boards", "off"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    const std::filesystem::path data = folder.Path() / "data";
    std::filesystem::create_directories(data);
    if (!c.stored.empty()) WriteFile(data / "boards.json", c.stored);
    const std::string trace = folder / "trace";
    std::string command;
#ifdef STARWAKE_BOARDS_SANITIZED
    command = "ASAN_OPTIONS=detect_leaks=0 ";  // LeakSanitizer cannot work under a tracer
#endif
    command += "strace -f -qq -e trace=socket,connect -o " + Quote(trace) + " " +
               Quote(STARWAKE_BINARY) + " --headless --level 1 --autoplay --data-dir " +
               Quote(data.string()) + " --report json";
    for (const std::string& e : c.extra) command += " " + Quote(e);
    const Result r = RunCommand(command);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_NE(Field(r.out, "outcome"), "") << r.out;
    EXPECT_EQ(Field(r.out, "submitted"), "");
    std::istringstream lines(ReadFile(trace));
    std::string line;
    while (std::getline(lines, line)) {
      const std::size_t at = line.find("socket(");
      if (at == std::string::npos) continue;
      EXPECT_EQ(line.compare(at, 14, "socket(AF_UNIX"), 0) << line;
    }
    EXPECT_FALSE(std::filesystem::exists(data / "boards"));
  }
}

}  // namespace
}  // namespace sw::boards::e2e
