#include "core/update/urls.h"

#include <gtest/gtest.h>

#include <string>

namespace tessum {
namespace {

TEST(ConfiguredBaseUrls, AreTwoThatPathsCanBeAppendedTo) {
  const auto urls = configuredBaseUrls();
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_TRUE(isBaseUrl(urls[0])) << urls[0];
  EXPECT_TRUE(isBaseUrl(urls[1])) << urls[1];
}

struct BaseCase {
  std::string text;
  bool isBase;
};

class IsBaseUrl : public testing::TestWithParam<BaseCase> {};

TEST_P(IsBaseUrl, AcceptsAbsoluteHttpsUrlsWithoutQueryAndFragment) {
  EXPECT_EQ(isBaseUrl(GetParam().text), GetParam().isBase) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IsBaseUrl,
    testing::Values(
        BaseCase{"https://updates.example", true}, BaseCase{"https://updates.example/", true},
        BaseCase{"https://updates.example:8443/a/b%20c", true},
        BaseCase{"https://127.0.0.1:1/", true}, BaseCase{"https://[::1]:8443/", true},
        BaseCase{"", false}, BaseCase{"updates.example", false}, BaseCase{"/releases", false},
        BaseCase{"http://updates.example/", false}, BaseCase{"https:", false},
        BaseCase{"https://", false}, BaseCase{"https:///a", false},
        BaseCase{"https://:8443/", false}, BaseCase{"https://updates.example/?a=b", false},
        BaseCase{"https://updates.example?a", false}, BaseCase{"https://updates.example/#a", false},
        BaseCase{"https://up dates.example/", false},
        BaseCase{"https://updates.example/a b", false},
        BaseCase{"https://user:secret@updates.example/", false},
        BaseCase{"https://updates.example/\"", false},
        BaseCase{"https://updates.example/\n", false}));

TEST(LatestReleaseUrl, PutsExactlyOneSlashBehindTheBase) {
  const std::string wanted = "https://updates.example/releases/macos/latest";
  EXPECT_EQ(latestReleaseUrl("https://updates.example"), wanted);
  EXPECT_EQ(latestReleaseUrl("https://updates.example/"), wanted);
  EXPECT_EQ(latestReleaseUrl("https://updates.example//"), wanted);
  EXPECT_EQ(latestReleaseUrl("https://updates.example/a/b"),
            "https://updates.example/a/b/releases/macos/latest");
}

struct AssetCase {
  std::string tag;
  std::string name;
  std::string path;
};

class AssetUrl : public testing::TestWithParam<AssetCase> {};

TEST_P(AssetUrl, KeepsTheTagAndEncodesWhatAPathMayNotHold) {
  EXPECT_EQ(assetUrl("https://updates.example/", GetParam().tag, GetParam().name),
            "https://updates.example/releases/macos/" + GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Names, AssetUrl,
    testing::Values(AssetCase{"v1.4.0", "Setup-1.4.0.dmg", "v1.4.0/assets/Setup-1.4.0.dmg"},
                    AssetCase{"1/2", "a/b.dmg", "1/2/assets/a/b.dmg"},
                    AssetCase{"v1", "a b.dmg", "v1/assets/a%20b.dmg"},
                    AssetCase{"v1?x=1#y", "100%.dmg", "v1%3Fx=1%23y/assets/100%25.dmg"},
                    AssetCase{"v1", "caf\xC3\xA9.dmg", "v1/assets/caf%C3%A9.dmg"},
                    AssetCase{"v1", "-._~!$&'()*+,;=:@", "v1/assets/-._~!$&'()*+,;=:@"},
                    AssetCase{"v1", "\"<>[]\\^`{|}", "v1/assets/%22%3C%3E%5B%5D%5C%5E%60%7B%7C%7D"},
                    AssetCase{"v1", std::string("a\0b\r\n", 5), "v1/assets/a%00b%0D%0A"},
                    AssetCase{"", "", "/assets/"}));

TEST(FileUrl, EncodesThePath) {
  EXPECT_EQ(fileUrl("/home/u/My Data/100%.dmg"), "file:///home/u/My%20Data/100%25.dmg");
}

TEST(PercentDecoded, ReplacesWholeSequencesOnly) {
  EXPECT_EQ(percentDecoded("a%20b%2fc%2F%C3%a9"), "a b/c/\xC3\xA9");
  EXPECT_EQ(percentDecoded("%"), "%");
  EXPECT_EQ(percentDecoded("%4"), "%4");
  EXPECT_EQ(percentDecoded("%4g%g4%41"), "%4g%g4A");
  EXPECT_EQ(percentDecoded("%%41%2541"), "%A%41");
  EXPECT_EQ(percentDecoded("%00"), std::string(1, '\0'));
  EXPECT_EQ(percentDecoded(""), "");
}

}  // namespace
}  // namespace tessum
