// Where host, user and password come from, and in which order.
#include "cli/connection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cli/failure.h"
#include "cli/password.h"

namespace Orvane::cli {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

class ConnectionTest : public ::testing::Test {
 protected:
  Surroundings Around() {
    Surroundings around;
    around.environment = [this](const char* name) -> std::optional<std::string> {
      const auto found = environment_.find(name);
      if (found == environment_.end()) return std::nullopt;
      return found->second;
    };
    around.input = &input_;
    return around;
  }

  std::string RefusalOf(const ConnectionOptions& options) {
    try {
      ResolveConnection(options, Around());
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.Status(), ExitStatus::kUsage);
      return failure.what();
    }
    return "accepted";
  }

  std::map<std::string, std::string> environment_ = {{"ORVANE_HOST", "env-host"},
                                                     {"ORVANE_PORT", "1234"},
                                                     {"ORVANE_USER", "env-user"},
                                                     {"ORVANE_PASSWORD", "env-password"}};
  std::istringstream input_{"stdin-password\r\nsecond line\n"};
};

TEST_F(ConnectionTest, ComesFromTheEnvironment) {
  const Connection connection = ResolveConnection({}, Around());

  EXPECT_EQ(connection.host, "env-host");
  EXPECT_EQ(connection.port, 1234);
  EXPECT_EQ(connection.user, "env-user");
  EXPECT_EQ(connection.password, "env-password");
}

TEST_F(ConnectionTest, OptionsComeFirst) {
  ConnectionOptions options;
  options.host = "host";
  options.port = 0;
  options.user = "user";
  options.passwordFromStdin = true;

  const Connection connection = ResolveConnection(options, Around());

  EXPECT_EQ(connection.host, "host");
  EXPECT_EQ(connection.port, 0);
  EXPECT_EQ(connection.user, "user");
  EXPECT_EQ(connection.password, "stdin-password");
}

TEST_F(ConnectionTest, HostLosesItsBrackets) {
  environment_["ORVANE_HOST"] = "[fe80::1]";

  EXPECT_EQ(ResolveConnection({}, Around()).host, "fe80::1");
}

TEST_F(ConnectionTest, AUrlIsNoHostAndIsNotShown) {
  for (const char* host : {"https://cmm1", "admin:hidden@cmm1", "https://admin:hidden@cmm1/"}) {
    environment_["ORVANE_HOST"] = host;
    EXPECT_THAT(RefusalOf({}), AllOf(HasSubstr("name or an address alone"), Not(HasSubstr("hidden"))));
  }
}

TEST_F(ConnectionTest, EmptyVariablesCountAsUnset) {
  environment_["ORVANE_HOST"] = "";

  EXPECT_THAT(RefusalOf({}), HasSubstr("--host or ORVANE_HOST"));
}

TEST_F(ConnectionTest, PortOfTheEnvironmentHasToBeANumberInRange) {
  for (const char* port : {"65536", "-1", "1x", "https", " 1"}) {
    environment_["ORVANE_PORT"] = port;
    EXPECT_THAT(RefusalOf({}), HasSubstr("ORVANE_PORT"));
  }
}

TEST_F(ConnectionTest, MissingPasswordIsAskedForAtATerminalOnly) {
  environment_.erase("ORVANE_PASSWORD");
  EXPECT_THAT(RefusalOf({}), HasSubstr("no password"));

  Surroundings around = Around();
  std::string asked;
  around.ask = [&asked](const std::string& question) {
    asked = question;
    return "typed";
  };
  EXPECT_EQ(ResolveConnection({}, around).password, "typed");
  EXPECT_EQ(asked, "Password of env-user at env-host: ");
}

class PasswordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-password-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Write(const std::string& text, mode_t mode) const {
    std::string path = folder_ + "/password";
    std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
    return path;
  }

  static std::string RefusalOf(const std::string& path) {
    try {
      ReadPasswordFile(path);
    } catch (const Failure& failure) {
      return failure.what();
    }
    return "accepted";
  }

  std::string folder_;
};

TEST_F(PasswordFileTest, HoldsThePasswordInItsFirstLine) {
  EXPECT_EQ(ReadPasswordFile(Write("secret with blanks \nnot this\n", 0600)), "secret with blanks ");
  EXPECT_EQ(ReadPasswordFile(Write("no line end", 0400)), "no line end");
}

TEST_F(PasswordFileTest, ReadableByGroupOrOthersIsRefusedWithoutItsContents) {
  for (const mode_t mode : {0640U, 0604U}) {
    const std::string refusal = RefusalOf(Write("secret", mode));
    EXPECT_THAT(refusal, HasSubstr("can be read by others"));
    EXPECT_THAT(refusal, Not(HasSubstr("secret")));
  }
}

TEST_F(PasswordFileTest, MissingEmptyOrNoFileIsRefused) {
  EXPECT_THAT(RefusalOf(folder_ + "/none"), HasSubstr("cannot be read"));
  EXPECT_THAT(RefusalOf(Write("\nsecond", 0600)), HasSubstr("holds no password"));
  EXPECT_THAT(RefusalOf(folder_), HasSubstr("no regular file"));
}

TEST(AskPassword, ReadsALineWithEchoOffAndPutsItBack) {
  int controller = -1;
  int terminal = -1;
  ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
  class Typist : public std::stringbuf {
   public:
    Typist(int typing, int watched) : typing_(typing), watched_(watched) {}
    bool echoWasOff = false;

   protected:
    int sync() override {  // the question is out: echo has to be off before anybody types
      if (!typed_) {
        termios state = {};
        tcgetattr(watched_, &state);
        echoWasOff = (state.c_lflag & ECHO) == 0;
        EXPECT_EQ(write(typing_, "typed\n", 6), 6);
        typed_ = true;
      }
      return 0;
    }

   private:
    int typing_;
    int watched_;
    bool typed_ = false;
  } typist(controller, terminal);
  std::ostream prompt(&typist);

  EXPECT_EQ(AskPassword(terminal, prompt, "Password: "), "typed");

  EXPECT_TRUE(typist.echoWasOff);
  termios after = {};
  tcgetattr(terminal, &after);
  EXPECT_NE(after.c_lflag & ECHO, 0U);
  close(controller);
  close(terminal);
}

}  // namespace
}  // namespace Orvane::cli
