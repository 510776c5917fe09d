#include "desktop/endpoint/admission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessum {
namespace {

std::optional<std::string> refusalOfHeaders(const std::vector<std::string>& headers) {
  std::string head = "POST /mcp HTTP/1.1";
  for (const std::string& header : headers) head += "\r\n" + header;
  return refusalOf({.isOnThisComputer = true, .port = 7384, .head = head});
}

TEST(RefusalOf, IsNoneForProgramsOfThisComputer) {
  const std::vector<std::string> admitted[] = {
      {"Host: localhost:7384"},
      {"host:127.0.0.1:7384"},
      {"HOST: [::1]:7384 "},
      {"Host: LocalHost:7384"},
      {"Content-Type: application/json", "Host: localhost:7384"},
      {"Host: localhost:7384", "Origin: http://localhost:7384"},
      {"Host: localhost:7384", "Origin: http://127.0.0.1:7384"},
      {"Host: localhost:7384", "origin:http://[::1]:7384"},
  };
  for (const auto& headers : admitted) {
    EXPECT_EQ(refusalOfHeaders(headers), std::nullopt) << headers.back();
  }
}

TEST(RefusalOf, NamesTheHostThatIsNotOurs) {
  const std::vector<std::string> refused[] = {
      {},
      {"Host:"},
      {"Host: localhost"},
      {"Host: localhost:"},
      {"Host: localhost:80"},
      {"Host: localhost:73840"},
      {"Host: 127.0.0.2:7384"},
      {"Host: 127.1:7384"},
      {"Host: ::1:7384"},
      {"Host: localhost.example:7384"},
      {"Host: localhost.:7384"},
      {"Host: example.org:7384"},
      {"Host: localhost:7384.example.org"},
      {"Host: localhost:7384, example.org"},
      {"Host: user@localhost:7384"},
      {"Host : localhost:7384"},
      {"X-Host: localhost:7384"},
      {"Host: localhost:7384", "Host: localhost:7384"},
      {"Host: localhost:7384\nHost: example.org"},
  };
  for (const auto& headers : refused) {
    EXPECT_EQ(refusalOfHeaders(headers),
              "Only requests to localhost, 127.0.0.1 or [::1] with the port are answered.")
        << (headers.empty() ? "" : headers.front());
  }
}

TEST(RefusalOf, KeepsOutTheOriginsOfWebPages) {
  for (const char* origin :
       {"null", "", "http://localhost", "http://localhost:3000", "https://localhost:7384",
        "http://example.org", "http://example.org:7384", "http://localhost:7384.example.org",
        "http://localhost:7384/", "http://localhost:7384@example.org", "file://", "localhost:7384",
        "chrome-extension://abcdefgh", "http://localhost:7384 http://example.org"}) {
    EXPECT_EQ(refusalOfHeaders({"Host: localhost:7384", std::string("Origin: ") + origin}),
              "Web pages are not answered.")
        << origin;
  }
  EXPECT_TRUE(refusalOfHeaders(
      {"Host: localhost:7384", "Origin: http://localhost:7384", "Origin: http://example.org"}));
}

TEST(RefusalOf, KeepsOutOtherComputersWhateverTheySay) {
  const HTTPVisitor visitor{.isOnThisComputer = false,
                            .port = 7384,
                            .head = "POST /mcp HTTP/1.1\r\nHost: localhost:7384"};
  EXPECT_EQ(refusalOf(visitor), "Only programs on this computer are answered.");
}

TEST(RefusalOf, GoesByThePortThatWasConnectedTo) {
  const HTTPVisitor visitor{
      .isOnThisComputer = true, .port = 80, .head = "GET / HTTP/1.1\r\nHost: localhost:80"};
  EXPECT_EQ(refusalOf(visitor), std::nullopt);
}

}  // namespace
}  // namespace tessum
