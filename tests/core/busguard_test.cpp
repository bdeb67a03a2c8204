// The guard that turns a vanished page of the mapped data file into a
// failure text must take only the faults the program itself causes inside
// that mapping. A SIGBUS sent by kill() or another thread goes to whatever
// handled SIGBUS before, or has its default effect, and never disarms the
// guard: a real cut-short file later still fails with its text.
//
// Each case runs in a child process of its own, so that the handler in place
// before the guard is the one the case sets up.

#include "common/errors.h"
#include "objdata/commands.h"
#include "platform/datafile.h"
#include "support/processes.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/syscall.h>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using cvt::test::inChild;
using cvt::test::makeDataFile;
using cvt::test::Record;

std::atomic<int> sentSignals{0};

void countSignal(int, siginfo_t* info, void*)
{
    if (info->si_code <= 0)
        ++sentSignals;
}

// Installs the counting handler as the program's own SIGBUS handler, the
// one the guard must hand signals it did not cause to.
void countBusErrors()
{
    struct sigaction counting {};
    counting.sa_sigaction = countSignal;
    counting.sa_flags = SA_SIGINFO;
    sigemptyset(&counting.sa_mask);
    ::sigaction(SIGBUS, &counting, nullptr);
}

class BusGuard : public testing::Test {
protected:
    cvt::test::TempDir dir;
    std::string data = dir.file("objdat.dat");
    cvt::IniStore ini{dir.file("cvtk.INI")};
    const std::string before = makeDataFile(std::vector<Record>(300, Record{3, 0, {}}));

    // Puts the guard in place, as every command does.
    void armGuard() const { cvt::applyFlashOption(data, 1, ini); }

    // SIGBUS sent to this process by kill(), then to this thread by another.
    static void sendBusErrors()
    {
        ::kill(::getpid(), SIGBUS);
        const pthread_t self = ::pthread_self();
        std::thread([self] { ::pthread_kill(self, SIGBUS); }).join();
    }

    // A Save while another descriptor cuts the file short under it: the
    // stores meet pages that no longer exist.
    std::string saveWhileCutShort() const
    {
        const int other = ::open(data.c_str(), O_RDWR);
        cvt::platform::setFieldStoreHook([other](int64_t) {
            if (::ftruncate(other, 4000) != 0)
                throw std::runtime_error("ftruncate failed");
        });
        const cvt::RangeValues ranges{12000, 6100, 7200, 8300, 9400, 9000, 13500, 18600};
        const std::string text = cvt::test::failureOf([&] { cvt::saveRanges(data, ranges, 0, ini); });
        cvt::platform::setFieldStoreHook(nullptr);
        ::close(other);
        return text;
    }

    void SetUp() override { cvt::test::writeBytes(data, before); }
};

TEST_F(BusGuard, SentSignalsReachTheHandlerBeforeAndLeaveTheGuardArmed)
{
    const std::string result = inChild([&] {
        countBusErrors();
        armGuard();
        sendBusErrors();
        return std::to_string(sentSignals.load()) + " sent, then " + saveWhileCutShort();
    });
    EXPECT_EQ(result, "2 sent, then Read beyond end of file");
}

// Where the data file is mapped in this process now, from /proc/self/maps.
void* mappingOf(const std::string& path)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.size() > path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0)
            return reinterpret_cast<void*>(std::stoull(line.substr(0, line.find('-')), nullptr, 16));
    return nullptr;
}

// A signal queued by a process carries whatever address the sender put in
// it, even one inside the data file's mapping; it is still not a fault.
TEST_F(BusGuard, QueuedSignalNamingTheMappingIsNotAFault)
{
    const std::string result = inChild([&] {
        countBusErrors();
        bool sent = false;
        cvt::platform::setFieldStoreHook([&](int64_t) {
            void* inside = mappingOf(data);
            if (sent || inside == nullptr)
                return;
            siginfo_t info {};
            info.si_signo = SIGBUS;
            info.si_code = SI_QUEUE;
            info.si_addr = inside;
            sent = ::syscall(SYS_rt_sigqueueinfo, ::getpid(), SIGBUS, &info) == 0;
        });
        const std::string text = cvt::test::failureOf([&] {
            cvt::applyFlashOption(data, 1, ini);
            const cvt::RangeValues ranges{12000, 6100, 7200, 8300, 9400, 9000, 13500, 18600};
            cvt::saveRanges(data, ranges, 0, ini);
        });
        cvt::platform::setFieldStoreHook(nullptr);
        return std::string(sent ? "sent" : "not sent") + ", " + std::to_string(sentSignals.load())
               + " counted, " + text;
    });
    EXPECT_EQ(result, "sent, 1 counted, (no failure)");
    EXPECT_EQ(cvt::test::fieldAt(cvt::test::readBytes(data), 100 + 40), 12000);
}

TEST_F(BusGuard, IgnoredSentSignalsStayIgnored)
{
    const std::string result = inChild([&] {
        std::signal(SIGBUS, SIG_IGN);
        armGuard();
        sendBusErrors();
        return "survived, then " + saveWhileCutShort();
    });
    EXPECT_EQ(result, "survived, then Read beyond end of file");
}

// Without a handler of its own the program ends on a sent SIGBUS, as it
// would without the guard; also when the handler before was registered with
// SA_SIGINFO but left at the default.
TEST_F(BusGuard, SentSignalWithDefaultActionEndsTheProgram)
{
    for (const bool siginfo : {false, true}) {
        SCOPED_TRACE(siginfo ? "SA_SIGINFO default" : "plain default");
        const std::string result = inChild([&] {
            rlimit none{0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
            struct sigaction dfl {};
            dfl.sa_handler = SIG_DFL;
            dfl.sa_flags = siginfo ? SA_SIGINFO : 0;
            sigemptyset(&dfl.sa_mask);
            ::sigaction(SIGBUS, &dfl, nullptr);
            armGuard();
            ::kill(::getpid(), SIGBUS);
            return std::string("survived");
        });
        EXPECT_EQ(result, "child killed by signal 7 (Bus error)");
    }
}

}  // namespace
