/*
 * Picks the boards server for a launch and, outside Emscripten builds, talks to it from a single
 * worker thread. The game's calls leave their asks in fields guarded by mutex_ and signal wake_;
 * Work picks them up, lets go of the lock while a request runs, and puts the result back for the
 * game to read. A challenge goes first, then the runs kept in the outbox, then the polling of the
 * run already handed in. Registering, asking for a challenge and sending runs share one player,
 * which EnsurePlayer loads or creates. Log lines from the worker queue in lines_ until Update or
 * the destructor writes them out.
 */
#include "app/BoardsClient.h"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif

#include <nlohmann/json.hpp>
#include <random>

#include "platform/DurableFile.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace sw::boards {
namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Far above what the game writes there; a stray huge file is not read.
constexpr std::size_t kMaxKeptJson = 64 * 1024;

// A file that cannot be read, is not JSON or is not an object at its top gives nullopt. Parsing
// runs without exceptions, so broken text becomes a discarded value that fails is_object().
std::optional<Json> ReadJson(const std::filesystem::path& file) {
  std::string error;
  const std::optional<std::string> text = ReadSmallFile(file, kMaxKeptJson, error);
  if (!text) return std::nullopt;
  Json j = Json::parse(*text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  return j;
}

}  // namespace

// A given choice wins outright: "off" turns the boards off and anything else is returned
// unchanged. The stored address counts only if it is a string with an http or https scheme;
// otherwise the result is empty.
std::string ChosenServer(const std::optional<std::string>& asked,
                         const std::optional<std::filesystem::path>& dataDir) {
  if (asked) return *asked == "off" ? std::string() : *asked;
  if (!dataDir) return {};
  std::optional<Json> stored = ReadJson(*dataDir / "boards.json");
  if (!stored || !stored->contains("server") || !(*stored)["server"].is_string()) return {};
  const std::string server = (*stored)["server"];
  return server.starts_with("http://") || server.starts_with("https://") ? server : "";
}

}  // namespace sw::boards

#ifndef __EMSCRIPTEN__

namespace sw::boards {
namespace {

// The json stays null until a reply arrives and is a discarded value when the body is not JSON, so
// callers test is_object() before indexing it.
struct Answer {
  long status = 0;  // 0: nothing answered
  std::string body;
  Json json;
};

// libcurl may deliver a body in several pieces, so each is appended. Returning less than the size
// received would make it abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Nonzero ends the transfer: the game is closing and waits for no server.
int GiveUp(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

// One request, bounded: a server that does not answer in time is one that cannot be reached.
Answer Request(const std::atomic<bool>& stopping, const std::string& url, const char* method,
               const std::string* body, const std::string& token,
               const std::vector<std::string>& extra = {}) {
  // Status stays 0 on each failing path, whether no handle, no connection, a timeout or GiveUp,
  // and callers take that as no answer.
  Answer a;
  CURL* curl = curl_easy_init();
  if (!curl) return a;
  curl_slist* headers = nullptr;
  if (!token.empty())
    headers = curl_slist_append(headers, ("Authorization: Bearer " + token).c_str());
  for (const std::string& h : extra) headers = curl_slist_append(headers, h.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals for its timeouts, which is unsuitable off the main thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Three seconds to connect, ten for the whole transfer, connecting included.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 3000L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Progress calls are off by default; without this line GiveUp would never run and closing could
  // wait out the full timeout.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, GiveUp);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&stopping));
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
  // libcurl does not copy these bytes, so the body must outlive the transfer. The explicit size
  // lets a binary replay contain zero bytes.
  if (body) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
  }
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &a.body);
  // The status is read only after a complete transfer, so a reply cut off halfway still counts as
  // no answer.
  if (curl_easy_perform(curl) == CURLE_OK)
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &a.status);
  // The transfer uses the header list in place, so it is freed only once the transfer is over.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  if (a.status != 0) a.json = Json::parse(a.body, nullptr, false);
  return a;
}

Answer PostJson(const std::atomic<bool>& stopping, const std::string& url, const Json& body,
               const std::string& token) {
  const std::string text = body.dump();
  return Request(stopping, url, "POST", &text, token, {"Content-Type: application/json"});
}

// A 404 whose body has the error "gone" reads "HTTP 404: gone". The contains() test comes first
// because indexing a const object by a missing key is undefined.
std::string ErrorOf(const Answer& a) {
  if (a.status == 0) return "no answer";
  std::string why = "HTTP " + std::to_string(a.status);
  if (a.json.is_object() && a.json.contains("error") && a.json["error"].is_string())
    why += ": " + a.json["error"].get<std::string>();
  return why;
}

}  // namespace

// One trailing slash is cut, since the request paths begin with their own.
Client::Client(std::string server, std::filesystem::path dataDir, Log& log)
    : server_(server.ends_with('/') ? server.substr(0, server.size() - 1) : std::move(server)),
      folder_(dataDir / "boards"),
      log_(log),
      outbox_(folder_ / "outbox", [this](const std::string& line) { Say(line); }) {
  // Global setup comes before the worker starts, and the thread starts in the body, when the other
  // members it uses are already built.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  thread_ = std::thread([this] {
    // A server's answer of a shape not met before ends the boards for this launch, not the game.
    try {
      Work();
    } catch (const std::exception& e) {
      Say(std::string("boards: stopped (") + e.what() + ")");
    }
  });
}

Client::~Client() {
  {
    // Set under the lock so that the worker cannot test its wait condition, miss the change and
    // then sleep through the notify.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // Ends a transfer in progress, which does not look at stop_; the join would otherwise wait for
  // it.
  stopping_ = true;
  wake_.notify_all();
  thread_.join();
  // With the worker joined, this writes the last lines it left behind.
  Update();
  curl_global_cleanup();
}

void Client::Say(const std::string& line) {
  std::lock_guard lock(mutex_);
  lines_.push_back(line);
}

void Client::Update() {
  std::vector<std::string> lines;
  {
    // The swap keeps the lock short: the worker never waits on log writing.
    std::lock_guard lock(mutex_);
    lines.swap(lines_);
  }
  for (const std::string& line : lines) log_.Write(line);
}

void Client::AskChallenge(int level, int ship) {
  {
    std::lock_guard lock(mutex_);
    // A newer ask replaces one not yet taken up, and the old answer is cleared so the game cannot
    // mistake it for the new one.
    challengeAsked_ = {level, ship};
    challenge_.reset();
    challengeSettled_ = false;
  }
  wake_.notify_all();
}

std::optional<ChallengeGiven> Client::Challenge() {
  std::lock_guard lock(mutex_);
  return challenge_;
}

bool Client::ChallengeSettled() {
  std::lock_guard lock(mutex_);
  return challengeSettled_;
}

void Client::Send(std::int64_t challenge, int level, const std::string& replay) {
  // Kept before anything is sent: a kill from here on loses nothing.
  outbox_.Add(challenge, replay);
  {
    std::lock_guard lock(mutex_);
    tracked_ = challenge;
    trackedLevel_ = level;
    view_ = RunView{RunView::State::Sending};
    sendAsked_ = true;
  }
  wake_.notify_all();
}

RunView Client::View() {
  std::lock_guard lock(mutex_);
  return view_;
}

void Client::SetView(const RunView& v) {
  std::lock_guard lock(mutex_);
  view_ = v;
}

void Client::Work() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (challengeAsked_) {
      // The ask is copied and cleared before unlocking, so one made during the request shows up as
      // a fresh ask.
      const auto [level, ship] = *challengeAsked_;
      challengeAsked_.reset();
      lock.unlock();
      TakeChallenge(level, ship);
      lock.lock();
      continue;
    }
    const bool following = runId_ != 0 && !view_.Settled();
    // nextSend_ starts at the clock's epoch, so the first look also sends runs kept by earlier
    // launches.
    const bool sendDue = sendAsked_ || Clock::now() >= nextSend_;
    // Cleared before the outbox is read: a run added during the sending sets it again and gets
    // another pass.
    sendAsked_ = false;
    lock.unlock();
    if (sendDue) SendDue();
    if (following) Follow();
    lock.lock();
    // An unsettled run with a server id is polled about every 250 ms; otherwise the worker sleeps
    // until the next send is due or something is asked.
    const auto next = runId_ != 0 && !view_.Settled()
                          ? Clock::now() + std::chrono::milliseconds(250)
                          : nextSend_;
    wake_.wait_until(lock, next, [this] {
      return stop_ || challengeAsked_.has_value() || sendAsked_ || Clock::now() >= nextSend_;
    });
  }
}

bool Client::EnsurePlayer() {
  if (player_) return true;
  const std::filesystem::path file = folder_ / "player.json";
  if (std::optional<Json> kept = ReadJson(file)) {
    // A player is tied to the server that issued it, so one kept for another server is passed
    // over. Indexing a missing key here inserts null, which simply fails the type tests.
    if ((*kept)["server"] == server_ && (*kept)["id"].is_number_integer() &&
        (*kept)["token"].is_string()) {
      player_ = Player{(*kept)["id"].get<std::int64_t>(), (*kept)["token"].get<std::string>()};
      return true;
    }
  }
  std::random_device device;
  std::uniform_int_distribution<int> digits(0, 9999);
  for (int attempt = 0; attempt < 5; ++attempt) {
    char name[16];
    // A draw of 42 gives "PILOT-0042", ten characters and the terminator in a buffer of 16.
    std::snprintf(name, sizeof name, "PILOT-%04d", digits(device));
    Answer a = PostJson(stopping_, server_ + "/v1/players", Json{{"name", name}}, "");
    if (a.status == 409) continue;  // taken: another draw
    if (a.status != 201 || !a.json.is_object() || !a.json["id"].is_number_integer() ||
        !a.json["token"].is_string()) {
      Say("boards: no player registered (" + ErrorOf(a) + ")");
      return false;
    }
    Player p{a.json["id"].get<std::int64_t>(), a.json["token"].get<std::string>()};
    const Json kept{{"server", server_}, {"id", p.id}, {"name", name}, {"token", p.token}};
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const ReplaceResult r = ReplaceDurably(file, kept.dump(), ReplaceOptions{});  // 0600
    if (!r.replaced) Say("boards: the player cannot be kept in the data folder");
    Say(std::string("boards: registered as ") + name);
    // Set even if the file could not be written, so the player still serves this launch.
    player_ = p;
    return true;
  }
  Say("boards: no free name found for a player");
  return false;
}

void Client::TakeChallenge(int level, int ship) {
  std::optional<ChallengeGiven> given;
  if (EnsurePlayer()) {
    Answer a = PostJson(stopping_, server_ + "/v1/challenges",
                        Json{{"level", level}, {"ship", ship}}, player_->token);
    // The reply must echo the level and ship asked for. Anything else leaves given empty, but the
    // ask is still settled below so that a waiting level can go on.
    if (a.status == 201 && a.json.is_object() && a.json["id"].is_number_integer() &&
        a.json["seed"].is_number_unsigned() && a.json["level"] == level && a.json["ship"] == ship)
      given = ChallengeGiven{a.json["id"].get<std::int64_t>(), a.json["seed"].get<std::uint64_t>(),
                             level, ship};
    else
      Say("boards: no challenge for level " + std::to_string(level) + " (" + ErrorOf(a) + ")");
    if (a.status == 401) {
      // The server no longer knows this player (its data started again): a new one next time.
      player_.reset();
      std::error_code error;
      std::filesystem::remove(folder_ / "player.json", error);
    }
  }
  std::lock_guard lock(mutex_);
  // A newer ask since this one was taken waits for its own answer.
  if (challengeAsked_) return;
  challenge_ = given;
  challengeSettled_ = true;
}

void Client::SendDue() {
  std::vector<OutboxRun> runs = outbox_.Runs();
  if (runs.empty()) {
    // Nothing is due until another run is kept (sendAsked_).
    std::lock_guard lock(mutex_);
    nextSend_ = Clock::now() + std::chrono::hours(24);
    return;
  }
  if (!EnsurePlayer()) {
    std::lock_guard lock(mutex_);
    nextSend_ = Clock::now() + RetryDelay(++failures_);
    if (tracked_ && !view_.Settled()) view_.state = RunView::State::Offline;
    return;
  }
  for (const OutboxRun& run : runs) {
    std::string bytes;
    if (!outbox_.Read(run, bytes)) continue;
    Answer a = Request(stopping_, server_ + "/v1/runs", "POST", &bytes, player_->token,
                             {"Content-Type: application/octet-stream",
                              "X-Challenge: " + std::to_string(run.challenge)});
    const SendVerdict verdict = JudgeSend(static_cast<int>(a.status));
    // Held to the end of this iteration, so the messages below go straight into lines_; Say would
    // lock the same mutex again and deadlock.
    std::lock_guard lock(mutex_);
    // Runs from earlier launches are sent too, but only the tracked one may change the view.
    const bool ours = tracked_ == run.challenge;
    if (verdict == SendVerdict::Retry) {
      // Offline counts as settled, so a later retry may still deliver the run, but this launch
      // does not follow it.
      nextSend_ = Clock::now() + RetryDelay(++failures_);
      // No answer, or a server that cannot work now: either way not reached for this launch.
      if (ours) view_.state = RunView::State::Offline;
      lines_.push_back("boards: the run of challenge " + std::to_string(run.challenge) +
                       " is kept to send again (" + ErrorOf(a) + ")");
      return;  // the others would meet the same
    }
    // Even a refusal shows that the server answers, so the retry delay starts over.
    failures_ = 0;
    outbox_.Drop(run);
    if (verdict == SendVerdict::Refused) {
      lines_.push_back("boards: the server refused the run of challenge " +
                       std::to_string(run.challenge) + " (" + ErrorOf(a) + "); it is dropped");
      if (ours) view_.state = RunView::State::Refused;
    } else if (ours) {
      view_.submitted = true;
      if (a.json.is_object() && a.json["id"].is_number_integer())
        runId_ = a.json["id"].get<std::int64_t>();
    }
  }
  // Sent all: nothing is due until another run is kept.
  std::lock_guard lock(mutex_);
  // A run kept while this loop was sending has set sendAsked_, which brings the worker back
  // despite the long wait.
  nextSend_ = Clock::now() + std::chrono::hours(24);
}

void Client::Follow() {
  std::int64_t id = 0;
  int level = 0;
  {
    std::lock_guard lock(mutex_);
    id = runId_;
    level = trackedLevel_;
  }
  Answer a =
      Request(stopping_, server_ + "/v1/runs/" + std::to_string(id), "GET", nullptr, "");
  // A failed poll changes nothing; the run stays unsettled and is asked about again on a later
  // pass.
  if (a.status != 200 || !a.json.is_object()) return;
  const std::string state = a.json["state"].is_string() ? a.json["state"].get<std::string>() : "";
  if (state == "refused") {
    const Json& reason = a.json["reason"];
    Say("boards: the run was refused (" +
        (reason.is_string() ? reason.get<std::string>() : std::string("no reason")) + ")");
    std::lock_guard lock(mutex_);
    view_.state = RunView::State::Refused;
    return;
  }
  // Any other state means there is no verdict yet, so polling goes on.
  if (state != "verified") return;
  RunView v = View();
  if (!a.json["rank"].is_number_integer()) {
    v.state = RunView::State::Refused;  // verified, but not a won run: on no board
    SetView(v);
    return;
  }
  v.rank = a.json["rank"].get<int>();
  const bool assisted = a.json["assisted"].is_boolean() && a.json["assisted"].get<bool>();
  Answer board = Request(stopping_, server_ + "/v1/boards/" + std::to_string(level) +
                                   "?ship=0&assisted=" + (assisted ? "1" : "0"),
                               "GET", nullptr, "");
  // The total is optional: if the board cannot be fetched, the rank is still published and the
  // total keeps its former value.
  if (board.status == 200 && board.json.is_object() && board.json["total"].is_number_integer())
    v.total = board.json["total"].get<int>();
  v.state = RunView::State::Ranked;
  SetView(v);
}

}  // namespace sw::boards

#endif
