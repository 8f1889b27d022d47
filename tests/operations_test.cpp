// Every operation of the command against the simulated chassis, which lives in a time of its own: what is printed, what
// is kept in the journal, and what the command ends with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <orvane/simulator/simulator.h>

#include <algorithm>
#include <csignal>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "testing/cim_server.h"
#include "tests/json_schema.h"
#include "tests/process.h"

namespace Orvane::tests {
namespace {

using nlohmann::json;
using ::testing::AllOf;
using ::testing::AnyOf;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

using Words = std::vector<std::string>;

constexpr const char* kPassword = "s3cret";

std::string Package(const std::string& name) {
  return "file://" ORVANE_SOURCE_DIR "/docs/examples/packages/" + name + ".json";
}

Words operator+(Words words, const Words& more) {
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

Result Simulated(const Words& command) { return RunOrvane({Words{"--simulate"} + command, {}, ""}); }

json DocumentOf(const Result& result) {
  json document = json::parse(result.output);
  EXPECT_THAT(CheckSchema(json::parse(ReadFile(ORVANE_SOURCE_DIR "/docs/output.schema.json")), document), IsEmpty());
  return document;
}

std::vector<json> JsonLines(const std::string& text) {
  std::vector<json> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(json::parse(line));
  return lines;
}

struct Run {
  const char* name;
  Words command;
  int code;
  const char* result;
};

void PrintTo(const Run& run, std::ostream* out) { *out << run.name; }

// Bay 1 holds a switch that defers updates, bay 3 one that does not, bay 4 a pass-through module; bay 1 a node too.
const std::vector<Run> kChanges = {
    {"CmmUpdate", {"cmm", "update", "--package", Package("cmm")}, 0, "answers again after its restart"},
    {"CmmUpdateOnly", {"cmm", "update", "--no-reboot", "--package", Package("cmm")}, 0, "the CMM was not restarted"},
    {"CmmReboot", {"cmm", "reboot"}, 0, "the CMM was restarted and answers again"},
    {"CmmRebootOnly", {"cmm", "reboot", "--no-wait"}, 0, "the CMM went down to restart (--no-wait was given)"},
    {"SwitchUpdate",
     {"switch", "update", "--bay", "1", "--package", Package("switch-main"), "--package", Package("switch-boot")},
     0,
     "installed, and the switch was restarted"},
    {"SwitchUpdateOnly",
     {"switch", "update", "--bay", "1", "--no-reboot", "--package", Package("switch-main")},
     0,
     "installed; the switch was not restarted"},
    {"SwitchUpdateOfOneThatRestartsItself",
     {"switch", "update", "--bay", "3", "--package", Package("switch-main")},
     0,
     "installed; the switch was not asked to restart"},
    {"SwitchActivate", {"switch", "activate", "--bay", "1"}, 0, "the fallback image is the next one"},
    {"SwitchReboot", {"switch", "reboot", "--bay", "1"}, 0, "the switch restarts"},
    {"SwitchReseat", {"switch", "reseat", "--bay", "1"}, 0, "the switch is power-cycled"},
    {"PassThruUpdate", {"passthru", "update", "--bay", "4", "--package", Package("passthru")}, 0, "installed"},
    {"PassThruReboot", {"passthru", "reboot", "--bay", "4"}, 0, "the module restarts"},
    {"PassThruReseat", {"passthru", "reseat", "--bay", "4"}, 0, "the module is power-cycled"},
    {"BladeReseat", {"blade", "reseat", "--bay", "1"}, 0, "the node is power-cycled"},
};

const std::vector<Run> kQuestions = {
    {"SwitchVerify", {"switch", "verify", "--bay", "1"}, 0, "has passed its power-on self test"},
    {"SwitchEhcm", {"switch", "ehcm", "--bay", "1"}, 0, "is ready for a firmware update"},
    {"SwitchDefers", {"switch", "deferred", "--bay", "1"}, 33, "supported"},
    {"SwitchDoesNotDefer", {"switch", "deferred", "--bay", "3"}, 34, "not supported"},
    {"PassThruVerify", {"passthru", "verify", "--bay", "4"}, 0, "has passed its power-on self test"},
};

std::string NameOf(const ::testing::TestParamInfo<Run>& info) { return info.param.name; }

class EveryChange : public ::testing::TestWithParam<Run> {};
INSTANTIATE_TEST_SUITE_P(Operations, EveryChange, ::testing::ValuesIn(kChanges), NameOf);

class EveryQuestion : public ::testing::TestWithParam<Run> {};
INSTANTIATE_TEST_SUITE_P(Operations, EveryQuestion, ::testing::ValuesIn(kQuestions), NameOf);

TEST_P(EveryChange, IsDoneAndSaysSo) {
  const Result result = Simulated(GetParam().command + Words{"--yes"});

  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_THAT(result.output, HasSubstr(GetParam().result));
  EXPECT_THAT(result.errors, Not(HasSubstr("orvane:")));
}

TEST_P(EveryQuestion, IsAnswered) {
  const Result result = Simulated(GetParam().command);

  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_THAT(result.output, HasSubstr(GetParam().result));
}

TEST_P(EveryQuestion, IsAnsweredAsADocument) {
  const json document = DocumentOf(Simulated(GetParam().command + Words{"-o", "json"}));

  EXPECT_EQ(document["code"], GetParam().code);
  EXPECT_THAT(document["message"].get<std::string>(), HasSubstr(GetParam().result));
}

TEST_P(EveryChange, PrintsOneDocumentAndOnlyJsonLinesBesideIt) {
  const Result result = Simulated(GetParam().command + Words{"--yes", "-o", "json", "--progress", "jsonl"});

  const json document = DocumentOf(result);
  EXPECT_EQ(document["operation"], GetParam().command[0] + " " + GetParam().command[1]);
  EXPECT_EQ(document["code"], 0);
  EXPECT_THAT(document["message"].get<std::string>(), HasSubstr(GetParam().result));
  const std::vector<json> events = JsonLines(result.errors);
  EXPECT_THAT(events, Not(IsEmpty()));
  for (const json& event : events) EXPECT_EQ(event["target"], document["data"]["target"]) << event;
}

TEST_P(EveryChange, IsRefusedWithoutATerminalOrYes) {
  const Result result = Simulated(GetParam().command);

  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.output, "");
  EXPECT_THAT(result.errors, HasSubstr("--yes"));
}

TEST_P(EveryChange, KeepsAJournal) {
  const Folder folder;
  const std::string journal = folder.Path("journal");

  Simulated(GetParam().command + Words{"--yes", "--journal", journal});

  const json schema = json::parse(ReadFile(ORVANE_SOURCE_DIR "/docs/journal.schema.json"));
  const std::vector<json> records = JsonLines(ReadFile(journal));
  ASSERT_GE(records.size(), 2U);
  for (const json& record : records) EXPECT_THAT(CheckSchema(schema, record), IsEmpty()) << record;
  EXPECT_EQ(records.front()["event"], "started");
  EXPECT_EQ(records.back()["event"], "finished");
  EXPECT_EQ(records.back()["code"], 0);
  EXPECT_EQ(records.back()["exit_status"], 0);
  const auto jobs = std::count_if(records.begin(), records.end(), [](const json& r) { return r["event"] == "job"; });
  EXPECT_EQ(records.back()["jobs"].size(), static_cast<std::size_t>(jobs));
}

// A chassis in this process, whose requests are counted.
class CountedChassis {
 public:
  CountedChassis() : simulator_(simulator::BuiltInModel(), Served()) {}

  Invocation Access(const Words& command) const {
    return {
        Words{"--host", "127.0.0.1", "--port", std::to_string(simulator_.HttpsPort()), "--user", "USERID"} + command,
        {{"ORVANE_PASSWORD", kPassword}},
        ""};
  }
  std::uint64_t Reads() const { return simulator_.RequestCount("EnumerateInstances"); }
  std::uint64_t Changes() const {
    return simulator_.RequestCount("InvokeMethod") + simulator_.RequestCount("ModifyInstance");
  }

 private:
  static simulator::Options Served() {
    simulator::Options options;
    options.password = kPassword;
    return options;
  }

  simulator::Simulator simulator_;
};

TEST_P(EveryChange, IsOnlyLookedAtByCheck) {
  const CountedChassis chassis;

  const Result result = RunOrvane(chassis.Access(GetParam().command + Words{"--check"}));

  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  EXPECT_THAT(result.output, AllOf(HasSubstr("target "), HasSubstr("to do ")));
  EXPECT_GT(chassis.Reads(), 0U);
  EXPECT_EQ(chassis.Changes(), 0U);
}

TEST_P(EveryChange, CheckedAsADocumentHoldsThePlan) {
  const json document = DocumentOf(Simulated(GetParam().command + Words{"--check", "-o", "json"}));

  EXPECT_EQ(document["code"], 0);
  EXPECT_THAT(document["data"]["plan"], Not(IsEmpty()));
  EXPECT_EQ(document["data"]["versions_offered"].size(), document["data"]["packages"].size());
}

TEST_P(EveryChange, IsNotDoneWhenTheAnswerIsNo) {
  const CountedChassis chassis;

  const Result result = RunOrvaneOnTerminal(chassis.Access(GetParam().command), "[y/N]", "\n");

  EXPECT_EQ(result.status, 130);
  EXPECT_THAT(result.output, HasSubstr("nothing was changed"));
  EXPECT_EQ(chassis.Changes(), 0U);
}

TEST_P(EveryChange, RefusesAWrongPassword) {
  const CountedChassis chassis;
  Invocation run = chassis.Access(GetParam().command + Words{"--yes"});
  run.environment["ORVANE_PASSWORD"] = "wrong";

  const Result result = RunOrvane(run);

  EXPECT_EQ(result.status, 5) << result.errors;
  EXPECT_THAT(result.errors, HasSubstr("refused the user"));
}

TEST_P(EveryChange, TellsARefusedConnection) {
  const Result result =
      RunOrvane({Words{"--host", "127.0.0.1", "--port", "1", "--user", "U"} + GetParam().command + Words{"--yes"},
                 {{"ORVANE_PASSWORD", kPassword}},
                 ""});

  EXPECT_EQ(result.status, 3) << result.errors;
}

TEST(CmmUpdate, ReportsTheVersionsBeforeAndAfter) {
  const json document = DocumentOf(Simulated({"cmm", "update", "--yes", "-o", "json", "--package", Package("cmm")}));

  EXPECT_THAT(document["data"]["versions_before"]["active"], ElementsAre("CMFW14C-2.5.1 (12)"));
  EXPECT_THAT(document["data"]["versions_after"]["active"], ElementsAre("CMFW15A-2.6.0 (13)"));
  EXPECT_EQ(document["data"]["changed"], true);
  EXPECT_THAT(document["data"]["jobs"], ElementsAre("JOB_1"));
}

TEST(CmmUpdate, SaysPlainlyWhenTheVersionsAreAsBefore) {
  // A chassis whose two images are of one version, and that version once more.
  json model = json::parse(ReadFile(ORVANE_SOURCE_DIR "/simulator/model/built_in_model.json"));
  json& images = model["cmms"][0]["firmware"];
  for (const char* part : {"versionString", "majorVersion", "minorVersion", "revisionNumber", "buildNumber"}) {
    images[1][part] = images[0][part];
  }
  json package = json::parse(ReadFile(ORVANE_SOURCE_DIR "/docs/examples/packages/cmm.json"));
  package.update({{"version", images[0]["versionString"]},
                  {"major", images[0]["majorVersion"]},
                  {"minor", images[0]["minorVersion"]},
                  {"revision", images[0]["revisionNumber"]},
                  {"build", images[0]["buildNumber"]}});
  const Folder folder;
  const std::string modelFile = folder.Write("model.json", model.dump(), 0644);
  const std::string packageFile = folder.Write("package.json", package.dump(), 0644);

  const Result result =
      RunOrvane({{"--simulate=" + modelFile, "cmm", "update", "--yes", "--package", "file://" + packageFile}, {}, ""});

  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_THAT(result.output,
              AllOf(HasSubstr("the versions are as before"), HasSubstr("active    CMFW14C-2.5.1 (12), unchanged")));
}

TEST(CmmUpdate, ShowsOnlyTheResultOnStandardOutput) {
  const Result result = Simulated({"cmm", "update", "--yes", "--package", Package("cmm")});

  EXPECT_THAT(result.output, StartsWith("target "));
  EXPECT_THAT(result.output, Not(HasSubstr("CMM is doing reboot operation!")));
  EXPECT_THAT(result.errors, HasSubstr("waiting at most 1 h 6 min for the CMM to answer again"));
}

TEST(SwitchUpdate, InstallsBothPackages) {
  const json document = DocumentOf(Simulated({"switch", "update", "--bay", "1", "--yes", "-o", "json", "--package",
                                              Package("switch-main"), "--package", Package("switch-boot")}));

  EXPECT_THAT(document["data"]["jobs"], ElementsAre("JOB_1", "JOB_2"));
  EXPECT_THAT(document["data"]["versions_after"]["active"], ElementsAre("7.3 (1100)"));
  EXPECT_THAT(document["data"]["versions_after"]["boot"], ElementsAre("3.3 (44)"));
}

struct Failing {
  const char* name;
  Words command;
  int status;
  const char* part;
};

void PrintTo(const Failing& failing, std::ostream* out) { *out << failing.name; }

class FailingOperation : public ::testing::TestWithParam<Failing> {};

TEST_P(FailingOperation, EndsWithItsStatusAndOneSentence) {
  const Result result = Simulated(GetParam().command + Words{"--progress", "plain"});

  EXPECT_EQ(result.status, GetParam().status) << result.errors;
  EXPECT_EQ(result.output, "");
  const std::string sentence = result.errors.substr(result.errors.rfind("orvane: "));
  EXPECT_THAT(sentence, HasSubstr(GetParam().part));
  EXPECT_EQ(std::count(sentence.begin(), sentence.end(), '\n'), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailingOperation,
    ::testing::Values(
        Failing{"CmmPackageMissing",
                {"cmm", "update", "--yes", "--package", "file:///nonexistent"},
                1,
                "file does not exist"},
        Failing{"CmmPackageOfASwitch",
                {"cmm", "update", "--yes", "--package", Package("switch-main")},
                1,
                "the package is for another target, switch"},
        Failing{"SwitchPackageMissing",
                {"switch", "update", "--bay", "1", "--yes", "--package", "file:///nonexistent"},
                1,
                "the package does not exist at its URI (code 35: Update failed and the reason is:"},
        Failing{"SwitchPackageServerDown",
                {"switch", "update", "--bay", "1", "--yes", "--package", "http://127.0.0.1:1/p"},
                1,
                "the package server could not be reached (code 14"},
        Failing{"PassThruPackageMissing",
                {"passthru", "update", "--bay", "4", "--yes", "--package", "file:///nonexistent"},
                1,
                "file does not exist"},
        Failing{"SecondPackageBad",
                {"switch", "update", "--bay", "1", "--yes", "--package", Package("switch-main"), "--package",
                 Package("cmm")},
                1,
                "the first package is installed, but not activated (code 15"},
        Failing{"SwitchRebootSkipped", {"switch", "reboot", "--bay", "3", "--yes"}, 4, "the switch was not restarted"},
        Failing{"SwitchInAnEmptyBay", {"switch", "reseat", "--bay", "99", "--yes"}, 4, "no switch in bay 99"},
        Failing{"SwitchInABayOfAnotherKind", {"switch", "verify", "--bay", "4"}, 4, "no switch in bay 4"},
        Failing{"PassThruInABayOfAnotherKind",
                {"passthru", "reboot", "--bay", "1", "--yes"},
                4,
                "no pass-through module in bay 1"},
        Failing{"NodeInAnEmptyBay", {"blade", "reseat", "--bay", "8", "--yes"}, 4, "no node in bay 8"},
        Failing{"NoScheme", {"cmm", "update", "--yes", "--package", "cmm.json"}, 2, "is no URI"},
        Failing{"EmptyUri", {"cmm", "update", "--yes", "--package", ""}, 2, "the URI is empty"},
        Failing{"LongUri", {"cmm", "update", "--yes", "--package", "http://h/" + std::string(65536, 'a')}, 2, "65545"},
        Failing{"NoJournal",
                {"cmm", "reboot", "--yes", "--journal", "/nonexistent/journal"},
                2,
                "the journal /nonexistent/journal cannot be opened"},
        Failing{"FullJournal",
                {"cmm", "reboot", "--yes", "--journal", "/dev/full"},
                1,
                "the journal /dev/full cannot be written (No space left on device); nothing was changed"}),
    [](const auto& test) { return std::string(test.param.name); });

struct Faulty {
  const char* name;
  const char* fault;
  Words command;
  int status;
  const char* part;
};

void PrintTo(const Faulty& faulty, std::ostream* out) { *out << faulty.name; }

class FaultyChassis : public ::testing::TestWithParam<Faulty> {};

TEST_P(FaultyChassis, IsToldInOneSentence) {
  const Folder folder;
  const std::string faults =
      folder.Write("faults.json", R"({"formatVersion": 1, "faults": [)" + std::string(GetParam().fault) + "]}", 0644);

  const Result result = Simulated(Words{"--faults", faults} + GetParam().command + Words{"--yes"});

  EXPECT_EQ(result.status, GetParam().status) << result.errors;
  EXPECT_EQ(result.output, "");
  EXPECT_THAT(result.errors.substr(result.errors.rfind("orvane: ")), HasSubstr(GetParam().part));
}

const Words kCmmUpdate = {"cmm", "update", "--package", Package("cmm")};
const Words kSwitchUpdate = {"switch", "update", "--bay", "1", "--package", Package("switch-main")};
const Words kPassThruUpdate = {"passthru", "update", "--bay", "4", "--package", Package("passthru")};

INSTANTIATE_TEST_SUITE_P(
    Table, FaultyChassis,
    ::testing::Values(
        Faulty{"CmmGoneWhileTheJobRuns",
               R"({"request": {"class": "VORTA_FirmwareInstallationJob"},
                   "effect": {"kind": "refuse", "seconds": 86400, "answerFirst": true}})",
               kCmmUpdate, 6, "the connection was lost while the job ran; the job goes on at the CMM"},
        Faulty{"SwitchJobOfACmmThatIsGone",
               R"({"request": {"class": "CIM_ConcreteJob"},
                   "effect": {"kind": "refuse", "seconds": 86400, "answerFirst": true}})",
               kSwitchUpdate, 6, "the connection was lost while the job ran; the job goes on at the management module"},
        Faulty{"PassThruJobOfACmmThatIsGone",
               R"({"request": {"class": "CIM_ConcreteJob"},
                   "effect": {"kind": "refuse", "seconds": 86400, "answerFirst": true}})",
               kPassThruUpdate, 6,
               "the connection was lost while the job ran; the job goes on at the management module"},
        Faulty{"PasswordChangedWhileTheJobRuns",
               R"({"request": {"class": "VORTA_FirmwareInstallationJob"},
                   "effect": {"kind": "httpStatus", "status": 401}})",
               kCmmUpdate, 5, "user or password was refused"},
        Faulty{"PasswordChangedWhileTheSwitchsJobRuns",
               R"({"request": {"class": "CIM_ConcreteJob"}, "effect": {"kind": "httpStatus", "status": 401}})",
               kSwitchUpdate, 5, "user or password was refused"},
        Faulty{"UserMayNotInstall",
               R"({"request": {"method": "InstallFromURI"}, "effect": {"kind": "cimError", "code": 2}})", kSwitchUpdate,
               5, "the management module denied access"},
        Faulty{"CmmClosesWhereItsServiceIsRead",
               R"({"request": {"class": "CIM_SoftwareInstallationService"}, "effect": {"kind": "dropBeforeAnswer"}})",
               kCmmUpdate, 3,
               "cmm update: nothing was installed: the connection was closed before an answer came (code 2: Connection "
               "closed by CIM Server.); wait a few minutes"},
        Faulty{"CmmClosesWhereTheSwitchsServiceIsRead",
               R"({"request": {"class": "CIM_SoftwareInstallationService"}, "effect": {"kind": "dropBeforeAnswer"}})",
               kSwitchUpdate, 3, "nothing was installed: the connection was closed before an answer came (code 2"},
        Faulty{"CmmClosesWhereTheSecondPackagesServiceIsRead",
               R"({"request": {"class": "CIM_SoftwareInstallationService", "occurrence": 2},
                   "effect": {"kind": "dropBeforeAnswer"}})",
               kSwitchUpdate + Words{"--package", Package("switch-boot")}, 3,
               "the second package was not installed: the connection was closed before an answer came; the first "
               "package is installed, but not activated (code 2"},
        Faulty{
            "CmmClosesWhereItsAbilitiesAreRead",
            R"({"request": {"class": "VORTA_CMMEnabledLogicalElementCapabilities"}, "effect": {"kind": "dropBeforeAnswer"}})",
            {"cmm", "reboot"},
            3,
            "cmm reboot: nothing was done: the connection was closed before an answer came (code 2"},
        Faulty{"CmmDropsTheRequestToInstall",
               R"({"request": {"method": "InstallFromURI"}, "effect": {"kind": "dropBeforeAnswer"}})", kCmmUpdate, 1,
               "whether an installation was begun is not known: the connection was closed before an answer came (code "
               "2: Connection closed by CIM Server.); the list command shows"},
        Faulty{"JobNeverBegins",
               R"({"request": {"method": "InstallFromURI"}, "effect": {"kind": "jobStuck", "state": "new"}})",
               kCmmUpdate, 6, "the job did not begin; it may still do so at the CMM"},
        Faulty{"JobFailsWithAText",
               R"({"request": {"method": "InstallFromURI"},
                   "effect": {"kind": "jobFails", "text": "Fingerprint mismatch"}})",
               kSwitchUpdate, 1,
               "the package's fingerprint does not match (code 10: Update failed and the reason is:  Fingerprint"},
        Faulty{"AnotherUpdateIsInProgress",
               R"({"request": {"method": "InstallFromURI"},
                   "effect": {"kind": "jobFails", "text": "Busy - Another firmware update in progress"}})",
               kPassThruUpdate, 1, "Busy - Another firmware update in progress"},
        Faulty{"CmmStaysDown",
               R"({"request": {"method": "RequestStateChange"}, "effect": {"kind": "cmmStaysDown"}})",
               {"cmm", "reboot"},
               6,
               "the CMM was restarted, but does not answer"},
        Faulty{"CmmDropsTheRequestToRestart",
               R"({"request": {"method": "RequestStateChange"}, "effect": {"kind": "dropBeforeAnswer"}})",
               {"cmm", "reboot"},
               1,
               "the CMM gave no usable answer: it may restart all the same"},
        Faulty{
            "CmmDropsTheRequestToRestartAfterAnUpdate",
            R"({"request": {"method": "RequestStateChange"}, "effect": {"kind": "dropBeforeAnswer"}})", kCmmUpdate, 1,
            "the package is installed, but the CMM may not have restarted: it gave no usable answer when it was asked "
            "to restart (code 2: Connection closed by CIM Server.); job JOB_1"},
        Faulty{"SwitchJobWithoutAnAnswer",
               R"({"request": {"class": "CIM_ConcreteJob", "occurrence": 2}, "effect": {"kind": "dropBeforeAnswer"}})",
               kSwitchUpdate, 6, "the job was lost sight of; it may go on at the management module"},
        Faulty{"SwitchJobOfASecondPackageWithoutAnAnswer",
               R"({"request": {"class": "CIM_ConcreteJob"}, "when": {"afterSeconds": 200},
                   "effect": {"kind": "dropBeforeAnswer"}})",
               kSwitchUpdate + Words{"--package", Package("switch-boot")}, 6, "jobs JOB_1, JOB_2"},
        Faulty{"SwitchsSecondPackageNotTaken",
               R"({"request": {"method": "InstallFromURI", "occurrence": 2}, "effect": {"kind": "dropBeforeAnswer"}})",
               kSwitchUpdate + Words{"--package", Package("switch-boot")}, 1,
               "whether an installation was begun is not known: the connection was closed before an answer came; the "
               "first package is installed, but not activated"},
        Faulty{"PassThruJobWithoutAnAnswer",
               R"({"request": {"class": "CIM_ConcreteJob", "occurrence": 2}, "effect": {"kind": "dropBeforeAnswer"}})",
               kPassThruUpdate, 6, "the job was lost sight of; it may go on at the management module"},
        Faulty{"SwitchsImageNotActivated",
               R"({"request": {"operation": "ModifyInstance"}, "effect": {"kind": "cimError", "code": 1}})",
               kSwitchUpdate, 1, "installed, but the new image was not activated"},
        Faulty{"SwitchsImagesNotReadable",
               R"({"request": {"operation": "EnumerateInstances", "class": "VORTA_IOMElementFirmwareIdentity"},
                   "effect": {"kind": "cimError", "code": 1}})",
               kSwitchUpdate, 1, "installed, but the new image was not activated"},
        Faulty{"SwitchCannotBeRestarted",
               R"({"request": {"method": "RequestStateChange"}, "effect": {"kind": "cimError", "code": 1}})",
               kSwitchUpdate, 1, "installed, but the switch could not be restarted"},
        Faulty{"PassThruDropsTheRequest",
               R"({"request": {"method": "RequestStateChange"}, "effect": {"kind": "dropBeforeAnswer"}})",
               {"passthru", "reboot", "--bay", "4"},
               1,
               "the module gave no usable answer"},
        Faulty{"SwitchDropsTheRequest",
               R"({"request": {"method": "RequestStateChange"}, "effect": {"kind": "dropBeforeAnswer"}})",
               {"switch", "reseat", "--bay", "1"},
               1,
               "the module gave no usable answer; it may restart all the same: it answered a number that has no "
               "meaning, or nothing (code 4: Connection closed by CIM Server.)"},
        Faulty{"NodesPowerStatesNotReadable",
               R"({"request": {"class": "CIM_AssociatedPowerManagementService"},
                   "effect": {"kind": "cimError", "code": 1, "description": "no list"}})",
               {"blade", "reseat", "--bay", "1"},
               4,
               "no list"},
        Faulty{"NodeDropsTheRequest",
               R"({"request": {"method": "RequestPowerStateChange"}, "effect": {"kind": "dropBeforeAnswer"}})",
               {"blade", "reseat", "--bay", "1"},
               1,
               "whether the node is reseated is not known"},
        Faulty{"NodeDenied",
               R"({"request": {"method": "RequestPowerStateChange"}, "effect": {"kind": "cimError", "code": 2}})",
               {"blade", "reseat", "--bay", "1"},
               5,
               "the management module denied access; nothing was done"}),
    [](const auto& test) { return std::string(test.param.name); });

// What the chassis has after an update that went wrong half-way is what an administrator needs to know.
TEST(Faults, AFailedUpdateTellsTheVersionsThatTheTargetHasNow) {
  const Folder folder;
  const std::string faults =
      folder.Write("faults.json",
                   R"({"formatVersion": 1, "faults": [{"request": {"method": "InstallFromURI", "occurrence": 2},
                       "effect": {"kind": "jobFails", "text": "Fingerprint mismatch"}}]})",
                   0644);
  const std::string journal = folder.Path("journal");

  const Result result =
      Simulated(Words{"--faults", faults} + kSwitchUpdate +
                Words{"--package", Package("switch-boot"), "--yes", "-o", "json", "--journal", journal});

  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.errors,
              HasSubstr("\norvane: note: switch in bay 1 has now: active 7.1 (1004), unchanged; fallback "
                        "6.9 (977) -> 7.3 (1100); boot 3.2 (41), unchanged\norvane: switch update: "));
  const json document = DocumentOf(result);
  EXPECT_EQ(document["data"]["changed"], true);
  EXPECT_THAT(document["data"]["versions_after"]["active"], ElementsAre("7.1 (1004)"));
  EXPECT_EQ(JsonLines(ReadFile(journal)).back()["versions_after"], document["data"]["versions_after"]);
}

TEST(Faults, AFailedUpdateSaysWhenTheVersionsCannotBeReadAgain) {
  const Folder folder;
  const std::string gone = folder.Write("gone.json",
                                        R"({"formatVersion": 1, "faults": [
      {"request": {"class": "CIM_ConcreteJob"}, "effect": {"kind": "refuse", "seconds": 86400, "answerFirst": true}}]})",
                                        0644);
  const std::string refused = folder.Write("refused.json",
                                           R"({"formatVersion": 1, "faults": [
      {"request": {}, "when": {"during": "jobRunning"}, "effect": {"kind": "httpStatus", "status": 401}}]})",
                                           0644);

  EXPECT_THAT(Simulated(Words{"--faults", gone} + kSwitchUpdate + Words{"--yes"}).errors,
              HasSubstr("orvane: warning: the versions were not read again, since there is no connection; see them "
                        "later with: orvane switch list --bay 1\norvane: switch update: "));
  EXPECT_THAT(Simulated(Words{"--faults", refused} + kCmmUpdate + Words{"--yes"}).errors,
              AllOf(HasSubstr("orvane: warning: the versions could not be read again: "), HasSubstr("refused the user"),
                    HasSubstr("; see them later with: orvane cmm list\n")));
}

TEST(Faults, AnUpdateThatWasNotBegunReadsNoVersionsAgain) {
  const Result result = Simulated({"switch", "update", "--bay", "1", "--yes", "--package", "http://127.0.0.1:1/p"});

  EXPECT_THAT(result.errors, HasSubstr("switch in bay 1 has now: active 7.1 (1004), unchanged"));

  const Folder folder;
  const std::string faults = folder.Write("faults.json",
                                          R"({"formatVersion": 1, "faults": [
      {"request": {"class": "CIM_SoftwareInstallationService"}, "effect": {"kind": "dropBeforeAnswer"}}]})",
                                          0644);
  const Result closed = Simulated(Words{"--faults", faults} + kSwitchUpdate + Words{"--yes"});

  EXPECT_THAT(closed.errors, AllOf(Not(HasSubstr("has now")), Not(HasSubstr("read again"))));
}

TEST(Faults, AQuestionWhoseAnswerIsLostIsNoAnswer) {
  const Folder folder;
  const std::string faults = folder.Write("faults.json",
                                          R"({"formatVersion": 1, "faults": [
      {"request": {"operation": "EnumerateInstances", "class": "VORTA_IOModuleComputerSystem"},
       "effect": {"kind": "dropBeforeAnswer"}}]})",
                                          0644);

  const Result result = Simulated({"--faults", faults, "switch", "ehcm", "--bay", "1"});

  EXPECT_EQ(result.status, 3) << result.errors;
  EXPECT_THAT(result.errors,
              HasSubstr("no answer was found: the connection was closed before an answer came (code 29"));
}

TEST(Faults, ADelayedAnswerIsWaitedForInTheTimeOfTheChassis) {
  const Folder folder;
  const std::string faults = folder.Write("faults.json",
                                          R"({"formatVersion": 1, "faults": [
      {"request": {"method": "RequestStateChange"}, "effect": {"kind": "delay", "milliseconds": 120000}}]})",
                                          0644);

  const Result result = Simulated({"--faults", faults, "switch", "reseat", "--bay", "1", "--yes"});

  EXPECT_EQ(result.status, 0) << result.errors;
}

TEST(Faults, ABadPlanIsWrongUsageAndNamesTheFile) {
  const Folder folder;
  const std::string faults = folder.Write("faults.json", R"({"formatVersion": 2})", 0644);

  const Result result = Simulated({"--faults", faults, "switch", "verify", "--bay", "1"});

  EXPECT_EQ(result.status, 2);
  EXPECT_THAT(result.errors, HasSubstr(faults));
}

struct WrongWords {
  const char* name;
  Words command;
  const char* part;
};

void PrintTo(const WrongWords& wrong, std::ostream* out) { *out << wrong.name; }

class WrongOperation : public ::testing::TestWithParam<WrongWords> {};

TEST_P(WrongOperation, EndsWith2BeforeAnythingIsConnected) {
  const CountedChassis chassis;

  const Result result = RunOrvane(chassis.Access(GetParam().command));

  EXPECT_EQ(result.status, 2);
  EXPECT_THAT(result.errors, HasSubstr(GetParam().part));
  EXPECT_EQ(chassis.Reads(), 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WrongOperation,
    ::testing::Values(
        WrongWords{
            "ThreePackages",
            {"switch", "update", "--bay", "1", "--yes", "--package", "a:1", "--package", "a:2", "--package", "a:3"},
            "--package"},
        WrongWords{"TwoForTheCmm", {"cmm", "update", "--yes", "--package", "a:1", "--package", "a:2"}, "--package"},
        WrongWords{"BayZero", {"switch", "reseat", "--bay", "0", "--yes"}, "--bay"},
        WrongWords{"BayBelowZero", {"blade", "reseat", "--bay", "-1", "--yes"}, "--bay"},
        WrongWords{"NoBay", {"switch", "reseat", "--yes"}, "--bay"},
        WrongWords{"BayOfTheCmm", {"cmm", "reboot", "--bay", "1", "--yes"}, "--bay"},
        WrongWords{"WaitingSwitch", {"switch", "reboot", "--bay", "1", "--no-wait", "--yes"}, "--no-wait"},
        WrongWords{"CheckedQuestion", {"switch", "verify", "--bay", "1", "--check"}, "--check"},
        WrongWords{"OddProgress", {"cmm", "reboot", "--yes", "--progress", "loud"}, "--progress"},
        WrongWords{"FaultsOfARealChassis", {"--faults", "f.json", "cmm", "reboot", "--yes"}, "--faults"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Credentials, OfAPackageAreShownNowhere) {
  const Folder folder;
  const std::string journal = folder.Path("journal");
  const Words command = {"switch", "update", "--bay", "1", "--package", "http://user:s3cr3t@127.0.0.1:1/p?token=t0ken"};

  const Result update = Simulated(command + Words{"--yes", "--log-level", "4", "--journal", journal});
  const Result failed = Simulated(command + Words{"--yes", "--progress", "jsonl", "-o", "json"});
  const Result check = Simulated(command + Words{"--check"});
  const Result question = RunOrvaneOnTerminal({Words{"--simulate"} + command, {}, ""}, "[y/N]", "n\n");

  for (const std::string& text :
       {update.output, update.errors, failed.output, failed.errors, check.output, question.output, ReadFile(journal)}) {
    EXPECT_THAT(text, AllOf(Not(HasSubstr("s3cr3t")), Not(HasSubstr("t0ken"))));
  }
  EXPECT_THAT(ReadFile(journal), HasSubstr("http://***@127.0.0.1:1/p?token=***"));
  EXPECT_THAT(check.output, HasSubstr("http://***@127.0.0.1:1/p?token=***"));
}

// What a URI is taken for where it does not belong, and URIs of which nobody can tell what is secret.
TEST(Credentials, OfAMisplacedPackageAreNotShown) {
  for (const Words& words :
       {Words{"http://user:s3cr3t@host/p"}, Words{"user:s3cr3t@host/p"}, Words{"-ps3cr3t"},
        Words{"--password-stdin=s3cr3t"}, Words{"--package", "//user:s3cr3t@host/p"},
        Words{"--package", "user:s3cr3t@host/p"}, Words{"--package", "http://user:s3cr\"3t@host/p"}}) {
    const Result result = Simulated(Words{"cmm", "update", "--check"} + words);

    EXPECT_EQ(result.status, 2) << words.back();
    EXPECT_THAT(result.output + result.errors, AllOf(Not(HasSubstr("s3cr")), Not(HasSubstr("3t@")))) << words.back();
  }
}

// Runs a whole update in a shell that does something to its standard error.
std::vector<json> JournalOfUpdate(const std::string& redirection) {
  const Folder folder;
  const std::string journal = folder.Path("journal");
  const std::string update = "\"$0\" --simulate cmm update --yes --journal \"$1\" --package \"$2\" ";
  const Result result =
      RunProgram("/bin/sh", {{"-c", update + redirection, ORVANE_COMMAND, journal, Package("cmm")}, {}, ""});
  EXPECT_EQ(result.status, 0);
  return JsonLines(ReadFile(journal));
}

TEST(StandardError, WhoseReaderGoesAwayEndsNoOperation) {
  const std::vector<json> records = JournalOfUpdate("2>&1 >/dev/null | head -n 1");

  ASSERT_EQ(records.size(), 3U);
  EXPECT_EQ(records[2]["exit_status"], 0);
}

TEST(StandardError, ThatIsClosedDoesNotLeadIntoTheJournal) {
  const std::vector<json> records = JournalOfUpdate("2>&-");

  ASSERT_EQ(records.size(), 3U);
  EXPECT_EQ(records[2]["exit_status"], 0);
}

// A limit of the shell stands for a disk that becomes full: the first line fits, the second is cut.
TEST(Journal, ThatCannotBeWrittenAnyMoreIsWarnedAboutAndTheOperationGoesOn) {
  const Folder folder;
  const std::string journal = folder.Path("journal");
  const std::string update = "\"$0\" --simulate cmm update --yes --journal \"$1\" --package \"$2\"";
  const Words words = {ORVANE_COMMAND, journal, Package("cmm")};

  const Result limited = RunProgram("/bin/sh", {Words{"-c", "ulimit -f 1; " + update} + words, {}, ""});

  EXPECT_EQ(limited.status, 0) << limited.errors;
  EXPECT_THAT(limited.output, HasSubstr("answers again after its restart"));
  EXPECT_THAT(limited.errors, HasSubstr("orvane: warning: the journal " + journal +
                                        " misses the event \"job\": it cannot be written (File too large)\n"));
  EXPECT_THAT(limited.errors, HasSubstr("misses the event \"finished\""));

  RunProgram("/bin/sh", {Words{"-c", update} + words, {}, ""});

  std::vector<std::string> events;
  std::size_t torn = 0;
  std::istringstream lines(ReadFile(journal));
  for (std::string line; std::getline(lines, line);) {
    const json record = json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (record.is_discarded()) {
      ++torn;
    } else {
      events.push_back(record["event"]);
    }
  }
  EXPECT_THAT(events, ElementsAre("started", "started", "job", "finished"));
  EXPECT_EQ(torn, 1U);
}

TEST(Terminal, AsksAndThenShowsALiveLine) {
  const Result result =
      RunOrvaneOnTerminal({{"--simulate", "cmm", "update", "--package", Package("cmm")}, {}, ""}, "[y/N]", "y\n");

  EXPECT_EQ(result.status, 0) << result.output;
  const std::size_t question = result.output.find("Go on? [y/N] ");
  ASSERT_NE(question, std::string::npos);
  EXPECT_THAT(result.output.substr(0, question),
              AllOf(HasSubstr("CMM in bay 1 (Chassis Management Module 2) at 127.0.0.1:"),
                    HasSubstr("active    CMFW14C-2.5.1 (12)"), HasSubstr("offered   CMFW15A (13) for cmm"),
                    HasSubstr("install the package; restart the CMM; wait until it answers again")));
  EXPECT_THAT(result.output,
              HasSubstr("\r\x1B[K0:02  installing the package; waiting at most 6 h 23 min for job JOB_1"));
  EXPECT_THAT(result.output, HasSubstr("CMM in bay 1: installing the package (1 min 37 s)"));
}

TEST(Terminal, ThatCannotRewriteALineGetsPlainOnes) {
  for (const char* terminal : {"dumb", ""}) {
    const Result result = RunOrvaneOnTerminal(
        {{"--simulate", "switch", "verify", "--bay", "1"}, {{"TERM", terminal}}, ""}, "never shown", "");

    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(result.output, AllOf(HasSubstr("0:00  switch in bay 1: checking the power-on self test; waiting at "
                                               "most 6 min for its completion\r\n"),
                                     Not(HasSubstr("\x1B"))));
  }
}

TEST(Terminal, LeavesNoRestOfALiveLineBesideLogLines) {
  const Result result = RunOrvaneOnTerminal(
      {{"--simulate", "--log-level", "3", "switch", "verify", "--bay", "1"}, {}, ""}, "never shown", "");

  EXPECT_EQ(result.status, 0);
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t log = line.find(" 3 cmm/inventory_update/");
    if (log == std::string::npos) continue;
    const std::size_t cleared = line.rfind("\x1B[K");
    const std::size_t begin = cleared == std::string::npos ? 0 : cleared + 3;
    EXPECT_THAT(line.substr(begin), StartsWith("20")) << line;
  }
}

class Interrupted : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Signals, Interrupted, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

TEST_P(Interrupted, EndsWith130AndNamesTheJobThatGoesOn) {
  const CountedChassis chassis;
  const Folder folder;
  const std::string journal = folder.Path("journal");

  const Result result =
      RunOrvaneUntil("installing the package", GetParam(),
                     chassis.Access({"switch", "update", "--bay", "1", "--yes", "-o", "json", "--journal", journal,
                                     "--package", Package("switch-main"), "--progress", "plain"}));

  EXPECT_EQ(result.status, 130);
  EXPECT_THAT(result.errors, HasSubstr("orvane: interrupted; the installation job JOB_1 goes on at the management "
                                       "module 127.0.0.1; what was to follow is not done\n"));
  const json document = DocumentOf(result);
  EXPECT_EQ(document["code"], -1);
  EXPECT_THAT(document["message"].get<std::string>(), HasSubstr("JOB_1"));
  const std::vector<json> records = JsonLines(ReadFile(journal));
  ASSERT_EQ(records.size(), 3U);
  EXPECT_EQ(records[1]["job"], "JOB_1");
  EXPECT_EQ(records[2]["event"], "interrupted");
  EXPECT_THAT(records[2]["jobs"], ElementsAre("JOB_1"));
}

TEST(Interrupt, AtTheTerminalEndsALiveLine) {
  const CountedChassis chassis;

  const Result result = RunOrvaneOnTerminal(
      chassis.Access({"switch", "update", "--bay", "1", "--yes", "--package", Package("switch-main")}),
      "installing the package", "\x03");

  EXPECT_EQ(result.status, 130);
  EXPECT_THAT(result.output, HasSubstr("\r\x1B[Korvane: interrupted; the installation job JOB_1 goes on"));
}

TEST(Interrupt, OfAQuestionSaysThatNothingWasChanged) {
  const CountedChassis chassis;

  const Result result = RunOrvaneOnTerminal(chassis.Access({"cmm", "reboot"}), "[y/N]", "\x03");

  EXPECT_EQ(result.status, 130);
  EXPECT_THAT(result.output, HasSubstr("\norvane: interrupted; nothing was changed\r\n"));
  EXPECT_EQ(chassis.Changes(), 0U);
}

TEST(Interrupt, OfAVerificationSaysThatNothingWasChanged) {
  const CountedChassis chassis;

  const Result result =
      RunOrvaneUntil("checking the power-on", SIGINT, chassis.Access({"switch", "verify", "--bay", "1"}));

  EXPECT_EQ(result.status, 130);
  EXPECT_THAT(result.errors, HasSubstr("orvane: interrupted; nothing was changed\n"));
}

// A server that takes the request and never answers.
class SilentChassis {
 public:
  SilentChassis() { server_.OnAnything(Orvane::testing::Hang()); }
  Words Access() const { return {"--host", "127.0.0.1", "--port", std::to_string(server_.Port()), "--user", "USERID"}; }

 private:
  Orvane::testing::CimServer server_;
};

class InterruptedReading : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Signals, InterruptedReading, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

TEST_P(InterruptedReading, EndsWith130AndOneSentence) {
  const SilentChassis chassis;

  for (const Words& command : {Words{"inventory"}, Words{"switch", "list"}, Words{"bay", "type", "1"}}) {
    const Result result =
        RunOrvaneUntil("RC: 0", GetParam(),
                       {chassis.Access() + Words{"--log-level", "3"} + command, {{"ORVANE_PASSWORD", kPassword}}, ""});

    EXPECT_EQ(result.status, 130) << command[0];
    EXPECT_EQ(result.output, "") << command[0];
    EXPECT_THAT(result.errors, EndsWith("\norvane: interrupted\n")) << command[0];
  }
}

TEST(InterruptedDocument, IsPrintedForAReadingToo) {
  const SilentChassis chassis;

  const Result result = RunOrvaneUntil(
      "RC: 0", SIGINT,
      {chassis.Access() + Words{"--log-level", "3", "-o", "json", "chassis"}, {{"ORVANE_PASSWORD", kPassword}}, ""});

  const json document = DocumentOf(result);
  EXPECT_EQ(document["operation"], "chassis");
  EXPECT_EQ(document["code"], -1);
  EXPECT_EQ(document["message"], "interrupted");
}

TEST(Interrupt, AfterARestartWasAskedForSaysThatItGoesOn) {
  const CountedChassis chassis;

  const Result result = RunOrvaneUntil("for the CMM to go down", SIGINT, chassis.Access({"cmm", "reboot", "--yes"}));

  EXPECT_EQ(result.status, 130);
  EXPECT_THAT(result.errors, HasSubstr("what was asked for goes on: CMM in bay 1 changes its state"));
}

}  // namespace
}  // namespace Orvane::tests
