/*
 * Checks crash reporting from the formatted text up to a process that really dies. Some tests hand
 * made-up records, signals and addresses straight to the formatter and the lookups; the others go
 * through CrashInChild, which forks, installs the reporter in the child, runs a fault there and
 * returns the wait status, so the test process itself lives on. What the child did comes back
 * through files: crash.txt in a temporary folder, or a file put in place of its stderr. The parent
 * then runs the viewer's naming steps on that text and looks for the function names.
 */
#include "app/CrashReportViewer.h"
#include "app/ElfSymbols.h"
#include "app/CrashReporter.h"
#include "app/CrashReporterApp.h"
#include "platform/FileTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Deliberate faults, global so that the report can name them. The address
// is unmapped but not null, which the undefined-behaviour checks would stop.
volatile int* const kBadAddress = reinterpret_cast<volatile int*>(uintptr_t{16});
// Kept out of line so that the fault happens in a frame of its own, under a name the test can look
// for in the first stack line. The volatile target keeps the store from being dropped.
__attribute__((noinline)) void CrashTestBadWrite(volatile int* target) { *target = 42; }

// Uses up the stack on purpose. Each level holds at least the 512 bytes of block, so an 8 MiB
// stack would be gone before 16384 levels.
__attribute__((noinline)) int CrashTestRecurse(int depth) {
    // Counting up from 0, depth does not come round to -1 before the stack ends; the test gives
    // the recursion a formal way out.
    if (depth == -1) return 0;
    volatile char block[512];
    block[0] = static_cast<char>(depth);
    int below = CrashTestRecurse(depth + 1);
    // Work left to do after the call keeps it from being a tail call, which could be turned into a
    // loop that needs no further stack.
    block[1] = static_cast<char>(below);
    return block[0] + block[1];
}

namespace {

// Not exported: named only from the program's own symbol table.
__attribute__((noinline)) void CrashTestHiddenWrite(volatile int* target) { *target = 7; }
// Reads the target after the call so that the call is not the last step. As a tail call it would
// leave no return address here, and the second stack line could not name this function.
__attribute__((noinline)) int CrashTestHiddenCaller(volatile int* target) {
    CrashTestHiddenWrite(target);
    return *target + 1;
}

// Binary mode hands back the bytes as they are, including each "\r\n" the tests compare. A file
// that cannot be opened gives an empty string, so a missing report shows up as a failed
// expectation.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Answers with fixed texts that the child tests search for in the report, and leaves a mark on
// stderr when it is told of the crash.
class FakeApp : public CrashReporterApp {
public:
    std::string GetCrashInfoText() override { return "Product: Tessaline\r\nVersion: v1.1\r\n"; }
    std::string GetCrashProductName() override { return "Tessaline"; }
    std::string GetCrashVersion() override { return "v1.1"; }
    // Says so on stderr, with the one call a signal handler may make.
    void OnFatalException() override {
        // The size of the array counts its closing zero, hence the minus one below. The "!" uses
        // the result of write, since a cast to void alone may still draw an unused-result warning.
        static const char kSeen[] = "OnFatalException\n";
        (void)!write(2, kSeen, sizeof kSeen - 1);
    }
};

// Fills a record by hand, so that addresses and registers are known and the whole report can be
// compared byte for byte.
TEST(CrashReporterTest, ReportFollowsTheFixedLayout) {
    // The two frames cover both forms of a stack line. The first has a symbol and prints as
    // "_Z4Drawv+1C 0002:00000234"; the second has none, so its address is followed directly by
    // 0001:00000ABC.
    CrashLocation frames[2];
    frames[0].address = 0x1234;
    frames[0].module = "tessaline";
    frames[0].symbol = "_Z4Drawv";
    frames[0].displacement = 0x1C;
    frames[0].section = 2;
    frames[0].offset = 0x234;
    frames[1].address = 0x7F0000001000;
    frames[1].module = "libc.so.6";
    frames[1].section = 1;
    frames[1].offset = 0xABC;

    CrashRecord record;
    record.signal = SIGSEGV;
    record.code = SEGV_MAPERR;
    record.name = "Access Violation";
    record.threadId = 0x1F;
    record.where = frames[0];
    // Registers left out here are expected as sixteen zeros, so the comparison also relies on a
    // new CrashRecord starting them at zero.
    record.registers.rax = 1;
    record.registers.rip = 0x1234;
    record.registers.rsp = 0x7FF0;
    record.registers.rbp = 0x8000;
    record.registers.r15 = 0xF;
    record.registers.cs = 0x33;
    record.registers.ss = 0x2B;
    record.registers.flags = 0x10246;
    record.frames = frames;
    record.frameCount = 2;
    record.systemInfo = "Linux Ver: 6.1\r\n";
    record.appLines = "Product: Tessaline\r\n";

    char buffer[4096];
    CrashText out(buffer, sizeof(buffer));
    CrashReporter::FormatReport(record, out);
    const std::string z16 = "0000000000000000";
    std::string expected =
        "Exception: Access Violation (signal 11, code 0x1) at address 0000000000001234 in thread 1F\r\n"
        "Module: tessaline\r\n"
        "Logical Address: 0002:00000234\r\n"
        "\r\n"
        "0000000000001234 _Z4Drawv+1C 0002:00000234 tessaline\r\n"
        "00007F0000001000 0001:00000ABC libc.so.6\r\n"
        "\r\n"
        "RAX:0000000000000001 RBX:" + z16 + " RCX:" + z16 + " RDX:" + z16 + " RSI:" + z16 + " RDI:" + z16 + "\r\n" +
        "R8:" + z16 + " R9:" + z16 + " R10:" + z16 + " R11:" + z16 + " R12:" + z16 + " R13:" + z16 + " R14:" + z16 +
        " R15:000000000000000F\r\n"
        "RIP:0000000000001234 RSP:0000000000007FF0  RBP:0000000000008000\r\n"
        "CS:0033 SS:002B FS:0000 GS:0000\r\n"
        "Flags:00010246\r\n"
        "\r\n"
        "Linux Ver: 6.1\r\n"
        "\r\n"
        "Product: Tessaline\r\n";
    EXPECT_EQ(std::string(out.Data(), out.Length()), expected);

    // The title is written into the same buffer as the report, so the report has to be compared
    // before this point.
    CrashText title(buffer, sizeof(buffer));
    CrashReporter::FormatTitle(record, title);
    EXPECT_STREQ(title.Data(), "Exception at 0002:00000234");

    // Unknown signals, and no application lines without an application.
    record.name = nullptr;
    record.signal = SIGABRT;
    // A negative code is printed as its 32-bit pattern: 2^32 - 6 is 0xfffffffa.
    record.code = -6;
    record.appLines = "";
    // The title has overwritten the shared buffer; after Clear the second report starts again at
    // its beginning.
    out.Clear();
    CrashReporter::FormatReport(record, out);
    std::string text(out.Data(), out.Length());
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "Unknown exception: (signal 6, code 0xfffffffa) at address 0000000000001234 in thread 1F");
    // The last 18 characters are 2 for the line end before, 14 for "Linux Ver: 6.1" and 2 for the
    // line end after. Without application lines no blank line may follow them.
    EXPECT_EQ(text.substr(text.size() - 18), "\r\nLinux Ver: 6.1\r\n");
}

TEST(CrashReporterTest, TextBuilderPadsAndStopsAtItsCapacity) {
    char buffer[8];
    CrashText out(buffer, sizeof(buffer));
    // Eight bytes hold seven characters and the closing zero. "00AB" and ":" take five, "-1" fills
    // the rest, and the 2 of -12 as well as "overflow" are dropped.
    out.AddHex(0xAB, 4).Add(":").AddDec(-12).Add("overflow");
    EXPECT_STREQ(out.Data(), "00AB:-1");
    out.Clear();
    // The width is a minimum and cuts nothing: all nine digits are due although 4 were asked for.
    // It is the capacity that ends the text after the seventh, leaving no room for the "c".
    out.AddHex(0x123456789, 4).AddLowerHex(0xC);
    EXPECT_STREQ(out.Data(), "1234567");
}

// One call of ExceptionName and its expected answer. A null name means that the signal or its code
// has no name, which makes the report use its "Unknown exception" form.
struct SignalCase {
    int signal;
    int code;
    uint64_t faultAddress;
    const char* name;
};

TEST(CrashReporterTest, SignalsAreNamedLikeTheExceptionsTheyStandFor) {
    // A made-up stack pointer that the fault addresses are judged against. A fault 8 bytes below
    // it, where a push would write, counts as a stack overflow, while the same signal and code at
    // address 0 is an access violation.
    const uint64_t sp = 0x7FFF00010000;
    const SignalCase cases[] = {
        {SIGSEGV, SEGV_MAPERR, 0, "Access Violation"},
        {SIGSEGV, SEGV_ACCERR, 0x1000, "Access Violation"},
        {SIGSEGV, SEGV_MAPERR, sp - 8, "Stack Overflow"},
        {SIGBUS, BUS_ADRALN, 0x1001, "Data Type Misalignment"},
        {SIGBUS, BUS_ADRERR, 0x1000, "In Page Error"},
        {SIGILL, ILL_ILLOPN, 0, "Illegal Instruction"},
        {SIGILL, ILL_PRVOPC, 0, "Privileged Instruction"},
        {SIGFPE, FPE_INTDIV, 0, "Integer Divide by Zero"},
        {SIGFPE, FPE_FLTDIV, 0, "Divide by Zero"},
        {SIGFPE, FPE_FLTSUB, 0, "Array Bounds Exceeded"},
        {SIGTRAP, TRAP_BRKPT, 0, "Breakpoint"},
        {SIGABRT, SI_TKILL, 0, nullptr},
        {SIGFPE, 99, 0, nullptr},
    };
    for (const SignalCase& c : cases) {
        const char* name = CrashReporter::ExceptionName(c.signal, c.code, c.faultAddress, sp);
        // This comparison accepts null and treats it as equal to null alone, so the nameless cases
        // need no branch of their own.
        EXPECT_STREQ(name, c.name) << c.signal << " " << c.code;
    }
}

TEST(CrashReporterTest, DataFolderFollowsXdgDataHome) {
    const char* saved = getenv("XDG_DATA_HOME");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv changes
    // the variable.
    std::string keep = saved ? saved : "";
    // The closing slash is there to show that the joined path does not get a double one.
    setenv("XDG_DATA_HOME", "/tmp/xdg-data/", 1);
    EXPECT_EQ(CrashReporter::DataFolder(), "/tmp/xdg-data/Tevrin/Tessaline");
    setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
    // The fallback is built from HOME, so it must have a value: the present one is kept, and a
    // made-up one is set if there is none.
    setenv("HOME", getenv("HOME") ? getenv("HOME") : "/home/x", 1);
    EXPECT_EQ(CrashReporter::DataFolder(), std::string(getenv("HOME")) + "/.local/share/Tevrin/Tessaline");
    // The environment belongs to the whole test process, so later tests must find it as it was,
    // including a variable that was not set.
    if (saved) setenv("XDG_DATA_HOME", keep.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

// Runs body in a child process with the reporter installed (by default the
// report goes to the folder and no viewer is started) and answers the
// child's wait status.
template <typename Body>
int CrashInChild(const std::string& folder, bool withApp, Body body, std::string viewer = {},
                 const std::string& errors = "/dev/null") {
    // Output still waiting in the stdio buffers would be copied by fork and could then be printed
    // by both processes.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Done before the reporter is installed, so that whatever the handler or a viewer started
        // by the child writes to stderr lands in the file.
        dup2(fd, 2);
        // Without a display the viewer has no window to open and writes its texts to stderr, where
        // the test can read them.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // Static, so that the object stays valid for as long as the child runs and the global
        // pointer may be used during the crash.
        static FakeApp app;
        if (withApp) gCrashReporterApp = &app;
        CrashReporterOptions options;
        options.folder = folder;
        options.viewerProgram = viewer;
        // An empty viewer name doubles as the switch: no program means that none is started.
        options.showViewer = !viewer.empty();
        // A normal exit, so the callers' WIFSIGNALED checks fail if the reporter could not be
        // installed.
        if (!CrashReporter::Install(options)) _exit(3);
        body();
        // Reached only when body did not crash. _exit leaves out the exit handlers and buffers
        // copied from the parent, and the caller sees a normal end instead of a signal.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST(CrashReporterTest, FaultInAChildLeavesAReportNamingTheFunction) {
    filetest::TempFolder folder;
    int status = CrashInChild(folder.Path().string(), true, [] { CrashTestBadWrite(kBadAddress); });
    ASSERT_TRUE(WIFSIGNALED(status));
    // The child must still die of the signal that hit it; writing the report does not turn the
    // crash into a normal exit.
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    std::string report = ReadText(folder / "crash.txt");
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the report begins with the text.
    EXPECT_EQ(report.rfind("Exception: Access Violation (signal 11, code 0x1) at address ", 0), 0u) << report;
    EXPECT_NE(report.find("\r\nModule: test_app\r\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("Logical Address: 0000:00000000"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\nRIP:"), std::string::npos);
    EXPECT_NE(report.find("\r\nLinux Ver: "), std::string::npos);
    EXPECT_NE(report.find("\r\n\r\nProduct: Tessaline\r\nVersion: v1.1\r\n"), std::string::npos);
    // A doubled "\r" would appear if line ends that are already "\r\n" were converted once more.
    EXPECT_EQ(report.find("\r\r\n"), std::string::npos);

    // The first stack line is the faulting function, named once demangled.
    std::string named = CrashReportViewer::NameSymbols(report);
    // The stack follows the first blank line of the report; the 4 steps over "\r\n\r\n" to the
    // first frame.
    size_t stack = named.find("\r\n\r\n") + 4;
    std::string first = named.substr(stack, named.find("\r\n", stack) - stack);
    EXPECT_NE(first.find(" CrashTestBadWrite(int volatile*)+"), std::string::npos) << named;
}

TEST(CrashReporterTest, TheApplicationHearsOfTheCrashBeforeTheReportIsMade) {
    filetest::TempFolder folder;
    // Unsaved, the report goes to stderr after the application's line.
    const std::string errors = folder / "errors.txt";
    for (bool withApp : {false, true}) {
        SCOPED_TRACE(withApp);
        // No folder can be made under /proc, so saving fails and the text goes to stderr. The
        // child truncates the errors file when it opens it, so the second round does not read what
        // the first one left.
        int status = CrashInChild("/proc/nowhere", withApp, [] { CrashTestBadWrite(kBadAddress); }, {}, errors);
        ASSERT_TRUE(WIFSIGNALED(status));
        std::string text = ReadText(errors);
        EXPECT_EQ(text.rfind(withApp ? "OnFatalException\nAn unexpected error has occured!\n"
                                     : "An unexpected error has occured!\n",
                             0),
                  0u)
            << text;
    }
}

TEST(CrashReporterTest, FunctionsWithoutExportedNamesAreNamedFromTheSymbolTable) {
    filetest::TempFolder folder;
    int status = CrashInChild(folder.Path().string(), false, [] { CrashTestHiddenCaller(kBadAddress); });
    ASSERT_TRUE(WIFSIGNALED(status));
    std::string report = ReadText(folder / "crash.txt");
    // The report as written must lack these names; otherwise the checks below would not show that
    // the symbol table supplied them.
    EXPECT_EQ(report.find("CrashTestHidden"), std::string::npos);
    // Without a module path nothing changes.
    EXPECT_EQ(CrashReportViewer::NameFromSymbolTables(report, [](const std::string&) { return std::string(); }),
              report);

    // The order matters: the symbol table first puts the missing raw names into the report, then
    // NameSymbols turns raw names into readable ones.
    std::string named = CrashReportViewer::NameSymbols(
        CrashReportViewer::NameFromSymbolTables(report, CrashReportViewer::LoadedModulePath));
    size_t stack = named.find("\r\n\r\n") + 4;
    // Start of the second stack line, two characters past the line end of the first. The first
    // line is the faulting function, the second its caller.
    size_t second = named.find("\r\n", stack) + 2;
    std::string first = named.substr(stack, second - stack);
    std::string caller = named.substr(second, named.find("\r\n", second) - second);
    EXPECT_NE(first.find(" (anonymous namespace)::CrashTestHiddenWrite(int volatile*)+"), std::string::npos)
        << named;
    // A return address is named after the function that made the call.
    EXPECT_NE(caller.find(" (anonymous namespace)::CrashTestHiddenCaller(int volatile*)+"), std::string::npos)
        << named;
}

TEST(CrashReporterTest, SymbolTableFindsAFunctionByItsLogicalAddress) {
    const uint64_t address = reinterpret_cast<uint64_t>(&CrashTestHiddenCaller);
    // Three bytes into the function, so that the lookup has to find the symbol that covers an
    // address and report the distance, not just match a start address.
    CrashLocation where = CrashReporter::Locate(address + 3, address + 3);
    ASSERT_NE(where.section, 0u);
    ElfSymbols symbols;
    ASSERT_TRUE(symbols.Load(CrashReportViewer::LoadedModulePath(where.module)));
    uint64_t displacement = 0;
    const std::string* name = symbols.Find(where.section, where.offset, displacement);
    ASSERT_TRUE(name);
    EXPECT_NE(name->find("CrashTestHiddenCaller"), std::string::npos);
    EXPECT_EQ(displacement, 3u);
    // With a section number that the program does not have, Find answers null.
    EXPECT_FALSE(symbols.Find(99, 0, displacement));

    filetest::TempFolder folder;
    filetest::WriteBytes(folder / "not-elf", std::string("text, not a program"));
    // Loading a file that is not ELF must fail, even with an object that has already loaded a good
    // one.
    EXPECT_FALSE(symbols.Load(folder / "not-elf"));
}

// Once the stack is used up, a handler cannot run on it: the kernel has no room for the signal
// frame and ends the process. A report here shows that the handler had a stack of its own.
TEST(CrashReporterTest, StackOverflowIsReportedFromTheAlternateStack) {
    filetest::TempFolder folder;
    int status = CrashInChild(folder.Path().string(), false, [] { CrashTestRecurse(0); });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    std::string report = ReadText(folder / "crash.txt");
    EXPECT_EQ(report.rfind("Exception: Stack Overflow (signal 11", 0), 0u) << report.substr(0, 200);
    // The raw name is enough for this search, because a mangled name contains the plain one, as in
    // _Z16CrashTestRecursei.
    EXPECT_NE(report.find("CrashTestRecurse"), std::string::npos);
    EXPECT_EQ(report.find("Product:"), std::string::npos);
}

TEST(CrashReporterTest, StackOverflowOnAPreparedThreadIsReported) {
    filetest::TempFolder folder;
    int status = CrashInChild(folder.Path().string(), false, [] {
        std::thread([] {
            // An alternate signal stack belongs to one thread, so the one set up by Install does
            // not serve this thread. The call must come before the stack runs out.
            CrashReporter::PrepareThread();
            CrashTestRecurse(0);
        }).join();
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_EQ(ReadText(folder / "crash.txt").rfind("Exception: Stack Overflow (signal 11", 0), 0u);
}

TEST(CrashReporterTest, AbortEndsWithItsOwnSignalAfterTheReport) {
    filetest::TempFolder folder;
    // SIGABRT has no name in the reporter, so the report opens with the unknown form. The child
    // must then end with signal 6 itself.
    int status = CrashInChild(folder.Path().string(), false, [] { abort(); });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    std::string report = ReadText(folder / "crash.txt");
    EXPECT_EQ(report.rfind("Unknown exception: (signal 6, ", 0), 0u) << report.substr(0, 200);
}

TEST(CrashReporterTest, PlantedLinksAreReplacedNotFollowed) {
    filetest::TempFolder folder;
    std::string victim = folder / "victim";
    filetest::WriteBytes(victim, std::string("keep"));
    // Links wait at both the report's name and its ".tmp" name. Writing through either would
    // change the victim's "keep"; the report must end up as a file of its own instead.
    std::filesystem::create_symlink(victim, folder / "crash.txt");
    std::filesystem::create_symlink(victim, folder / "crash.txt.tmp");
    int status = CrashInChild(folder.Path().string(), false, [] { CrashTestBadWrite(kBadAddress); });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadText(victim), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "crash.txt"));
    EXPECT_EQ(ReadText(folder / "crash.txt").rfind("Exception: Access Violation", 0), 0u);
}

TEST(CrashReporterTest, ReportGoesToStderrWhenItCannotBeSaved) {
    filetest::TempFolder folder;
    // A plain file where the folder should be: nothing can be created below it, so the report
    // cannot be saved.
    const std::string notAFolder = folder / "file";
    filetest::WriteBytes(notAFolder, std::string("x"));
    const std::string errors = folder / "errors.txt";
    const std::string game = std::string(TESS_GAME_DIR) + "/tessaline";
    // A viewer is named here too, yet the report itself must still appear on stderr, right after
    // the message.
    int status = CrashInChild(notAFolder, false, [] { CrashTestBadWrite(kBadAddress); }, game, errors);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadText(errors).rfind("An unexpected error has occured!\nException: Access Violation", 0), 0u);
}

TEST(CrashReporterTest, GameShowsTheNamedReportInAProcessOfItsOwn) {
    const std::string game = std::string(TESS_GAME_DIR) + "/tessaline";
    if (access(game.c_str(), X_OK) != 0) GTEST_SKIP() << "the game is not built";
    filetest::TempFolder folder;
    const std::string errors = folder / "errors.txt";
    int status = CrashInChild(folder.Path().string(), true, [] { CrashTestBadWrite(kBadAddress); }, game, errors);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    // The viewer outlives the crashed process: wait for it, up to a bound.
    const std::string named = " CrashTestBadWrite(int volatile*)+";
    std::string shown, saved;
    // At most 200 rounds of 50 ms, about 10 seconds. If the time runs out, the loop just ends and
    // the expectations below fail with the text read last.
    for (int i = 0; i < 200; ++i) {
        shown = ReadText(errors);
        saved = ReadText(folder / "crash.txt");
        // Both the shown text and the saved file must be complete, since the viewer writes them
        // separately and either may come first.
        if (shown.find(folder / "crash.txt") != std::string::npos && saved.find(named) != std::string::npos) break;
        usleep(50 * 1000);
    }
    // Headless, the window's texts go to stderr.
    EXPECT_NE(shown.find("Fatal Error!\nAn unexpected error has occured!\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find(named), std::string::npos) << shown;
    // The file was first written by the crashing process with raw names, so a readable name in it
    // shows that the viewer saved it again.
    EXPECT_NE(saved.find(named), std::string::npos) << saved;
    EXPECT_EQ(saved.rfind("Exception: Access Violation", 0), 0u);
}

}  // namespace
