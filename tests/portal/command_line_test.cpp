// The portal's options, its refusal of taken ports and bad options, and its clean stop.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "portal_process.h"

namespace portal_test {
namespace {

// The exit code of a run with `arguments`, with what it wrote; fails the test if it hangs.
struct Finished {
    // Stays -1 when the portal hung or was ended by a signal. A real exit code lies between 0 and
    // 255, so -1 cannot pass for one.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Meant for runs that end by themselves: it waits for the exit first and collects the output
// afterwards. The arguments are taken by value because the program's path is put in front of them,
// which must not alter the caller's table.
Finished RunPortal(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), PortalBinary());
    ChildProcess process(arguments);
    Finished run;
    auto status = process.WaitExit();
    EXPECT_TRUE(status) << "the portal did not end";
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first.
    if (status && WIFEXITED(*status)) {
        run.exitCode = WEXITSTATUS(*status);
    }
    // No waiting is needed: a process that has ended writes nothing more, so what it wrote is
    // there to be read. The lines come without their newline, which is put back here.
    while (auto line = process.ReadOutLine(0ms)) {
        run.out += *line + "\n";
    }
    run.err = process.Err();
    return run;
}

// A plain listening socket, as any other program would hold one.
class PortHolder {
public:
    // Binds and listens on the loopback address of the given family. A failure does not throw but
    // shows in Held(), because the tests treat a failure on IPv6 differently from one on IPv4.
    PortHolder(int family, int port) : socket_(::socket(family, SOCK_STREAM, 0)) {
        // This type is large enough and suitably aligned for both address families, and zeroing it
        // also clears the fields that are not set below.
        sockaddr_storage address{};
        socklen_t length;
        if (family == AF_INET6) {
            auto* a6 = reinterpret_cast<sockaddr_in6*>(&address);
            a6->sin6_family = AF_INET6;
            a6->sin6_port = htons(static_cast<uint16_t>(port));
            a6->sin6_addr = in6addr_loopback;
            // bind() needs the size of the address type really used, not that of the larger
            // storage around it.
            length = sizeof *a6;
        } else {
            auto* a4 = reinterpret_cast<sockaddr_in*>(&address);
            a4->sin_family = AF_INET;
            a4->sin_port = htons(static_cast<uint16_t>(port));
            // INADDR_LOOPBACK is in host byte order and has to be converted, while
            // in6addr_loopback above is already in network order.
            a4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof *a4;
        }
        // The steps depend on each other, and && stops at the first that fails, so held_ is true
        // only with a socket that is really listening.
        held_ = socket_ >= 0 && bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                listen(socket_, 1) == 0;
    }
    ~PortHolder() {
        // socket() gives -1 on failure, and then there is nothing to close. Otherwise closing
        // frees the port at the end of the test.
        if (socket_ >= 0) {
            close(socket_);
        }
    }
    bool Held() const { return held_; }

private:
    int socket_;
    bool held_ = false;
};

// The message is a part of the expected error text, found anywhere in the error output, so a row
// may quote just its beginning or its end.
struct BadCommandLine {
    std::vector<std::string> arguments;
    const char* message;
};

// The port rows stand on both sides of the range: 0 and 65536 are refused, and so is "8610x",
// because the whole value has to be a number. "-1" is read as the option's value, not as another
// option. A redirect has to lead from a path without a query to a path on the same host, so
// targets with a scheme or a leading "//" are refused.
const BadCommandLine kBadCommandLines[] = {
    {{"--portal-port", "abc"}, "--portal-port: 'abc' is not a port number from 1 to 65535"},
    {{"--portal-port", "0"}, "--portal-port: '0' is not a port number"},
    {{"--public-port", "65536"}, "--public-port: '65536' is not a port number"},
    {{"--public-port", "-1"}, "--public-port: '-1' is not a port number"},
    {{"--portal-port", "8610x"}, "--portal-port: '8610x' is not a port number"},
    {{"--portal-port"}, "--portal-port needs a value"},
    {{"--bogus"}, "unknown option '--bogus'"},
    {{"extra"}, "unexpected argument 'extra'"},
    {{"--portal-port", "9000", "--public-port", "9000"}, "two different ports"},
    {{"--delay-ms", "30001"}, "--delay-ms: '30001' is not a number of milliseconds"},
    {{"--delay-ms", "-5"}, "--delay-ms: '-5' is not a number of milliseconds"},
    {{"--redirect", "/a"}, "--redirect: '/a' is not PATH=TARGET"},
    {{"--redirect", "/a=http://elsewhere.test/"}, "--redirect: '/a=http://elsewhere.test/'"},
    {{"--redirect", "/a=//elsewhere.test/"}, "--redirect: '/a=//elsewhere.test/'"},
    {{"--files", "/nonexistent/folder"}, "--files: '/nonexistent/folder' is not a folder"},
    {{"--files", "/etc/hostname"}, "--files: '/etc/hostname' is not a folder"},
    {{"--redirect", "/a?x=1=/b"}, "--redirect: '/a?x=1=/b'"},
    {{"--redirect", "a=/b"}, "--redirect: 'a=/b'"},
    {{"--trickle-port", "0"}, "--trickle-port: '0' is not a port number"},
    {{"--trickle-port", "x1"}, "--trickle-port: 'x1' is not a port number"},
    {{"--public-port", "9001", "--trickle-port", "9001"}, "the trickling host needs a port of its own"},
};

// RunPortal waits for the end, so a bad option that was accepted would show as a portal that keeps
// serving and does not end.
TEST(CommandLineTest, BadOptionsExitWithCodeTwoAndSayWhy) {
    for (const BadCommandLine& bad : kBadCommandLines) {
        Finished run = RunPortal(bad.arguments);
        EXPECT_EQ(run.exitCode, 2) << bad.message;
        EXPECT_NE(run.err.find(bad.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << "the log is for requests only";
    }
}

// Help that was asked for is a success: it goes to the standard output with code 0, while the
// errors above go to the error output with code 2.
TEST(CommandLineTest, HelpListsTheOptions) {
    Finished run = RunPortal({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option :
         {"--portal-port", "--public-port", "--load-beacon", "--delay-ms", "--redirect",
          "--files", "--trickle-port"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

TEST(CommandLineTest, PortsGivenWithEqualsSignAreUsed) {
    int portalPort = FreePort();
    int publicPort = FreePort();
    ChildProcess process({PortalBinary(), "--portal-port=" + std::to_string(portalPort),
                          "--public-port=" + std::to_string(publicPort)});
    // The client may connect only once the portal has said that it is listening; before that, the
    // connection could be refused.
    ASSERT_TRUE(process.WaitForErrLine("listening on")) << process.Err();
    EXPECT_NE(process.Err().find("127.0.0.1:" + std::to_string(portalPort) + " (portal)"),
              std::string::npos)
        << process.Err();
    httplib::Client client("127.0.0.1", publicPort);
    auto response = client.Get("/company/client/res_right.aspx");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
}

TEST(CommandLineTest, ARedirectPutsAnotherPageOfTheSameHostInAPagesPlace) {
    int portalPort = FreePort();
    int publicPort = FreePort();
    // The option may be given more than once, each time for one page. The value is divided at its
    // first equals sign: in the first redirect the target is "/test/auto_download.html?f=small",
    // with the second sign left in it.
    ChildProcess process({PortalBinary(), "--portal-port", std::to_string(portalPort),
                          "--public-port", std::to_string(publicPort), "--redirect",
                          "/company/client/res_main.aspx=/test/auto_download.html?f=small",
                          "--redirect", "/chuzhong/personal/ph.aspx=/test/target.html?via=r"});
    ASSERT_TRUE(process.WaitForErrLine("listening on")) << process.Err();
    struct Case {
        int port;
        const char* path;
        const char* location;  // empty: the page itself
    };
    // The first request has a query that the redirect does not mention. It still matches, and
    // "c=208" is not carried over into the Location. The last row shows that other pages of the
    // same host stay as they are.
    const Case cases[] = {
        {publicPort, "/company/client/res_main.aspx?c=208", "/test/auto_download.html?f=small"},
        {portalPort, "/chuzhong/personal/ph.aspx", "/test/target.html?via=r"},
        {publicPort, "/company/client/res_right.aspx", ""},
    };
    for (const Case& c : cases) {
        // httplib does not follow redirects unless told to, so the test sees the 302 itself and
        // not the page behind it.
        httplib::Client client("127.0.0.1", c.port);
        auto response = client.Get(c.path);
        ASSERT_TRUE(response) << c.path;
        if (*c.location) {
            EXPECT_EQ(response->status, 302) << c.path;
            EXPECT_EQ(response->get_header_value("Location"), c.location) << c.path;
        } else {
            EXPECT_EQ(response->status, 200) << c.path;
        }
    }
}

// The portal's three listening sockets: one for the portal site, and two for the public site,
// which answers on both loopback addresses.
enum class Taken { kPortal, kPublicIpv4, kPublicIpv6 };

class TakenPortTest : public testing::TestWithParam<Taken> {};

TEST_P(TakenPortTest, ExitsWithCodeTwoAndNamesThePort) {
    int portalPort = FreePort();
    int publicPort = FreePort();
    Taken taken = GetParam();
    int family = taken == Taken::kPublicIpv6 ? AF_INET6 : AF_INET;
    int port = taken == Taken::kPortal ? portalPort : publicPort;
    // The holder has to live until the run below has ended, or the port would be free again.
    PortHolder holder(family, port);
    if (!holder.Held()) {
        if (family == AF_INET6) {
            GTEST_SKIP() << "no IPv6 loopback to hold";
        }
        FAIL() << "cannot hold port " << port;
    }
    Finished run = RunPortal({"--portal-port", std::to_string(portalPort), "--public-port",
                         std::to_string(publicPort)});
    EXPECT_EQ(run.exitCode, 2);
    std::string where = family == AF_INET6 ? "[::1]:" : "127.0.0.1:";
    EXPECT_NE(run.err.find("cannot listen on " + where + std::to_string(port) +
                           ": Address already in use"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(EachSocket, TakenPortTest,
                         testing::Values(Taken::kPortal, Taken::kPublicIpv4, Taken::kPublicIpv6),
                         [](const auto& info) {
                             switch (info.param) {
                             case Taken::kPortal: return "Portal";
                             case Taken::kPublicIpv4: return "PublicIpv4";
                             case Taken::kPublicIpv6: return "PublicIpv6";
                             }
                             // Not reached for the three values above. It gives the function a
                             // result on every path, which the compiler cannot see from the
                             // switch.
                             return "";
                         });

// A second portal must not share the ports of a running one (as SO_REUSEPORT would let it).
TEST(CommandLineTest, SecondPortalOnTheSamePortsExitsWithCodeTwo) {
    Portal first;
    Finished second = RunPortal({"--portal-port", std::to_string(first.PortalPort()),
                                 "--public-port", std::to_string(first.PublicPort())});
    EXPECT_EQ(second.exitCode, 2);
    // Both ports are taken, but the message is expected to name the portal port.
    EXPECT_NE(second.err.find("cannot listen on 127.0.0.1:" + std::to_string(first.PortalPort())),
              std::string::npos)
        << second.err;
}

// The parameter is the number of the signal to send.
class StopTest : public testing::TestWithParam<int> {};

// Also with a stalled page still being sent, the portal ends at once with code 0 and leaves
// its ports free for the next run.
TEST_P(StopTest, SignalEndsThePortalCleanly) {
    // Held by pointer so that the first portal can be destroyed in the middle of the test, before
    // another one starts on its ports.
    auto portal = std::make_unique<Portal>();
    int portalPort = portal->PortalPort();
    int publicPort = portal->PublicPort();
    // This page does not come to an end, so a client waiting for all of it would not do; the raw
    // exchange gives back what has arrived so far.
    std::string stalled =
        RawExchange(portalPort, "GET /test/never HTTP/1.1\r\nHost: x\r\n\r\n", 500ms);
    // Finding the first part proves that the page was being sent when the signal comes; without it
    // the test would say nothing about stopping during a response.
    ASSERT_NE(stalled.find("id=\"first-part\""), std::string::npos);

    portal->Process().Signal(GetParam());
    auto status = portal->Process().WaitExit(10s);
    ASSERT_TRUE(status) << "the portal did not stop";
    // Both signals end a process that does not handle them, and WIFEXITED would then be false.
    // Passing here means that the portal caught the signal and returned by itself.
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    portal.reset();

    // Starting on the same two port numbers is the proof that the first run left them free.
    ChildProcess again({PortalBinary(), "--portal-port", std::to_string(portalPort),
                        "--public-port", std::to_string(publicPort)});
    EXPECT_TRUE(again.WaitForErrLine("listening on")) << again.Err();
}

INSTANTIATE_TEST_SUITE_P(IntAndTerm, StopTest, testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) {
                             return std::string(info.param == SIGINT ? "Sigint" : "Sigterm");
                         });

}  // namespace
}  // namespace portal_test
