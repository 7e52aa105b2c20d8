// Which boards server a launch uses: --boards, else the data folder's boards.json, else none.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/BoardsClient.h"
#include "support/TempFolder.h"

namespace sw::boards {
namespace {

class ServerChoice : public test::TempFolderTest {};

TEST_F(ServerChoice, TheLaunchsChoiceThenTheStoredOneAndNothingElse) {
  struct Case {
    const char* name;
    // No value means the launch asked for nothing, which differs from "off": that turns the boards
    // off even when a server is stored.
    std::optional<std::string> asked;
    std::optional<std::string> stored;  // boards.json, when there is one
    std::string chosen;
  };
  // The stored cases paste this address into JSON text; the raw literal ends just after the
  // opening quote, and the closing quote and brace follow the address.
  const std::string url = "http://127.0.0.1:8080";
  const std::vector<Case> cases = {
      {"nothing anywhere", std::nullopt, std::nullopt, ""},
      {"asked", "https://boards.example", std::nullopt, "https://boards.example"},
      {"asked over the stored", "https://boards.example", R"({"server":")" + url + "\"}",
       "https://boards.example"},
      {"off over the stored", "off", R"({"server":")" + url + "\"}", ""},
      {"stored", std::nullopt, R"({"server":")" + url + "\"}", url},
      {"stored empty", std::nullopt, R"({"server":""})", ""},
      {"stored, not http", std::nullopt, R"({"server":"file:///etc/passwd"})", ""},
      {"stored, not a string", std::nullopt, R"({"server":8080})", ""},
      {"a damaged file", std::nullopt, R"({"server":")", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder, so an earlier case's file has to go first. Removing a file that
    // is not there is no error.
    std::filesystem::remove(dir_ / "boards.json");
    if (c.stored) test::WriteText(dir_ / "boards.json", *c.stored);
    // An unusable stored value, be it another scheme, a number or JSON cut short, has to give an
    // empty string and not throw.
    EXPECT_EQ(ChosenServer(c.asked, dir_), c.chosen);
  }
  // Without a data folder only the launch can choose.
  EXPECT_EQ(ChosenServer(std::nullopt, std::nullopt), "");
  EXPECT_EQ(ChosenServer(url, std::nullopt), url);
}

}  // namespace
}  // namespace sw::boards
