// The installation of a chassis manager's package up to the start of its job: what is logged, reported, asked for and
// waited for, and what each failure yields.
#include "cmm/tests/cmm_update_fixture.h"

namespace Orvane::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::Not;

class CmmInstall : public CmmUpdateTest {
 protected:
  Lines StartLines() const {
    return {
        "cmm_update_imp 3 The operation type is OperationType_CMM(0)",
        "callback start up update CMM",
        "cmm_update_imp 3 TarnUpdate::ApplyUpdatePackage().",
        "callback start to install Package...",
        std::string("cmm_update_imp 3 [B] step=32 value=0 ") + kUriText,
        "cmm_update_imp 3 Enter TarnUpdate::InstallPackage...",
        "sleep 1000",
    };
  }
  static Lines ServiceLines() {
    return {
        std::string("cmm_update_imp 4 Instances is ") + kServicePath,
        "cmm_update_imp 4 Instances is CIM_SoftwareInstallationService.Name=\"second\"",
        "cmm_update_imp 3 successfully get the instances for CIM_SoftwareInstallationService.",
    };
  }
  Lines TargetLines() const {
    return {
        ConnectLine(),
        "cmm_inventory_target 3 the size of insts_CmptSys is 1",
        "cmm_inventory_target 4 Primary CMM found!",
        std::string("cmm_update_imp 3 installupdate targetinstance ") + kCmmPath,
        "cmm_update_imp 4 try to connect cimom.",
        "sleep 1000",
    };
  }
  Lines InvokeLines() const {
    return {
        "cmm_update_imp 4 InvokeCimMethod to Update CMM",
        "cmm_peg_client 3 Invoke Cim Method",
        "cmm_update_imp 3 Invoke method 'InstallFromURI', return CIMValue string = 4096",
        std::string("cmm_update_imp 3 Parameter Name: Job, Parameter Value: ") + kJobReference,
    };
  }
  Lines UntilInvoke() const {
    return StartLines() + Lines{ConnectLine()} + ServiceLines() + TargetLines() + Lines{ConnectLine()};
  }
  static Lines EndLines(int result) {
    const std::string code = std::to_string(result);
    Lines lines = {std::string("cmm_update_imp 3 [E] step=32 value=") + code + " " + kUriText,
                   "cmm_update_imp 1 the return code of installPackage_CMM is " + code};
    if (result != 0) {
      lines.push_back("cmm_update_imp 1 update failed and the return code message is " +
                      GetUpdateResultMessage(static_cast<unsigned>(result)));
    }
    return lines;
  }
};

TEST_F(CmmInstall, WritesEveryLineInOrder) {
  EXPECT_EQ(Apply(), 0);
  EXPECT_THAT(transcript.All(),
              ElementsAreArray(
                  UntilInvoke() + InvokeLines() +
                  Lines{"cmm_update_imp 4 Begin to query installing the status of job JOB_17",
                        "cmm_update_imp 3 The 1 times retry:", "sleep 3000", ConnectLine(),
                        "cmm_update_imp 4 InstanceID     is: JOB_17", "cmm_update_imp 4 JobStatus      is: done",
                        "cmm_update_imp 4 JobDescription is: 7",
                        "cmm_update_imp 3 Installing job finished with the status is done",
                        "cmm_update_imp 3 Complete TarnUpdate::installPackage_CMM()."} +
                  EndLines(0) + Lines{"cmm_update_imp 3 No need to reboot CMM now, exit CMM installing procedure."}));
}

TEST_F(CmmInstall, ConnectsForEachStepAndDisconnects) {
  EXPECT_EQ(Apply(), 0);
  EXPECT_THAT(Conversation(),
              ElementsAre("connect", "EnumerateInstances CIM_SoftwareInstallationService", "disconnect",  //
                          "connect", "EnumerateInstances CIM_ComputerSystem", "disconnect",               //
                          "connect", std::string("InvokeMethod ") + kServicePath + " InstallFromURI", "disconnect",
                          "connect", "EnumerateInstances VORTA_FirmwareInstallationJob", "disconnect"));
  for (const CimRequest& request : cmm.Requests()) EXPECT_EQ(request.nameSpace, "root/cimv2") << request.Summary();
}

TEST_F(CmmInstall, HasNoOpenConnectionWhileItSleeps) {
  onSleep = [this](std::uint32_t /*milliseconds*/) { EXPECT_TRUE(cmm.WaitForOpenConnections(0)); };
  cmm.Do([](CimServer& server) { server.OnEnumerate(kJobClass, JobIs(4), JobIs(4), JobIs(7)); });
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(clock.Sleeps().size(), 7U);
}

TEST_F(CmmInstall, SendsFourTypedArgumentsInOrder) {
  EXPECT_EQ(Apply(), 0);
  const std::vector<CimRequest> invokes = Requests("InvokeMethod");
  ASSERT_EQ(invokes.size(), 1U);
  EXPECT_EQ(invokes[0].nameSpace, "root/cimv2");
  EXPECT_EQ(invokes[0].objectText, kServicePath) << "the first of the two services";
  EXPECT_EQ(invokes[0].method, "InstallFromURI");
  const std::vector<CimArgument>& in = invokes[0].arguments;
  ASSERT_EQ(in.size(), 4U);
  EXPECT_EQ(in[0].name, "URI");
  EXPECT_EQ(in[0].type, "string");
  EXPECT_FALSE(in[0].isArray);
  EXPECT_THAT(in[0].values, ElementsAre(kUriText));
  EXPECT_EQ(in[1].name, "Target");
  EXPECT_EQ(in[1].type, "reference");
  EXPECT_FALSE(in[1].isArray);
  EXPECT_THAT(in[1].values, ElementsAre(EndsWith(kCmmPath)));
  EXPECT_EQ(in[2].name, "InstallOptions");
  EXPECT_EQ(in[2].type, "uint16");
  EXPECT_TRUE(in[2].isArray);
  EXPECT_THAT(in[2].values, ElementsAre("5"));
  EXPECT_EQ(in[3].name, "InstallOptionsValues");
  EXPECT_EQ(in[3].type, "string");
  EXPECT_TRUE(in[3].isArray);
  EXPECT_THAT(in[3].values, ElementsAre(""));
}

TEST_F(CmmInstall, AsksForWholeInstances) {
  EXPECT_EQ(Apply(), 0);
  for (const CimRequest& request : Requests("EnumerateInstances")) {
    for (const char* const flag : {"LocalOnly", "DeepInheritance", "PropertyList", "IncludeQualifiers"}) {
      EXPECT_EQ(request.body.find(flag), std::string::npos) << request.Summary() << ": " << flag;
    }
  }
}

TEST_F(CmmInstall, TakesThePrimaryCmmAsTarget) {
  cmm.Do([](CimServer& server) {
    CimObjectSpec standby = CimObjectSpec("CIM_ComputerSystem")
                                .Key("Name", "cmm00")
                                .With("Dedicated", CimUint16Array({29}))
                                .With("EnabledState", CimUint16(3));
    server.OnEnumerate("CIM_ComputerSystem", Objects({standby, PrimaryCmm()}));
  });
  EXPECT_EQ(Apply(), 0);
  EXPECT_THAT(Requests("InvokeMethod").at(0).arguments.at(1).values, ElementsAre(EndsWith(kCmmPath)));
}

TEST_F(CmmInstall, WorksOverPlainHttp) {
  CimServer plain;
  plain.OnEnumerate(kServiceClass, Objects({CimObjectSpec(kServiceClass).Key("Name", "installer")}));
  plain.OnEnumerate("CIM_ComputerSystem", Objects({PrimaryCmm()}));
  plain.OnEnumerate(kJobClass, JobIs(7));
  plain.OnInvoke("InstallFromURI", InstallStarted());
  CMMUpdate update("127.0.0.1", plain.Port(), "USERID", kAnyPassword, kUriText);
  EXPECT_EQ(update.Apply(CMMUpdate::CMM_UPDATE_NO_REBOOT), 0);
  EXPECT_TRUE(plain.WaitUntilAllClosed());
  for (const CimRequest& request : plain.Requests()) EXPECT_FALSE(request.tls);
}

TEST_F(CmmInstall, NoConnectionGivesOneAfterThreeAttempts) {
  cmm.Down();
  EXPECT_EQ(Apply(), 1);
  EXPECT_THAT(transcript.All(),
              ElementsAreArray(StartLines() + RefusedConnect() + Lines{"sleep 1000"} + RefusedConnect() +
                               Lines{"sleep 1000"} + RefusedConnect() + EndLines(1)));
  EXPECT_TRUE(transcript.Has("cmm_update_imp 1 update failed and the return code message is Connect CIMOM failed."));
}

TEST_F(CmmInstall, GoesOnWithTheAttemptThatConnects) {
  cmm.Down();
  onSleep = [this](std::uint32_t /*milliseconds*/) {
    if (clock.Sleeps().size() == 3) cmm.Up();
  };
  EXPECT_EQ(Apply(), 0);
  EXPECT_THAT(clock.Sleeps(), ElementsAre(1000U, 1000U, 1000U, 1000U, 3000U));
}

struct Enumeration {
  const char* name;
  CimAnswer answer;
  std::string line;
};
class CmmInstallEnumeration : public CmmInstall, public ::testing::WithParamInterface<Enumeration> {};
INSTANTIATE_TEST_SUITE_P(
    Failing, CmmInstallEnumeration,
    ::testing::Values(
        Enumeration{"Http503", HttpStatus(503, "Service Unavailable"),
                    "cmm_peg_client 1 Client HTTP Exception: HTTP Error (503 Service Unavailable).RESP: [503]"},
        Enumeration{"Http404", HttpStatus(404, "Not Found"),
                    "cmm_peg_client 1 Client HTTP Exception: HTTP Error (404 Not Found).RESP: [404]"},
        Enumeration{"CimError", CimError(1, "broken"),
                    "cmm_peg_client 1 EnumerateInstances error. return code:1error message:broken"},
        Enumeration{"Closed", Close(),
                    "cmm_peg_client 1 unknown error happened when enumerate Reboot Instance :Connection closed by "
                    "CIM Server."}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_P(CmmInstallEnumeration, GivesTwo) {
  cmm.Do([](CimServer& server) { server.OnEnumerate(kServiceClass, GetParam().answer); });
  EXPECT_EQ(Apply(), 2);
  EXPECT_THAT(transcript.All(), ElementsAreArray(StartLines() +
                                                 Lines{ConnectLine(), GetParam().line,
                                                       "cmm_update_imp 1 perform func[EnumerateInstances] failed"} +
                                                 EndLines(2)));
  EXPECT_TRUE(transcript.Has(
      "cmm_update_imp 1 update failed and the return code message is Internal function perform failed."));
  EXPECT_THAT(Conversation(),
              ElementsAre("connect", "EnumerateInstances CIM_SoftwareInstallationService", "disconnect"));
}

class CmmInstallWithoutService : public CmmInstall, public ::testing::WithParamInterface<Enumeration> {};
INSTANTIATE_TEST_SUITE_P(
    Empty, CmmInstallWithoutService,
    ::testing::Values(
        Enumeration{"NoInstance", NoObjects(), ""},
        Enumeration{"Http500", HttpStatus(500, "Internal Server Error"),
                    "cmm_peg_client 1 Client HTTP Exception: HTTP Error (500 Internal Server Error).RESP: [500]"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_P(CmmInstallWithoutService, GivesTwoWhereTheFirstIsNeeded) {
  cmm.Do([](CimServer& server) { server.OnEnumerate(kServiceClass, GetParam().answer); });
  EXPECT_EQ(Apply(), 2);
  const Lines answer = GetParam().line.empty() ? Lines{} : Lines{GetParam().line};
  EXPECT_THAT(
      transcript.All(),
      ElementsAreArray(StartLines() + Lines{ConnectLine()} + answer +
                       Lines{"cmm_update_imp 3 successfully get the instances for CIM_SoftwareInstallationService."} +
                       TargetLines() +
                       Lines{ConnectLine(), "cmm_update_imp 4 InvokeCimMethod to Update CMM",
                             "cmm_update_imp 1 unknown error happened when invokeMethod index out of bounds"} +
                       EndLines(2)));
  EXPECT_THAT(Requests("InvokeMethod"), IsEmpty());
  EXPECT_EQ(Conversation().back(), "disconnect");
}

TEST_F(CmmInstall, NoTargetGivesSeven) {
  cmm.Do([](CimServer& server) { server.OnEnumerate("CIM_ComputerSystem", NoObjects()); });
  EXPECT_EQ(Apply(), 7);
  EXPECT_THAT(transcript.All(),
              ElementsAreArray(StartLines() + Lines{ConnectLine()} + ServiceLines() +
                               Lines{ConnectLine(), "cmm_inventory_target 3 the size of insts_CmptSys is 0",
                                     "cmm_update_imp 1 collect CMM info failed. [CMM instance is uninitialized]."} +
                               EndLines(7)));
  EXPECT_TRUE(
      transcript.Has("cmm_update_imp 1 update failed and the return code message is Not found specific instance."));
  EXPECT_THAT(Requests("InvokeMethod"), IsEmpty());
}

TEST_F(CmmInstall, NoTargetGivesSevenAlsoWithoutAService) {
  cmm.Do([](CimServer& server) {
    server.OnEnumerate("CIM_ComputerSystem", NoObjects());
    server.OnEnumerate(kServiceClass, NoObjects());
  });
  EXPECT_EQ(Apply(), 7);
}

TEST_F(CmmInstall, TargetLookupThatFailsGivesSeven) {
  cmm.Do([](CimServer& server) { server.OnEnumerate("CIM_ComputerSystem", CimError(2, "no")); });
  EXPECT_EQ(Apply(), 7);
  EXPECT_TRUE(transcript.Has("cmm_inventory_target 1 CIM_ERR_ACCESS_DENIED"));
}

TEST_F(CmmInstall, LostBeforeTheTargetLookupGivesSeven) {
  cmm.Do([](CimServer& server) {
    server.OnEnumerate(kServiceClass, ThenRefuse(Objects({CimObjectSpec(kServiceClass).Key("Name", "installer")})));
  });
  EXPECT_EQ(Apply(), 7);
  EXPECT_TRUE(transcript.Has("cmm_inventory_target 1 Connection is fail, please check your network"));
}

TEST_F(CmmInstall, LostBeforeTheInvocationGivesOneAfterThreeAttempts) {
  cmm.Do([](CimServer& server) { server.OnEnumerate("CIM_ComputerSystem", ThenRefuse(Objects({PrimaryCmm()}))); });
  EXPECT_EQ(Apply(), 1);
  EXPECT_THAT(transcript.All(), ElementsAreArray(StartLines() + Lines{ConnectLine()} + ServiceLines() + TargetLines() +
                                                 RefusedConnect() + Lines{"sleep 1000"} + RefusedConnect() +
                                                 Lines{"sleep 1000"} + RefusedConnect() + EndLines(1)));
}

struct Invocation {
  const char* name;
  CimAnswer answer;
  Lines lines;
};
class CmmInstallInvocation : public CmmInstall, public ::testing::WithParamInterface<Invocation> {};
const char kTypeMismatch[] = "cmm_update_imp 1 unknown error happened when invokeMethod type mismatch";
INSTANTIATE_TEST_SUITE_P(
    Failing, CmmInstallInvocation,
    ::testing::Values(
        Invocation{"CimError", CimError(2, "no"), {"cmm_peg_client 1 Pegasus CIMException: no", kTypeMismatch}},
        Invocation{
            "Closed", Close(), {"cmm_peg_client 1 Pegasus Exception: Connection closed by CIM Server.", kTypeMismatch}},
        Invocation{"Http401",
                   HttpStatus(401, "Unauthorized"),
                   {"cmm_peg_client 1 Pegasus Exception: HTTP Error (401 Unauthorized).", kTypeMismatch}},
        Invocation{"NoReturnValue", MethodResult({}, {{"Job", CimString(kJobReference)}}), {kTypeMismatch}},
        Invocation{"WrongType", MethodResult(CimUint16(0), {{"Job", CimString(kJobReference)}}), {kTypeMismatch}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_P(CmmInstallInvocation, GivesTwo) {
  cmm.Do([](CimServer& server) { server.OnInvoke("InstallFromURI", GetParam().answer); });
  EXPECT_EQ(Apply(), 2);
  EXPECT_THAT(transcript.All(), ElementsAreArray(UntilInvoke() +
                                                 Lines{"cmm_update_imp 4 InvokeCimMethod to Update CMM",
                                                       "cmm_peg_client 3 Invoke Cim Method"} +
                                                 GetParam().lines + EndLines(2)));
  EXPECT_EQ(Conversation().back(), "disconnect");
}

TEST_P(CmmInstallInvocation, GivesTwoAlsoWithTheLogOff) {
  const TranscribedLog off(transcript, 0);
  cmm.Do([](CimServer& server) { server.OnInvoke("InstallFromURI", GetParam().answer); });
  EXPECT_EQ(Apply(), 2);
  EXPECT_THAT(Requests("EnumerateInstances").back().objectClass, "CIM_ComputerSystem") << "no job is asked for";
}

class CmmInstallReturnValue : public CmmInstall, public ::testing::WithParamInterface<unsigned> {};
INSTANTIATE_TEST_SUITE_P(Any, CmmInstallReturnValue, ::testing::Values(0U, 1U, 5U, 4096U, 4294967295U));

TEST_P(CmmInstallReturnValue, DoesNotDecide) {
  cmm.Do([](CimServer& server) {
    server.OnInvoke("InstallFromURI", InstallStarted(GetParam()));
    server.OnEnumerate(kJobClass, JobIs(7), JobIs(10));
  });
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(Apply(), 2) << "the result follows the job";
  EXPECT_TRUE(transcript.Has("cmm_update_imp 3 Invoke method 'InstallFromURI', return CIMValue string = " +
                             std::to_string(GetParam())));
}

struct OutParameters {
  const char* name;
  std::vector<std::pair<std::string, CimValue>> parameters;
};
class CmmInstallWithoutJob : public CmmInstall, public ::testing::WithParamInterface<OutParameters> {};
INSTANTIATE_TEST_SUITE_P(
    Out, CmmInstallWithoutJob,
    ::testing::Values(OutParameters{"None", {}}, OutParameters{"OtherCase", {{"job", CimString("x")}}},
                      OutParameters{"LongerName", {{"JobID", CimString("x")}}},
                      OutParameters{"Empty", {{"Job", CimString("")}}},
                      OutParameters{"Null", {{"Job", CimNull("reference")}}},
                      OutParameters{"LastIsEmpty", {{"Job", CimString("x")}, {"Job", CimString("")}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_P(CmmInstallWithoutJob, GivesSix) {
  cmm.Do([](CimServer& server) {
    server.OnInvoke("InstallFromURI", MethodResult(CimTyped("uint32", "0"), GetParam().parameters));
  });
  EXPECT_EQ(Apply(), 6);
  const Lines lines = transcript.All();
  const Lines end = Lines{"cmm_update_imp 1 InstanceID not found!"} + EndLines(6);
  ASSERT_GE(lines.size(), end.size());
  EXPECT_EQ(Lines(lines.end() - static_cast<std::ptrdiff_t>(end.size()), lines.end()), end);
  EXPECT_TRUE(transcript.Has("cmm_update_imp 1 update failed and the return code message is Unkown exception."));
  EXPECT_FALSE(transcript.Has("cmm_update_imp 3 Complete TarnUpdate::installPackage_CMM()."));
  EXPECT_EQ(Conversation().back(), "disconnect");
}

struct Reference {
  const char* name;
  std::string job;
  std::string id;
};
class CmmJobReference : public CmmInstall, public ::testing::WithParamInterface<Reference> {};
INSTANTIATE_TEST_SUITE_P(
    Form, CmmJobReference,
    ::testing::Values(Reference{"Plain", "C.InstanceID=\"JOB_17\"", "JOB_17"},
                      Reference{"WithHostAndNamespace", "//cmm01/root/cimv2:C.InstanceID=\"JOB_17\"", "JOB_17"},
                      Reference{"TwoKeys", "C.A=\"first\",InstanceID=\"JOB_17\"", "first"},
                      Reference{"WithoutEqualSign", "JOB_17", "JOB_17"},
                      Reference{"WithoutEqualSignButAQuote", "JOB_17\" and more", "JOB_17"},
                      Reference{"BeginsWithAQuote", "\"JOB_17\"", ""},
                      Reference{"WithoutQuotes", "C.InstanceID=JOB_17", "OB_17"},
                      Reference{"NothingBehindTheEqualSign", "C.InstanceID=", "C.InstanceID="},
                      Reference{"OneCharacterBehindTheEqualSign", "C.InstanceID=\"", "C.InstanceID="},
                      Reference{"TwoCharactersBehindTheEqualSign", "C.InstanceID=\"J", "J"},
                      Reference{"EmptyId", "C.InstanceID=\"\"", ""},
                      Reference{"EqualSignInTheId", "C.InstanceID=\"JOB=17\"", "JOB=17"},
                      Reference{"OpenQuote", "C.InstanceID=\"JOB_17", "JOB_17"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_P(CmmJobReference, YieldsTheIdentifier) {
  cmm.Do([](CimServer& server) {
    server.OnInvoke("InstallFromURI", MethodResult(CimTyped("uint32", "0"), {{"Job", CimString(GetParam().job)}}));
    server.OnEnumerate(kJobClass, Objects({Job("other", CimUint16(10)), Job(GetParam().id, CimUint16(7))}));
  });
  EXPECT_EQ(Apply(), 0);
  EXPECT_TRUE(transcript.Has("cmm_update_imp 3 Parameter Name: Job, Parameter Value: " + GetParam().job));
  EXPECT_TRUE(transcript.Has("cmm_update_imp 4 Begin to query installing the status of job " + GetParam().id));
}

TEST_F(CmmInstall, LastJobParameterCounts) {
  cmm.Do([](CimServer& server) {
    server.OnInvoke("InstallFromURI",
                    MethodResult(CimTyped("uint32", "0"), {{"Job", CimString("C.InstanceID=\"JOB_1\"")},
                                                           {"Other", CimString("x=\"JOB_2\"")},
                                                           {"Job", CimString("C.InstanceID=\"JOB_17\"")}}));
  });
  EXPECT_EQ(Apply(), 0);
  EXPECT_THAT(transcript.All(),
              Contains("cmm_update_imp 3 Parameter Name: Job, Parameter Value: C.InstanceID=\"JOB_1\""));
  EXPECT_THAT(transcript.All(),
              Contains("cmm_update_imp 3 Parameter Name: Job, Parameter Value: C.InstanceID=\"JOB_17\""));
  EXPECT_THAT(transcript.All(), Contains("cmm_update_imp 4 Begin to query installing the status of job JOB_17"));
}

TEST_F(CmmInstall, SecondInstallOnOneObjectStartsClean) {
  CMMUpdate update = Update();
  EXPECT_EQ(update.Apply(CMMUpdate::CMM_UPDATE_NO_REBOOT), 0);
  EXPECT_EQ(update.Apply(CMMUpdate::CMM_UPDATE_NO_REBOOT), 0);
  const std::vector<CimRequest> invokes = Requests("InvokeMethod");
  ASSERT_EQ(invokes.size(), 2U);
  for (const CimRequest& invoke : invokes) EXPECT_EQ(invoke.arguments.size(), 4U);
  EXPECT_EQ(invokes[0].arguments[0].values, invokes[1].arguments[0].values);
}

TEST_F(CmmInstall, SecondInstallDoesNotSeeTheJobOfTheFirst) {
  cmm.Do([](CimServer& server) { server.OnInvoke("InstallFromURI", InstallStarted(), CimError(1, "busy")); });
  CMMUpdate update = Update();
  EXPECT_EQ(update.Apply(CMMUpdate::CMM_UPDATE_NO_REBOOT), 0);
  EXPECT_EQ(update.Apply(CMMUpdate::CMM_UPDATE_NO_REBOOT), 2);
  EXPECT_EQ(Requests("EnumerateInstances").back().objectClass, "CIM_ComputerSystem");
}

TEST_F(CmmInstall, WritesLevelOneLineAlsoOnSuccess) {
  const TranscribedLog errorsOnly(transcript, 1);
  EXPECT_EQ(Apply(), 0);
  EXPECT_THAT(transcript.Of("cmm_"), ElementsAre("update_imp 1 the return code of installPackage_CMM is 0"));
}

TEST_F(CmmInstall, NeverLogsThePassword) {
  EXPECT_EQ(Apply(CMMUpdate::CMM_UPDATE_NO_REBOOT), 0);
  cmm.Down();
  EXPECT_EQ(Apply(CMMUpdate::CMM_UPDATE_NO_REBOOT), 1);
  for (const std::string& line : transcript.All()) EXPECT_EQ(line.find(kAnyPassword), std::string::npos) << line;
}

TEST_F(CmmInstall, LogNamesItsSourceAndLine) {
  const ScopedLog records;
  EXPECT_EQ(Apply(), 0);
  std::size_t own = 0;
  for (const Log::Record& record : records.Records()) {
    EXPECT_GT(record.line, 0);
    EXPECT_EQ(record.file.rfind("cmm/inventory_update/", 0), 0U) << record.file;
    if (record.file == "cmm/inventory_update/cmm_update_imp") ++own;
  }
  EXPECT_GT(own, 0U);
}

class CmmUri : public CmmInstall, public ::testing::WithParamInterface<std::string> {};
INSTANTIATE_TEST_SUITE_P(PassedOn, CmmUri,
                         ::testing::Values("", " ", "cmm.pkg", "http://user:word@host/a b?c=\"d\"&e=<f>'",
                                           "ftp://\xc3\xbcml\xc3\xa4ut/\xe2\x82\xac", "file:///a\tb",
                                           std::string(65536, 'u')));

TEST_P(CmmUri, Unchanged) {
  CMMUpdate update = Update(GetParam());
  EXPECT_EQ(update.Apply(CMMUpdate::CMM_UPDATE_NO_REBOOT), 0);
  EXPECT_THAT(Requests("InvokeMethod").at(0).arguments.at(0).values, ElementsAre(GetParam()));
}

TEST_F(CmmInstall, UriThatIsNoUtf8GivesTwoAndSendsNothingOfIt) {
  CMMUpdate update = Update("http://host/\xff\xfe");
  EXPECT_EQ(update.Apply(CMMUpdate::CMM_UPDATE_NO_REBOOT), 2);
  EXPECT_THAT(Requests("InvokeMethod"), IsEmpty());
  EXPECT_THAT(transcript.Of("cmm_update_imp 1 "),
              ElementsAre(::testing::StartsWith("unknown error happened when invokeMethod ")));
  EXPECT_EQ(Conversation().back(), "disconnect");
}

TEST_F(CmmInstall, WrongPasswordShowsAsMissingTarget) {
  CimServer::Options options = TlsOptions();
  options.user = "USERID";
  options.password = "another";
  CimServer strict(options);
  CMMUpdate update("127.0.0.1", strict.Port(), "USERID", kAnyPassword, kUriText);
  EXPECT_EQ(update.Apply(CMMUpdate::CMM_UPDATE_NO_REBOOT), 7);
  EXPECT_TRUE(strict.WaitUntilAllClosed());
  EXPECT_TRUE(transcript.Has("cmm_peg_client 1 Client HTTP Exception: HTTP Error (401 Unauthorized).RESP: [401]"));
  EXPECT_TRUE(transcript.Has("cmm_inventory_target 1 HTTP Error (401 Unauthorized)."));
  EXPECT_TRUE(transcript.Has("cmm_update_imp 1 collect CMM info failed. [CMM instance is uninitialized]."));
  EXPECT_THAT(strict.Summaries(), IsEmpty()) << "no request was let in";
}

TEST_F(CmmInstall, RightPasswordIsLetIn) {
  CimServer::Options options = TlsOptions();
  options.user = "USERID";
  options.password = kAnyPassword;
  CimServer strict(options);
  strict.OnEnumerate(kServiceClass, Objects({CimObjectSpec(kServiceClass).Key("Name", "installer")}));
  strict.OnEnumerate("CIM_ComputerSystem", Objects({PrimaryCmm()}));
  strict.OnEnumerate(kJobClass, JobIs(7));
  strict.OnInvoke("InstallFromURI", InstallStarted());
  CMMUpdate update("127.0.0.1", strict.Port(), "USERID", kAnyPassword, kUriText);
  EXPECT_EQ(update.Apply(CMMUpdate::CMM_UPDATE_NO_REBOOT), 0);
}

}  // namespace
}  // namespace Orvane::testing
