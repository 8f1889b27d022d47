// What the library's texts, records and pauses become on standard error.
#include "cli/progress/progress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <platform/sleep.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/passing_time.h"
#include "cli/progress/pauses.h"
#include "cli/progress/printed_lines.h"
#include "cli/records_json.h"
#include "cli/time_text.h"

namespace Orvane::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;

// Time that passes only when it is slept away.
class TestTime : public PassingTime {
 public:
  std::chrono::milliseconds Now() const override { return now_; }
  void Pass(std::chrono::milliseconds duration) override { now_ += duration; }
  std::chrono::milliseconds Slice() const override { return 10s; }

 private:
  std::chrono::milliseconds now_{12345};
};

Log::Record Line(const std::string& text, const std::string& source = "switch_IO_update") {
  Log::Record record;
  record.level = 3;
  record.file = "cmm/inventory_update/" + source;
  record.text = text;
  return record;
}

const char* const kJobReference =
    R"(Parameter Name: Job, Parameter Value: root/cimv2:CIM_ConcreteJob.InstanceID="JOB_17",Other="x")";

class ProgressTest : public ::testing::Test {
 protected:
  ProgressTest() { EXPECT_EQ(pipe(ends_.data()), 0); }
  ~ProgressTest() override {
    close(ends_[0]);
    if (ends_[1] >= 0) close(ends_[1]);
  }

  // What a run of @p work shows in @p mode.
  template <typename Work>
  std::string Shown(ProgressMode mode, Work work) {
    {
      const auto reporter = MakeReporter(mode, ends_[1]);
      Progress progress(
          *reporter, "switch in bay 3", [this] { return time_.Now(); },
          [this](const std::string& job) { jobs_.push_back(job); });
      const Pauses pauses(time_, progress);
      work(progress);
      progress.End();
    }
    close(ends_[1]);
    ends_[1] = -1;
    std::string text;
    std::array<char, 4096> buffer{};
    for (ssize_t got = 0; (got = read(ends_[0], buffer.data(), buffer.size())) > 0;) {
      text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return text;
  }

  TestTime time_;
  std::vector<std::string> jobs_;

 private:
  std::array<int, 2> ends_{};
};

void Install(Progress& progress) {
  progress.OnMessage("start install package on I/O Module switch");
  progress.OnRecord(Line("Enter SwitchIOUpdateByCIM::installPackage."));
  platform::Sleep(1000);
  progress.OnRecord(Line(kJobReference));
  platform::Sleep(10000);
  platform::Sleep(300000);
}

TEST_F(ProgressTest, PlainLinesTellStepsAndRemindEveryFiveMinutes) {
  EXPECT_EQ(Shown(ProgressMode::kPlain, Install),
            "0:00  switch in bay 3: looking for the installation service; waiting at most 2 s for the CMM\n"
            "0:01  switch in bay 3: installing the package; waiting without limit for job JOB_17\n"
            "5:01  switch in bay 3: installing the package; waiting without limit for job JOB_17\n");
  EXPECT_THAT(jobs_, ElementsAre("JOB_17"));
}

TEST_F(ProgressTest, JsonLinesTellEveryEvent) {
  std::istringstream lines(Shown(ProgressMode::kJsonLines, Install));
  std::vector<Json> events;
  for (std::string line; std::getline(lines, line);) events.push_back(Json::parse(line));

  ASSERT_EQ(events.size(), 7U);
  EXPECT_EQ(events[0], Json::parse(R"({"event": "message", "elapsed_seconds": 0.0, "target": "switch in bay 3",
                                       "text": "start install package on I/O Module switch"})"));
  EXPECT_EQ(events[1], Json::parse(R"({"event": "step", "elapsed_seconds": 0.0, "target": "switch in bay 3",
                                       "step": "looking for the installation service",
                                       "waits_for": "the CMM", "at_most_seconds": 2})"));
  EXPECT_EQ(events[2]["event"], "wait");
  EXPECT_EQ(events[2]["seconds"], 1.0);
  EXPECT_EQ(events[3]["event"], "step");
  EXPECT_TRUE(events[3]["at_most_seconds"].is_null());
  EXPECT_EQ(events[4], Json::parse(R"({"event": "job", "elapsed_seconds": 1.0, "target": "switch in bay 3",
                                       "job": "JOB_17"})"));
  EXPECT_EQ(events[6]["seconds"], 300.0);
}

TEST_F(ProgressTest, ALiveLineIsRewrittenAndLeavesTheFinishedSteps) {
  const std::string shown = Shown(ProgressMode::kLive, Install);

  EXPECT_THAT(shown, HasSubstr("\r\x1B[K0:01  switch in bay 3: looking for the installation service (1 s)\n"));
  EXPECT_THAT(shown, HasSubstr("\r\x1B[K0:21  installing the package; waiting without limit for job JOB_17"));
  EXPECT_THAT(shown, EndsWith("\r\x1B[K5:11  switch in bay 3: installing the package (5 min 10 s)\n"));
}

TEST_F(ProgressTest, ALiveLineGoesAwayBeforeAnythingElseIsWritten) {
  const std::string shown = Shown(ProgressMode::kLive, [](Progress& progress) {
    progress.OnRecord(Line("Enter activateNewImage()."));
    progress.Clear();
  });

  EXPECT_THAT(shown, HasSubstr("at most 30 s for the CMM\r\x1B[K\r\x1B[K"));
}

TEST_F(ProgressTest, SilencedShowsNothingMoreButGoesOnFollowing) {
  const std::string shown = Shown(ProgressMode::kPlain, [](Progress& progress) {
    progress.Silence();
    Install(progress);
    EXPECT_EQ(progress.Current().stage, Stage::kJobRunning);
  });

  EXPECT_EQ(shown, "");
}

TEST_F(ProgressTest, TheCmmsJobHasABoundAndOthersHaveNone) {
  const std::string shown =
      Shown(ProgressMode::kPlain, [](Progress& progress) { progress.OnRecord(Line(kJobReference, "cmm_update_imp")); });

  EXPECT_THAT(shown, HasSubstr("waiting at most 6 h 23 min for job JOB_17\n"));
}

TEST_F(ProgressTest, TextOfTheChassisCannotForgeALine) {
  const std::string shown = Shown(ProgressMode::kPlain, [](Progress& progress) {
    progress.OnRecord(Line("Parameter Name: Job, Parameter Value: x=\"a\nb\""));
  });

  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1);
  EXPECT_THAT(jobs_, ElementsAre("a\\nb"));
}

TEST_F(ProgressTest, ProgressTextsAreMasked) {
  const std::string shown =
      Shown(ProgressMode::kJsonLines, [](Progress& progress) { progress.OnMessage("ftp://user:secret@host/"); });

  EXPECT_THAT(shown, HasSubstr("ftp://***@host/"));
  EXPECT_THAT(shown, Not(HasSubstr("secret")));
}

TEST_F(ProgressTest, KnowsWhatCannotBeTakenBack) {
  std::vector<Stage> stages;
  Shown(ProgressMode::kPlain, [&](Progress& progress) {
    for (const char* line : {"Enter SwitchIOUpdateByCIM::installPackage.", "Successfully get the IO target instance: x",
                             kJobReference, "Update completed successfully and the message is x", "RequestedStates: 11",
                             "Invoke Cim Method", "Invoke method 'RequestStateChange',return CIMValue string = 0"}) {
      progress.OnRecord(Line(line, "cmm_peg_client"));
      stages.push_back(progress.Current().stage);
    }
    EXPECT_THAT(progress.Current().jobs, ElementsAre("JOB_17"));
  });

  EXPECT_THAT(stages, ElementsAre(Stage::kPreparing, Stage::kAsking, Stage::kJobRunning, Stage::kJobEnded,
                                  Stage::kJobEnded, Stage::kAsking, Stage::kStateRequested));
}

TEST(JobInLine, IsCutAsTheLibraryCutsIt) {
  const auto job = [](const std::string& value) {
    return std::string(JobInLine("Parameter Name: Job, Parameter Value: " + value));
  };
  EXPECT_EQ(job("C.InstanceID=\"JOB_1\""), "JOB_1");
  EXPECT_EQ(job("C.InstanceID=\"JOB_1\",B=\"2\""), "JOB_1");
  EXPECT_EQ(job("C.InstanceID=\"open"), "open");
  EXPECT_EQ(job("xJOB"), "JOB");
  EXPECT_EQ(job(""), "");
  EXPECT_EQ(JobInLine("Parameter Name: Other, Parameter Value: =\"x\""), "");
}

TEST(PrintedLines, TakesStandardOutputLineByLine) {
  std::vector<std::string> lines;
  {
    const PrintedLines printed([&](const std::string& line) { lines.push_back(line); });
    std::cout << "CMM is doing reboot operation!" << std::endl << 1 << "\n";
  }
  std::cout << std::flush;

  EXPECT_THAT(lines, ElementsAre("CMM is doing reboot operation!", "1"));
}

TEST(DurationText, NamesTheTwoLargestUnits) {
  EXPECT_EQ(DurationText(0s), "0 s");
  EXPECT_EQ(DurationText(59s), "59 s");
  EXPECT_EQ(DurationText(60s), "1 min");
  EXPECT_EQ(DurationText(122s), "2 min 2 s");
  EXPECT_EQ(DurationText(4000s), "1 h 6 min");
  EXPECT_EQ(DurationText(3600s), "1 h");
}

TEST(ElapsedText, CutsSeconds) {
  EXPECT_EQ(ElapsedText(0ms), "0:00");
  EXPECT_EQ(ElapsedText(9999ms), "0:09");
  EXPECT_EQ(ElapsedText(3599s), "59:59");
  EXPECT_EQ(ElapsedText(3723s), "1:02:03");
}

}  // namespace
}  // namespace Orvane::cli
