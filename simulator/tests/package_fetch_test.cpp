// Fetching a package: over HTTP, over HTTPS and from a file, and the text that a job ends with for each way in which it
// goes wrong.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "living_chassis.h"
#include "package_server.h"

namespace Orvane::simulator::tests {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

constexpr std::uint64_t kSizeLimit = 100000;
constexpr auto kTimeLimit = std::chrono::milliseconds(300);

Options Limited() {
  Options options;
  options.packageSizeLimit = kSizeLimit;
  options.packageTimeLimit = kTimeLimit;
  return options;
}

class PackageFetch : public LivingChassis {
 protected:
  explicit PackageFetch(const Options& options = Options()) : LivingChassis(BuiltInModel(), options) {}

  /// The last state and text of the job of a switch update.
  std::string End(const std::string& uri) {
    const CimOutcome outcome = Install(Switch(1), uri);
    EXPECT_EQ(outcome.returnValue, "4096") << uri;
    Pass(120);
    return Job(outcome.job);
  }
};

class LimitedFetch : public PackageFetch {
 protected:
  LimitedFetch() : PackageFetch(Limited()) {}
};

constexpr const char* kFlashed = "7 Flash Completed with no apparent errors";

TEST_F(PackageFetch, OverHttpAsksForPathAndQuery) {
  const PackageServer server(PackageServer::Kind::kHttp, PackageServer::Answer(MakePackage("switch", "7.3")));

  EXPECT_EQ(End(server.Uri()), kFlashed);

  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_THAT(requests[0], StartsWith("GET /path/p.pkg?a=1&b=%20 HTTP/1.1\r\n"));
  EXPECT_THAT(requests[0], AllOf(HasSubstr("Host: 127.0.0.1:"), Not(HasSubstr("Authorization"))));
  EXPECT_THAT(Images("VORTA:iom01:"), ElementsAre("7.1 2 6", "7.3 6 4", "3.2 2"));
}

TEST_F(PackageFetch, OverHttpUsesTheCredentialsOfTheUri) {
  const PackageServer server(PackageServer::Kind::kHttp, PackageServer::Answer(MakePackage("switch", "7.3")));

  EXPECT_EQ(End(server.Uri("U:p%40ss@")), kFlashed);

  EXPECT_THAT(server.Requests().at(0), HasSubstr("Authorization: Basic VTpwQHNz\r\n"));  // U:p@ss
  EXPECT_THAT(server.Requests().at(0), Not(HasSubstr("U:p")));
}

TEST_F(PackageFetch, OverHttps) {
  const PackageServer server(PackageServer::Kind::kHttps, PackageServer::Answer(MakePackage("switch", "7.3")));

  EXPECT_EQ(End(server.Uri()), kFlashed);
}

TEST_F(PackageFetch, FromAFileWithAnyName) {
  const TemporaryFile package(MakePackage("switch", "7.3"));
  const std::string name = package.Path() + " %";
  ASSERT_EQ(::link(package.Path().c_str(), name.c_str()), 0);

  EXPECT_EQ(End("file://localhost" + package.Path() + "%20%25"), kFlashed);
  EXPECT_EQ(End("FILE:" + package.Path()), kFlashed);
  ::unlink(name.c_str());
}

TEST_F(PackageFetch, ShowsNoCredentialsInItsJobs) {
  const CimOutcome outcome = Install(Switch(1), "http://U:s3cret@127.0.0.1:1/p");
  Pass(120);
  const CimInstance job = Client().Find("CIM_ConcreteJob", "InstanceID", outcome.job);
  for (const auto& [name, text] : job.values) EXPECT_THAT(text, Not(HasSubstr("s3cret"))) << name;
}

TEST_F(PackageFetch, SaysThatAFileDoesNotExist) {
  constexpr const char* kText = "10 Firmware download operation failed: file does not exist";
  EXPECT_EQ(End("file:///no/such/package"), kText);
  EXPECT_EQ(End("file:///dev/null/package"), kText);
  for (const char* status : {"404 Not Found", "410 Gone"}) {
    const PackageServer server(PackageServer::Kind::kHttp,
                               "HTTP/1.1 " + std::string(status) + "\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(End(server.Uri()), kText);
  }
}

TEST_F(PackageFetch, ReadsRegularFilesOnly) {
  const TemporaryFile place("");
  const std::string pipe = place.Path() + ".pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  constexpr const char* kText = "10 Firmware download operation failed: this is no regular file";
  EXPECT_EQ(End("file://" + pipe), kText);
  EXPECT_EQ(End("file:///dev/zero"), kText);
  EXPECT_EQ(End("file:///"), kText);
  ::unlink(pipe.c_str());
}

TEST_F(PackageFetch, SaysThatTheHostCannotBeContacted) {
  constexpr const char* kText = "10 Firmware download operation failed: failed to contact host";
  EXPECT_EQ(End("http://127.0.0.1:1/p"), kText);
  EXPECT_EQ(End("https://[::1]:1/p"), kText);
}

TEST_F(PackageFetch, FollowsNoRedirect) {
  const PackageServer target(PackageServer::Kind::kHttp, PackageServer::Answer(MakePackage("switch", "7.3")));
  const PackageServer server(PackageServer::Kind::kHttp,
                             "HTTP/1.1 302 Found\r\nLocation: " + target.Uri() + "\r\nContent-Length: 0\r\n\r\n");

  EXPECT_EQ(End(server.Uri()), "10 Firmware download operation failed: the host answered with HTTP status 302");
  EXPECT_TRUE(target.Requests().empty());
}

TEST_F(PackageFetch, SaysWhatElseTheHostAnswered) {
  const PackageServer server(PackageServer::Kind::kHttp, "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(End(server.Uri()), "10 Firmware download operation failed: the host answered with HTTP status 401");
}

TEST_F(PackageFetch, SaysThatTheConnectionWasLost) {
  constexpr const char* kText = "10 DCSS_RC_RECV_FAIL: the connection was lost during the download";
  for (const char* answer :
       {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhalf", "HTTP/1.1 200", "no HTTP\r\n\r\n", ""}) {
    const PackageServer server(PackageServer::Kind::kHttp, answer);
    EXPECT_EQ(End(server.Uri()), kText) << answer;
  }
}

TEST_F(PackageFetch, SaysThatThereIsNoTls) {
  const PackageServer server(PackageServer::Kind::kHttp, PackageServer::Answer("x"));
  std::string uri = server.Uri();
  uri.insert(4, "s");
  EXPECT_EQ(End(uri), "10 Firmware download operation failed: no TLS connection with the host");
}

TEST_F(LimitedFetch, GivesUpATooLargePackage) {
  const std::string text =
      "10 Firmware download operation failed: the package is larger than " + std::to_string(kSizeLimit) + " bytes";
  const std::string body(kSizeLimit + 1, ' ');
  const PackageServer server(PackageServer::Kind::kHttp, PackageServer::Answer(body));
  const PackageServer endless(PackageServer::Kind::kHttp, "HTTP/1.1 200 OK\r\n\r\n" + body);
  const TemporaryFile file(body);

  EXPECT_EQ(End(server.Uri()), text);
  EXPECT_EQ(End(endless.Uri()), text);
  EXPECT_EQ(End(file.Uri()), text);
}

TEST_F(LimitedFetch, GivesUpAHostThatNeverEnds) {
  constexpr const char* kText = "10 DCSS_RC_RECV_FAIL: the connection was lost during the download";
  const std::string megabyte(1024UL * 1024, 'x');
  std::string package = MakePackage("switch", "7.3");
  const std::string note = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;note=" + megabyte + "\r\n" +
                           package.substr(0, 1) + "\r\n";
  for (const std::string& answer : {note, "HTTP/1.1 200 OK\r\nX: " + megabyte, "HTTP/1.1 200 " + megabyte}) {
    const PackageServer server(PackageServer::Kind::kHttp, answer);
    EXPECT_EQ(End(server.Uri()), kText) << answer.substr(0, 60);
  }
}

TEST_F(LimitedFetch, TakesAPackageOfTheLargestSize) {
  std::string body = MakePackage("switch", "7.3");
  body.append(kSizeLimit - body.size(), ' ');
  const PackageServer server(PackageServer::Kind::kHttp, PackageServer::Answer(body));
  const TemporaryFile file(body);

  EXPECT_EQ(End(server.Uri()), kFlashed);
  EXPECT_EQ(End(file.Uri()), kFlashed);
}

TEST_F(LimitedFetch, GivesUpATooSlowHost) {
  constexpr const char* kText = "10 Firmware download operation failed: timeout";
  const PackageServer silent(PackageServer::Kind::kSilent, "");
  EXPECT_EQ(End(silent.Uri()), kText);
  std::string secure = silent.Uri();
  secure.insert(4, "s");
  EXPECT_EQ(End(secure), kText);
}

TEST_F(PackageFetch, EndsWithTheSimulator) {
  const PackageServer silent(PackageServer::Kind::kSilent, "");
  EXPECT_EQ(Install(Switch(1), silent.Uri()).returnValue, "4096");
  const auto start = std::chrono::steady_clock::now();
  simulator_.reset();
  // Long before the time limit of the download.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  Pass(1);
}

TEST_F(PackageFetch, SaysWhatIsWrongWithAPackage) {
  const std::string good = MakePackage("switch", "7.3");
  const auto with = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    return text.replace(text.find(from), from.size(), to);
  };
  struct {
    std::string document;
    const char* text;
  } const cases[] = {
      {"", "this is no firmware package"},
      {"firmware", "this is no firmware package"},
      {"[1]", "this is no firmware package"},
      {R"({"target":"switch"})", "this is no firmware package"},
      {with("package\":1", "package\":2"), "the package has an unknown format"},
      {with("\"target\"", "\"x\":1,\"target\""), "the package has an unknown member"},
      {with("\"switch\"", "\"node\""), "the package is for an unknown target"},
      {with("\"switch\"", "7"), "the member \"target\" of the package is no string"},
      {with("\"version\":\"7.3\",", ""), "the package has no member \"version\""},
      {with("\"7.3\"", "\"\""), "the version of the package is empty or too long"},
      {with("\"7.3\"", "\"" + std::string(65, '7') + "\""), "the version of the package is empty or too long"},
      {with("\"7.3\"", R"("7\u00003")"), "the version of the package holds control characters"},
      {with("\"7.3\"", R"("7\n3")"), "the version of the package holds control characters"},
      {MakePackage("switch", "7.3", ",\"build\":" + std::string(100000, '[')),
       "the package holds a value that is neither text nor number"},
      {MakePackage("switch", "7.3", R"(,"build":{})"), "the package holds a value that is neither text nor number"},
      {MakePackage("switch", "7.3", R"(,"image":"other")"), "the package holds an unknown image"},
      {MakePackage("switch", "7.3", R"(,"build":65536)"),
       "the member \"build\" of the package is no number from 0 to 65535"},
      {MakePackage("switch", "7.3", R"(,"major":-1)"),
       "the member \"major\" of the package is no number from 0 to 65535"},
      {with("\"payload\":\"", "\"payload\":\"*"), "the payload of the package is not base64"},
  };
  for (const auto& wrong : cases) {
    const TemporaryFile package(wrong.document);
    EXPECT_EQ(End(package.Uri()), "10 Flashing ended with failure: " + std::string(wrong.text)) << wrong.document;
  }
}

TEST_F(PackageFetch, SaysThatTheChecksumDiffers) {
  std::string package = MakePackage("switch", "7.3");
  char& digit = package.at(package.find("\"sha256\":\"") + 10);
  digit = digit == '0' ? '1' : '0';
  const TemporaryFile file(package);
  EXPECT_EQ(End(file.Uri()), "10 Fingerprint mismatch: the payload does not have the checksum of the package");
}

TEST_F(PackageFetch, TakesNumbersFromTheVersionUnlessThePackageHasThem) {
  struct {
    const char* version;
    const char* more;
    const char* numbers;
  } const cases[] = {{"7.3.9", "", "7 3 9 0"}, {"7.3", R"(,"revision":5,"build":8)", "7 3 5 8"},
                     {"8", "", "8 0 0 0"},     {"7.3.9.1", "", "0 0 0 0"},
                     {"7.3b", "", "0 0 0 0"},  {"70000.1", "", "0 0 0 0"}};
  for (const auto& row : cases) {
    const TemporaryFile package(MakePackage("switch", row.version, row.more));
    EXPECT_EQ(End(package.Uri()), kFlashed);
    const CimInstance image = Client().Find("CIM_SoftwareIdentity", "InstanceID", "VORTA:iom01:main2");
    EXPECT_EQ(image["VersionString"], row.version);
    EXPECT_EQ(image["MajorVersion"] + " " + image["MinorVersion"] + " " + image["RevisionNumber"] + " " +
                  image["BuildNumber"],
              row.numbers);
  }
}

}  // namespace
}  // namespace Orvane::simulator::tests
