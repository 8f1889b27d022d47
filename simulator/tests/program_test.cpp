// The program orvane-simulator from outside: what it prints, how it ends, and that it never serves after a wrong start.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "cim_client.h"
#include "loopback_client.h"

namespace Orvane::simulator {
namespace {

using std::chrono::seconds;
using testing::HasSubstr;
using testing::StartsWith;
using tests::ChildProcess;
using tests::PlainClient;
using tests::TlsClient;

constexpr auto kBound = seconds(30);  // of any one step, generous for instrumented builds
constexpr const char* kSecret = "s3cret-of-this-test";
// "USERID" and the secret
constexpr const char* kCredentials = "Authorization: Basic VVNFUklEOnMzY3JldC1vZi10aGlzLXRlc3Q=\r\n";

bool Listens(std::uint16_t port) {
  try {
    const PlainClient client(port);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

// A port that was free a moment ago.
std::uint16_t FreePort() {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  EXPECT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), size), 0);
  EXPECT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
  ::close(listener);
  return ntohs(address.sin_port);
}

struct Ended {
  std::optional<int> status;
  std::string output;
  std::string error;
};

class Program : public testing::Test {
 protected:
  Program() {
    std::string pattern = testing::TempDir() + "orvane-simulator-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
  }
  ~Program() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::string File(const std::string& name, const std::string& text, unsigned mode = 0600) const {
    std::string path = (folder_ / name).string();
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }

  std::string PasswordFile() const { return File("password", std::string(kSecret) + "\n"); }

  static std::vector<std::string> Command(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {ORVANE_SIMULATOR_PROGRAM};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
  }

  static Ended Run(const std::vector<std::string>& arguments) {
    ChildProcess child(Command(arguments));
    Ended ended;
    ended.status = child.Wait(kBound);
    ended.output = child.Output().ReadAll(seconds(1));
    ended.error = child.Error().ReadAll(seconds(1));
    return ended;
  }

  // Started with a fixed port, the program must end with 2, one line that says why, and no listener.
  void ExpectRefusal(std::vector<std::string> arguments, const std::string& reason) const {
    const std::uint16_t port = FreePort();
    arguments.insert(arguments.end(), {"--http", std::to_string(port)});
    const Ended ended = Run(arguments);
    EXPECT_EQ(ended.status, 2);
    EXPECT_EQ(ended.output, "");
    EXPECT_EQ(ended.error, "orvane-simulator: " + reason + "\n");
    EXPECT_FALSE(Listens(port));
  }

  std::filesystem::path folder_;
};

struct BadDocument {
  const char* name;
  const char* text;
  const char* reason;
};

void PrintTo(const BadDocument& bad, std::ostream* out) { *out << bad.name; }

class ProgramWithBadModel : public Program, public testing::WithParamInterface<BadDocument> {};

TEST_P(ProgramWithBadModel, NamesFilePointerAndReasonAndServesNothing) {
  const std::string model = File("model.json", GetParam().text);
  ExpectRefusal({"--no-authentication", "--model", model}, model + ": " + GetParam().reason);
}

constexpr BadDocument kBadDocuments[] = {
    {"BayTakenTwice", R"({"formatVersion":1,"chassis":{},"nodes":[{"bay":4},{"bay":4}]})",
     "/nodes/1/bay: the bay node04 is taken already"},
    {"UnknownMember", R"({"formatVersion":1,"chassis":{"colour":"red"}})", "/chassis/colour: unknown member"},
    {"WrongType", R"({"formatVersion":1,"chassis":{},"cmms":[{"bay":"1"}]})", "/cmms/0/bay: must be an integer"},
    {"MissingMember", R"({"formatVersion":1})", R"(/: the member "chassis" is missing)"},
    {"TwinMember", R"({"formatVersion":1,"chassis":{"name":"a","name":"b"}})",
     "/chassis/name: stands twice in one object"},
    {"Empty", "", "holds no text"},
};

INSTANTIATE_TEST_SUITE_P(Documents, ProgramWithBadModel, testing::ValuesIn(kBadDocuments),
                         [](const testing::TestParamInfo<BadDocument>& bad) { return bad.param.name; });

TEST_F(Program, RefusesAModelThatIsNoJson) {
  const std::string model = File("model.json", "{\"chassis\":");
  const Ended ended = Run({"--no-authentication", "--model", model});
  EXPECT_EQ(ended.status, 2);
  EXPECT_EQ(ended.output, "");
  EXPECT_THAT(ended.error, StartsWith("orvane-simulator: " + model + ": /chassis: is not JSON: byte 12: "));
}

TEST_F(Program, RefusesAModelThatCannotBeRead) {
  const std::string absent = (folder_ / "absent.json").string();
  ExpectRefusal({"--no-authentication", "--model", absent}, absent + ": cannot be read: No such file or directory");
  ExpectRefusal({"--no-authentication", "--model", folder_.string()},
                folder_.string() + ": cannot be read: Is a directory");
}

TEST_F(Program, RefusesPasswordFilesThatDoNotServe) {
  const std::string absent = (folder_ / "absent").string();
  ExpectRefusal({"--password-file", absent}, "password file " + absent + ": No such file or directory");
  ExpectRefusal({"--password-file", folder_.string()}, "password file " + folder_.string() + ": is not a regular file");
  const std::string empty = File("empty", "\nsecond line\n");
  ExpectRefusal({"--password-file", empty}, "password file " + empty + ": its first line is empty");
  const std::string endless = File("endless", std::string(5000, 'x'));
  ExpectRefusal({"--password-file", endless}, "password file " + endless + ": its first line is too long");
  const std::string fifo = (folder_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ExpectRefusal({"--password-file", fifo}, "password file " + fifo + ": is not a regular file");
}

TEST_F(Program, RefusesPasswordFilesOpenToOthers) {
  for (const unsigned mode : {0640U, 0620U, 0610U, 0604U, 0602U, 0601U, 0644U}) {
    const std::string file = File("password", std::string(kSecret) + "\n", mode);
    ExpectRefusal({"--password-file", file},
                  "password file " + file + ": is open to group or others; allow its owner only (chmod 600)");
  }
}

TEST_F(Program, LooksAtTheFileBehindALink) {
  const std::string file = File("open", std::string(kSecret) + "\n", 0644);
  const std::string link = (folder_ / "link").string();
  std::filesystem::create_symlink(file, link);
  ExpectRefusal({"--password-file", link},
                "password file " + link + ": is open to group or others; allow its owner only (chmod 600)");
}

TEST_F(Program, RefusesWrongUsage) {
  ExpectRefusal({}, "give --password-file FILE, or --no-authentication to serve everybody");
  ExpectRefusal({"--no-authentication", "--address", "localhost"}, "'localhost' is not an address to listen on");
  for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
           {"--no-such-option"}, {"--http", "65536"}, {"--https", "-2"}, {"--http", "x"}, {"--run-seconds", "0"}}) {
    std::vector<std::string> arguments = wrong;
    arguments.emplace_back("--no-authentication");
    const Ended ended = Run(arguments);
    EXPECT_EQ(ended.status, 2) << wrong[0];
    EXPECT_EQ(ended.output, "") << wrong[0];
    EXPECT_NE(ended.error, "") << wrong[0];
  }
  const Ended both = Run({"--no-authentication", "--password-file", PasswordFile()});
  EXPECT_EQ(both.status, 2);
}

TEST_F(Program, HelpEndsWithZero) {
  const Ended ended = Run({"--help"});
  EXPECT_EQ(ended.status, 0);
  EXPECT_THAT(ended.output, HasSubstr("--password-file"));
}

// The signal that stops the program.
class ProgramThatServes : public Program, public testing::WithParamInterface<int> {};

TEST_P(ProgramThatServes, PrintsItsPortsServesAndStopsWithZero) {
  ChildProcess child(Command({"--password-file", PasswordFile()}));
  const std::string line = child.Output().ReadLine(kBound);
  const auto ports = nlohmann::json::parse(line, nullptr, false);
  ASSERT_TRUE(ports.is_object()) << line;
  ASSERT_EQ(ports.size(), 2U);
  const auto http = ports.at("http").get<std::uint16_t>();
  const auto https = ports.at("https").get<std::uint16_t>();
  EXPECT_EQ(line, "{\"http\":" + std::to_string(http) + ",\"https\":" + std::to_string(https) + "}\n");

  const std::string request =
      "POST /cimom HTTP/1.1\r\nHost: a\r\nContent-Type: application/xml\r\nContent-Length: 0\r\n";
  // Both connections stay open while the program is stopped.
  PlainClient plain(http);
  TlsClient tls(https);
  plain.Send(request + "\r\n");
  EXPECT_THAT(plain.ReadUntil("\r\n\r\n"), StartsWith("HTTP/1.1 401 "));
  plain.Send(request + kCredentials + "\r\n");
  EXPECT_THAT(plain.ReadUntil("\r\n\r\n"), HasSubstr("CIMError: unsupported-operation"));
  tls.Send(request + kCredentials + "\r\n");
  EXPECT_THAT(tls.ReadUntil("\r\n\r\n"), HasSubstr("CIMError: unsupported-operation"));

  child.Signal(GetParam());
  EXPECT_EQ(child.Wait(kBound), 0);
  EXPECT_FALSE(Listens(http));
  EXPECT_FALSE(Listens(https));
  EXPECT_EQ(child.Output().ReadAll(seconds(1)), "");
  EXPECT_EQ(child.Error().ReadAll(seconds(1)), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramThatServes, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& signal) {
                           return std::string(signal.param == SIGTERM ? "Sigterm" : "Sigint");
                         });

TEST_F(Program, StopsByItselfAfterTheGivenTime) {
  const Ended ended = Run({"--no-authentication", "--https", "0", "--run-seconds", "1"});
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.error, "");
  const auto ports = nlohmann::json::parse(ended.output, nullptr, false);
  ASSERT_TRUE(ports.is_object()) << ended.output;
  EXPECT_EQ(ports.size(), 1U);
  EXPECT_NE(ports.at("https").get<int>(), 0);
}

TEST_F(Program, StopsBeforeTheGivenTimeWhenToldTo) {
  ChildProcess child(Command({"--no-authentication", "--http", "0", "--run-seconds", "3600"}));
  ASSERT_THAT(child.Output().ReadLine(kBound), StartsWith("{\"http\":"));
  child.Signal(SIGTERM);
  EXPECT_EQ(child.Wait(kBound), 0);
}

TEST_F(Program, ServesAModelFileToEverybodyOnTheGivenPort) {
  const std::uint16_t port = FreePort();
  ChildProcess child(
      Command({"--no-authentication", "--model", ORVANE_BUILT_IN_MODEL, "--http", std::to_string(port)}));
  EXPECT_EQ(child.Output().ReadLine(kBound), "{\"http\":" + std::to_string(port) + "}\n");
  PlainClient client(port);
  client.Send("POST /cimom HTTP/1.1\r\nHost: a\r\nContent-Type: application/xml\r\nContent-Length: 0\r\n\r\n");
  EXPECT_THAT(client.ReadUntil("\r\n\r\n"), HasSubstr("CIMError: unsupported-operation"));
}

TEST_F(Program, LetsTimePassFaster) {
  ChildProcess child(Command({"--no-authentication", "--http", "0", "--time-scale", "2000"}));
  const auto ports = nlohmann::json::parse(child.Output().ReadLine(kBound), nullptr, false);
  ASSERT_TRUE(ports.is_object());
  tests::CimClient client(ports.at("http").get<std::uint16_t>());
  const auto module = [&] { return client.Find("VORTA_IOModuleComputerSystem", "Name", "iomodule01"); };

  EXPECT_EQ(client
                .Invoke("VORTA_IOModuleComputerSystem", module().name, "RequestStateChange",
                        {tests::Scalar("RequestedState", "uint16", "11")})
                .returnValue,
            "0");
  // A minute and a half in the chassis; without the scale the bound would come first.
  const auto end = std::chrono::steady_clock::now() + kBound;
  while (module()["PostStatus"] != "511" && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(module()["PostStatus"], "511");
  EXPECT_EQ(module()["RequestedState"], "11");
}

TEST_F(Program, NamesThePortThatIsTaken) {
  ChildProcess first(Command({"--no-authentication", "--http", "0"}));
  const auto ports = nlohmann::json::parse(first.Output().ReadLine(kBound), nullptr, false);
  ASSERT_TRUE(ports.is_object());
  const std::string taken = std::to_string(ports.at("http").get<int>());

  const Ended second = Run({"--no-authentication", "--http", taken});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.output, "");
  EXPECT_EQ(second.error, "orvane-simulator: cannot listen on 127.0.0.1 port " + taken + ": Address already in use\n");
}

}  // namespace
}  // namespace Orvane::simulator
