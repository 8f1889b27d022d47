// Package URIs: which are refused, and what can be seen of a package.
#include "cli/operations/package_uri.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/failure.h"
#include "cli/operations/offered_version.h"

namespace Orvane::cli {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

std::string RefusalOf(const std::string& uri) {
  try {
    RequirePackageUri(uri);
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Status(), ExitStatus::kUsage);
    return failure.what();
  }
  return "taken";
}

TEST(RequirePackageUri, TakesEverySchemeAndOddCharacters) {
  for (const char* uri : {"https://host/p", "HTTP://host/p", "file:///p%20q", "sftp://u:p@host/p", "tftp:p",
                          "a+b-c.1:x", "file:/folder/p@1", "https://host/\xC3\xA4?x=1&y='"}) {
    EXPECT_EQ(RefusalOf(uri), "taken") << uri;
  }
}

TEST(RequirePackageUri, RefusesWhatIsNone) {
  EXPECT_THAT(RefusalOf(""), HasSubstr("empty"));
  for (const char* uri : {"pkg.json", "/path/pkg.json", "://host/p", "1http://host", "http:", "ht tp://x"}) {
    EXPECT_NE(RefusalOf(uri), "taken") << uri;
  }
  EXPECT_THAT(RefusalOf("https://host/a b"), HasSubstr("blank"));
  EXPECT_THAT(RefusalOf("https://host/a\n"), HasSubstr("control"));
  for (const char* uri : {"https://host/a\"b", "https://host/a<b", "https://host/a>b"}) {
    EXPECT_THAT(RefusalOf(uri), HasSubstr("quote")) << uri;
  }
  EXPECT_THAT(RefusalOf("https://host/" + std::string(65536, 'a')), HasSubstr("65549 bytes"));
}

TEST(RequirePackageUri, ShowsNoCredentialsInItsRefusal) {
  for (const char* uri :
       {"1x://user:secret@host/", "https://user:sec\"ret@host/", "user:secret@host/p", "//user:secret@host/p",
        "scp:user:secret@host:/p", "https:user:secret@host/p", "https:/user:secret@host/p"}) {
    EXPECT_THAT(RefusalOf(uri), AllOf(Not("taken"), Not(HasSubstr("sec")))) << uri;
  }
}

class OfferedVersionTest : public ::testing::Test {
 protected:
  OfferedVersionTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-offer-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
  }
  ~OfferedVersionTest() override { std::filesystem::remove_all(folder_); }

  std::optional<std::string> Offered(const std::string& text) const {
    std::ofstream(folder_ / "a package") << text;
    return OfferedVersion("file://" + (folder_ / "a%20package").string());
  }

  std::filesystem::path folder_;
};

TEST_F(OfferedVersionTest, IsReadFromAPackageOfTheSimulator) {
  EXPECT_EQ(Offered(R"({"orvane_package": 1, "target": "switch", "version": "7.3", "build": 1100})"),
            "7.3 (1100) for switch");
  EXPECT_EQ(Offered(R"({"orvane_package": 1, "version": "7.3"})"), "7.3");
}

TEST_F(OfferedVersionTest, IsNotGuessed) {
  EXPECT_EQ(Offered("PK\x03\x04"), std::nullopt);
  EXPECT_EQ(Offered(R"({"version": "7.3"})"), std::nullopt);
  EXPECT_EQ(Offered(R"({"orvane_package": 1, "version": 7})"), std::nullopt);
  for (const char* uri : {"file:///nonexistent", "https://host/p", "file://host/etc/passwd", "file://", "file:x"}) {
    EXPECT_EQ(OfferedVersion(uri), std::nullopt) << uri;
  }
  EXPECT_EQ(OfferedVersion("file://" + folder_.string()), std::nullopt);
}

}  // namespace
}  // namespace Orvane::cli
