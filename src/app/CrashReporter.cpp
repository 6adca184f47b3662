/*
 * Turns a fatal signal into a saved text report and a separate viewer process. Install prepares
 * beforehand what would need allocation (paths, system text, alternate stack, an AppSnapshot) in
 * one State object, and RefreshAppInfo later swaps in new snapshots through an atomic pointer. On
 * a signal, OnFatalSignal claims the report for its thread, fills a CrashRecord from the saved
 * registers and a backtrace, formats it into static buffers and passes it to SaveCrashText, then
 * StartViewer. Stderr takes the report when saving or starting fails. Start picks the role of the
 * process, as the same program is by default also the viewer.
 */
#include "app/CrashReporter.h"

#include "app/CrashReportViewer.h"
#include "app/CrashReporterApp.h"
#include "platform/Folders.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <map>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>
#include <vector>

extern char** environ;

std::string gCrashSubmitHost;
CrashReporterApp* gCrashReporterApp = nullptr;

namespace {

// State::previous runs parallel to this list: the old action of kSignals[i] is kept in
// previous[i].
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
// Deeper stacks are cut off here, which keeps the innermost calls.
constexpr int kMaxFrames = 64;
// Counts the program name too; gArgv has one slot more for the closing null.
constexpr int kMaxArgs = 96;

// What the handler reads, prepared beforehand with allocation allowed.
struct AppSnapshot {
    std::string systemInfo;
    std::string appLines;
    std::vector<std::string> args;  // viewer arguments after the fixed ones
    // Points into the strings of args, so args must not change once this is filled.
    std::vector<const char*> argv;
};

// Filled in by normal code and read by the handler, which needs the paths ready made because
// joining strings would allocate.
struct State {
    bool installed = false;
    bool showViewer = true;
    std::string folder;
    // Empty when there is no folder or it could not be made; the report then goes to stderr.
    std::string crashPath;
    std::string tempPath;
    std::string viewer;
    std::string baseSystemInfo;
    struct sigaction previous[kSignalCount];
    std::atomic<AppSnapshot*> snapshot{nullptr};
    // The snapshot before the current one, kept for one more refresh because a handler on another
    // thread may just have loaded it.
    AppSnapshot* retired = nullptr;
};

// Built on first use. Install calls this before it sets a handler, so the handler does not have to
// run the constructor.
State& GetState() {
    static State state;
    return state;
}

// Kernel id of the reporting thread, 0 while there is none. Only the thread that claimed it goes
// on to the static buffers below, so they need no lock.
std::atomic<long> gHandlerThread{0};

// An alternate stack is registered per thread: this one serves the thread that calls Install,
// others get theirs from PrepareThread.
alignas(16) char gAltStack[128 * 1024];
// Static rather than local, since 96 KiB would not fit on the 64 KiB signal stacks that
// PrepareThread hands out.
char gReport[96 * 1024];
char gTitle[64];
CrashLocation gFrames[kMaxFrames];
const char* gArgv[kMaxArgs + 1];

// One write may take only part of the data, so the rest is offered again. An interrupted call is
// repeated; a result of 0 counts as failure, or the loop might never end.
bool WriteAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// The result points into path, so nothing is allocated. Without a separator it is the whole path.
const char* FileNamePart(const char* path) {
    if (!path) return "";
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return name;
}

// The index (from 1) of the loadable segment holding addr, and the offset in
// it, read from the module's headers mapped at base.
bool SegmentOffset(const void* base, uint64_t addr, uint32_t& section, uint64_t& offset) {
    auto* header = static_cast<const ElfW(Ehdr)*>(base);
    if (!header || memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64)
        return false;
    auto* phdrs = reinterpret_cast<const ElfW(Phdr)*>(static_cast<const char*>(base) + header->e_phoff);
    uint64_t lowest = UINT64_MAX;
    for (int i = 0; i < header->e_phnum; ++i)
        if (phdrs[i].p_type == PT_LOAD && phdrs[i].p_vaddr < lowest) lowest = phdrs[i].p_vaddr;
    if (lowest == UINT64_MAX) return false;
    // The bias is what the loader added to the addresses in the file. Say base is 0x7f0000000000,
    // and the loadable segments start at 0 (size 0x600) and 0x1000 (size 0x300): address
    // 0x7f0000001139 gives vaddr 0x1139, which is section 2, offset 0x139.
    uint64_t bias = reinterpret_cast<uint64_t>(base) - (lowest & ~uint64_t(0xFFF));
    uint64_t vaddr = addr - bias;
    uint32_t index = 0;
    for (int i = 0; i < header->e_phnum; ++i) {
        if (phdrs[i].p_type != PT_LOAD) continue;
        // Counted before the range test, so sections start at 1 and 0 stays free for an unknown
        // place.
        ++index;
        uint64_t start = phdrs[i].p_vaddr;
        uint64_t size = phdrs[i].p_memsz > phdrs[i].p_filesz ? phdrs[i].p_memsz : phdrs[i].p_filesz;
        if (vaddr >= start && vaddr <= start + size) {
            section = index;
            offset = vaddr - start;
            return true;
        }
    }
    return false;
}

long CurrentThreadId() { return syscall(SYS_gettid); }

void ShowWithoutViewer(const char* report, size_t length) {
    static const char kHeader[] = "An unexpected error has occured!\n";
    WriteAll(2, kHeader, sizeof(kHeader) - 1);
    WriteAll(2, report, length);
}

// The text goes to a temporary file that is renamed over crash.txt, so a reader finds either the
// earlier report or the complete new one, and a failed save leaves the earlier one in place.
bool SaveCrashText(const State& state, const char* report, size_t length) {
    if (state.crashPath.empty()) return false;
    // A file left by an interrupted save would make O_EXCL fail.
    unlink(state.tempPath.c_str());
    int fd = open(state.tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The contents must reach the disk before the rename, or a system failure could leave
    // crash.txt with its new name but without its text.
    bool ok = WriteAll(fd, report, length) && fsync(fd) == 0;
    // close stands on the left so that it runs even after a failed write.
    ok = close(fd) == 0 && ok;
    if (ok && rename(state.tempPath.c_str(), state.crashPath.c_str()) == 0) return true;
    unlink(state.tempPath.c_str());
    return false;
}

// Expects gTitle to be formatted and crash.txt to be saved. Five fixed arguments come first, then
// the snapshot's, until kMaxArgs is reached.
void StartViewer(const State& state, const AppSnapshot* snapshot, const char* report, size_t length) {
    int argc = 0;
    gArgv[argc++] = state.viewer.c_str();
    gArgv[argc++] = CrashReportViewer::kReportArg;
    gArgv[argc++] = state.crashPath.c_str();
    gArgv[argc++] = CrashReportViewer::kTitleArg;
    gArgv[argc++] = gTitle;
    if (snapshot)
        for (const char* arg : snapshot->argv)
            if (argc < kMaxArgs) gArgv[argc++] = arg;
    gArgv[argc] = nullptr;
    // Unlike fork, _Fork runs no pthread_atfork handlers, which might wait for a lock the crashed
    // code holds.
    pid_t pid = _Fork();
    if (pid == 0) {
        // The viewer must not keep the game's display or sound connections
        // open, nor inherit the blocked signal.
        if (syscall(SYS_close_range, 3U, ~0U, 0U) != 0)
            for (int fd = 3; fd < 1024; ++fd) close(fd);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // Returns only on failure. The parent cannot see that, so the child prints the report
        // itself, then leaves through _exit to keep exit handlers from running in the copied
        // process.
        execve(gArgv[0], const_cast<char* const*>(gArgv), environ);
        ShowWithoutViewer(report, length);
        _exit(127);
    }
    if (pid < 0) ShowWithoutViewer(report, length);
}

void OnFatalSignal(int sig, siginfo_t* info, void* context) {
    long self = CurrentThreadId();
    long expected = 0;
    // Swaps 0 for this thread's id. On failure expected receives the present owner, which tells a
    // nested fault from one on a second thread.
    if (!gHandlerThread.compare_exchange_strong(expected, self)) {
        if (expected == self) {
            // A fault while reporting: end at once.
            signal(sig, SIG_DFL);
            // sig is blocked inside its own handler, so it stays pending and takes effect as the
            // handler returns.
            raise(sig);
            return;
        }
        for (;;) pause();  // another thread is reporting; it ends the process
    }

    // Should the report itself hang (a lock held by the crashed code), the
    // process still ends.
    signal(SIGALRM, SIG_DFL);
    // The limit is for this process alone: a forked child starts with no pending alarm, so the
    // viewer can stay open longer.
    alarm(10);

    // The application first silences its music and stops drawing.
    if (CrashReporterApp* app = gCrashReporterApp) app->OnFatalException();

    State& state = GetState();
    const AppSnapshot* snapshot = state.snapshot.load();
    auto* uc = static_cast<ucontext_t*>(context);
    const greg_t* g = uc->uc_mcontext.gregs;

    CrashRecord record;
    record.signal = sig;
    record.code = info->si_code;
    record.threadId = static_cast<uint64_t>(self);
    CrashRegisters& r = record.registers;
    r.rax = g[REG_RAX]; r.rbx = g[REG_RBX]; r.rcx = g[REG_RCX]; r.rdx = g[REG_RDX];
    r.rsi = g[REG_RSI]; r.rdi = g[REG_RDI]; r.rip = g[REG_RIP]; r.rsp = g[REG_RSP]; r.rbp = g[REG_RBP];
    r.r8 = g[REG_R8]; r.r9 = g[REG_R9]; r.r10 = g[REG_R10]; r.r11 = g[REG_R11];
    r.r12 = g[REG_R12]; r.r13 = g[REG_R13]; r.r14 = g[REG_R14]; r.r15 = g[REG_R15];
    // Four 16-bit selectors share this word, from the low end CS, GS, FS and SS:
    // 0x002B000000000033 holds CS 0x33 and SS 0x2B.
    uint64_t segments = static_cast<uint64_t>(g[REG_CSGSFS]);
    r.cs = segments & 0xFFFF; r.gs = (segments >> 16) & 0xFFFF;
    r.fs = (segments >> 32) & 0xFFFF; r.ss = (segments >> 48) & 0xFFFF;
    r.flags = g[REG_EFL];
    // A fault raised by the processor, not sent by kill or raise.
    bool fault = info->si_code > 0 && (sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE);
    // si_addr shares storage with the sender's fields of a kill or raise, so it is passed on only
    // for a real fault and is 0 otherwise.
    record.name = CrashReporter::ExceptionName(
        sig, info->si_code, fault ? reinterpret_cast<uint64_t>(info->si_addr) : 0, r.rsp);
    record.where = CrashReporter::Locate(r.rip, r.rip);

    // The unwinder walks through the signal frame; the faulting frame is the
    // one at the interrupted instruction.
    void* raw[kMaxFrames + 8];
    // Eight extra entries make room for the handler's own frames, which are skipped below.
    int count = backtrace(raw, kMaxFrames + 8);
    // Stays 0 when no entry equals rip, for instance after a jump to a bad address; the list then
    // begins with the handler's frames.
    int first = 0;
    for (int i = 0; i < count; ++i)
        if (reinterpret_cast<uint64_t>(raw[i]) == r.rip) { first = i; break; }
    int frames = 0;
    for (int i = first; i < count && frames < kMaxFrames; ++i) {
        uint64_t pc = reinterpret_cast<uint64_t>(raw[i]);
        // Return addresses point after the call: look up the call itself.
        gFrames[frames++] = CrashReporter::Locate(pc, i == first ? pc : pc - 1);
    }
    record.frames = gFrames;
    record.frameCount = frames;
    // The snapshot is still null if a signal arrives after Install sets the handlers but before
    // its RefreshAppInfo call.
    record.systemInfo = snapshot ? snapshot->systemInfo.c_str() : state.baseSystemInfo.c_str();
    record.appLines = snapshot ? snapshot->appLines.c_str() : "";

    CrashText title(gTitle, sizeof(gTitle));
    CrashReporter::FormatTitle(record, title);
    CrashText report(gReport, sizeof(gReport));
    CrashReporter::FormatReport(record, report);

    // The viewer reads the saved report; without one the report goes to stderr.
    bool saved = SaveCrashText(state, report.Data(), report.Length());
    if (saved && state.showViewer && !state.viewer.empty())
        StartViewer(state, snapshot, report.Data(), report.Length());
    else
        ShowWithoutViewer(report.Data(), report.Length());

    // End with the signal's own default action, so the exit status and any
    // core dump tell what happened.
    signal(sig, SIG_DFL);
    // After a processor fault, returning runs the same instruction again and it faults under the
    // default action. Other signals would not recur, so they are raised again and act once the
    // handler returns.
    if (info->si_code <= 0 || !fault) raise(sig);
}

std::string ReadSystemInfo() {
    std::string text = "Linux Ver: ";
    struct utsname name;
    if (uname(&name) == 0) {
        text += name.release;
        text += " ";
        text += name.version;
        text += " ";
        text += name.machine;
    }
    text += "\r\n";
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    text += "SDL Ver: " + std::to_string(sdl.major) + "." + std::to_string(sdl.minor) + "." +
            std::to_string(sdl.patch) + "\r\n";
    return text;
}

// readlink writes no terminator, hence the byte held back for it. An empty result leaves
// State::viewer empty, and reports then go to stderr.
std::string ProgramPath() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return {};
    path[n] = '\0';
    return path;
}

}  // namespace

// The texts are literals, so the handler can keep the pointer without allocating.
const char* CrashReporter::ExceptionName(int signal, int code, uint64_t faultAddress, uint64_t stackPointer) {
    switch (signal) {
    case SIGSEGV:
        // An access within 64 KiB of the stack pointer, on either side, counts as an overflow:
        // with the pointer at 0x7ffc00010000, a fault at 0x7ffc0000fff8 is 8 bytes below it and
        // matches. Address 0 is left out, as it also stands for an unknown one.
        if (faultAddress != 0 && faultAddress + 65536 >= stackPointer && faultAddress <= stackPointer + 65536)
            return "Stack Overflow";
        return "Access Violation";
    case SIGBUS:
        return code == BUS_ADRALN ? "Data Type Misalignment" : "In Page Error";
    case SIGILL:
        return code == ILL_PRVOPC || code == ILL_PRVREG ? "Privileged Instruction" : "Illegal Instruction";
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV: return "Integer Divide by Zero";
        case FPE_INTOVF: return "Integer Overflow";
        case FPE_FLTDIV: return "Divide by Zero";
        case FPE_FLTOVF: return "Float Overflow";
        case FPE_FLTUND: return "Float Underflow";
        case FPE_FLTRES: return "Float Inexact Result";
        case FPE_FLTINV: return "Float Invalid Operation";
        case FPE_FLTSUB: return "Array Bounds Exceeded";
        default: return nullptr;
        }
    case SIGTRAP:
        if (code == TRAP_BRKPT) return "Breakpoint";
        if (code == TRAP_TRACE) return "Single step";
        return nullptr;
    default:
        return nullptr;
    }
}

// lookupAddress chooses the module, symbol and segment, while the results describe address. The
// two differ for return addresses: after a call that ends a function, the return address may
// already lie in the next one. If dladdr finds no module, only address is set.
CrashLocation CrashReporter::Locate(uint64_t address, uint64_t lookupAddress) {
    CrashLocation where;
    where.address = address;
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(lookupAddress), &info) == 0) return where;
    where.module = FileNamePart(info.dli_fname);
    if (info.dli_sname && info.dli_saddr) {
        where.symbol = info.dli_sname;
        where.displacement = address - reinterpret_cast<uint64_t>(info.dli_saddr);
    }
    // The offset found belongs to lookupAddress, so the difference is added back: a lookup at
    // offset 0x13F for a return address one byte on yields 0x140.
    if (!SegmentOffset(info.dli_fbase, lookupAddress, where.section, where.offset)) {
        where.section = 0;
        where.offset = 0;
    } else if (lookupAddress != address) {
        where.offset += address - lookupAddress;
    }
    return where;
}

// Section 2 with offset 0x139 reads "Exception at 0002:00000139".
void CrashReporter::FormatTitle(const CrashRecord& record, CrashText& out) {
    out.Add("Exception at ").AddHex(record.where.section, 4).AddChar(':').AddHex(record.where.offset, 8);
}

void CrashReporter::FormatReport(const CrashRecord& record, CrashText& out) {
    if (record.name)
        out.Add("Exception: ").Add(record.name).Add(" (signal ");
    else
        out.Add("Unknown exception: (signal ");
    // The cast keeps a negative si_code to eight digits: -6 is written as fffffffa.
    out.AddDec(record.signal).Add(", code 0x").AddLowerHex(static_cast<uint32_t>(record.code));
    out.Add(") at address ").AddHex(record.where.address, 16).Add(" in thread ").AddHex(record.threadId).Add("\r\n");
    out.Add("Module: ").Add(record.where.module).Add("\r\n");
    out.Add("Logical Address: ").AddHex(record.where.section, 4).AddChar(':').AddHex(record.where.offset, 8);
    out.Add("\r\n\r\n");

    for (int i = 0; i < record.frameCount; ++i) {
        const CrashLocation& f = record.frames[i];
        out.AddHex(f.address, 16).AddChar(' ');
        if (f.symbol)
            out.Add(f.symbol).Add("+").AddHex(f.displacement).Add(" ");
        out.AddHex(f.section, 4).AddChar(':').AddHex(f.offset, 8).AddChar(' ').Add(f.module).Add("\r\n");
    }
    out.Add("\r\n");

    const CrashRegisters& r = record.registers;
    out.Add("RAX:").AddHex(r.rax, 16).Add(" RBX:").AddHex(r.rbx, 16).Add(" RCX:").AddHex(r.rcx, 16);
    out.Add(" RDX:").AddHex(r.rdx, 16).Add(" RSI:").AddHex(r.rsi, 16).Add(" RDI:").AddHex(r.rdi, 16).Add("\r\n");
    out.Add("R8:").AddHex(r.r8, 16).Add(" R9:").AddHex(r.r9, 16).Add(" R10:").AddHex(r.r10, 16);
    out.Add(" R11:").AddHex(r.r11, 16).Add(" R12:").AddHex(r.r12, 16).Add(" R13:").AddHex(r.r13, 16);
    out.Add(" R14:").AddHex(r.r14, 16).Add(" R15:").AddHex(r.r15, 16).Add("\r\n");
    out.Add("RIP:").AddHex(r.rip, 16).Add(" RSP:").AddHex(r.rsp, 16).Add("  RBP:").AddHex(r.rbp, 16).Add("\r\n");
    out.Add("CS:").AddHex(r.cs, 4).Add(" SS:").AddHex(r.ss, 4).Add(" FS:").AddHex(r.fs, 4);
    out.Add(" GS:").AddHex(r.gs, 4).Add("\r\n");
    out.Add("Flags:").AddHex(r.flags, 8).Add("\r\n\r\n");

    out.Add(record.systemInfo);
    // systemInfo already ends its last line, so this extra line break leaves a blank line before
    // the application's text.
    if (record.appLines && record.appLines[0]) out.Add("\r\n").Add(record.appLines);
}

std::string CrashReporter::DataFolder() {
    std::string base = plat::DataHomeFolder();
    return base.empty() ? std::string() : base + "/Tevrin/Tessaline";
}

// Once installed, this is the path in real use, including a folder given in the options, and it is
// empty if that folder could not be made.
std::string CrashReporter::CrashFilePath() {
    State& state = GetState();
    if (state.installed) return state.crashPath;
    std::string folder = DataFolder();
    return folder.empty() ? std::string() : folder + "/crash.txt";
}

// The viewer role returns before Install, so this call sets no crash handlers in a viewer process.
bool CrashReporter::Start(int argc, char** argv, int& exitCode) {
    if (CrashReportViewer::IsViewerCommand(argc, argv)) {
        exitCode = CrashReportViewer::Main(argc, argv);
        return true;
    }
    Install();
    return false;
}

bool CrashReporter::Install(const CrashReporterOptions& options) {
    State& state = GetState();
    // Without this, the sigaction loop below would save OnFatalSignal itself as the previous
    // action, and the original ones would be lost.
    if (state.installed) Uninstall();
    state.showViewer = options.showViewer;
    state.folder = options.folder.empty() ? DataFolder() : options.folder;
    state.crashPath.clear();
    state.tempPath.clear();
    // The data folder is made here first: private, as the profiles in it are.
    if (!state.folder.empty() && plat::MakeDirectories(state.folder, 0700)) {
        state.crashPath = state.folder + "/crash.txt";
        state.tempPath = state.folder + "/crash.txt.tmp";
    }
    state.viewer = options.viewerProgram.empty() ? ProgramPath() : options.viewerProgram;
    state.baseSystemInfo = ReadSystemInfo();

    // Load the unwinder now: its first use may allocate.
    void* warm[4];
    backtrace(warm, 4);

    stack_t stack{};
    stack.ss_sp = gAltStack;
    stack.ss_size = sizeof(gAltStack);
    // Leaves before any handler is set, so installed stays false.
    if (sigaltstack(&stack, nullptr) != 0) return false;

    struct sigaction action{};
    action.sa_sigaction = OnFatalSignal;
    // SA_ONSTACK lets the handler run when the normal stack is used up; SA_SIGINFO supplies the
    // fault address and registers.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Nothing else is blocked, so a different fatal signal during the report enters the handler
    // again and meets its nested-fault branch.
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &state.previous[i]);
    state.installed = true;
    gHandlerThread = 0;
    RefreshAppInfo();
    return true;
}

// Only the signal actions are put back; the snapshot, the paths and the alternate stack remain.
void CrashReporter::Uninstall() {
    State& state = GetState();
    if (!state.installed) return;
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &state.previous[i], nullptr);
    state.installed = false;
}

bool CrashReporter::IsInstalled() { return GetState().installed; }

void CrashReporter::PrepareThread() {
    struct ThreadStack {
        std::vector<char> memory = std::vector<char>(64 * 1024);
        ThreadStack() {
            stack_t stack{};
            stack.ss_sp = memory.data();
            stack.ss_size = memory.size();
            sigaltstack(&stack, nullptr);
        }
        // Runs before memory is destroyed, so the kernel lets go of the stack before its bytes are
        // freed.
        ~ThreadStack() {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            sigaltstack(&off, nullptr);
        }
    };
    // Constructed when a thread first passes here; further calls on that thread change nothing.
    thread_local ThreadStack stack;
    (void)stack;
}

// Builds a complete new snapshot, then publishes it with one atomic exchange, so the handler sees
// either the old or the new one, not a half-filled mix.
void CrashReporter::RefreshAppInfo() {
    State& state = GetState();
    auto* next = new AppSnapshot;
    next->systemInfo = state.baseSystemInfo;
    auto add = [next](const char* flag, const std::string& value) {
        next->args.push_back(flag);
        next->args.push_back(value);
    };
    if (!gCrashSubmitHost.empty()) add(CrashReportViewer::kHostArg, gCrashSubmitHost);
    if (CrashReporterApp* app = gCrashReporterApp) {
        // SDL answers null while the subsystem is not initialised, and the line is then left out.
        const char* video = SDL_GetCurrentVideoDriver();
        const char* audio = SDL_GetCurrentAudioDriver();
        if (video) next->systemInfo += std::string("Video Driver: ") + video + "\r\n";
        if (audio) next->systemInfo += std::string("Audio Driver: ") + audio + "\r\n";
        next->appLines = app->GetCrashInfoText();
        add(CrashReportViewer::kProductArg, app->GetCrashProductName());
        add(CrashReportViewer::kVersionArg, app->GetCrashVersion());
        std::string attachment = app->GetCrashAttachmentName();
        if (!attachment.empty()) add(CrashReportViewer::kAttachmentArg, attachment);
        std::map<std::string, std::string> fields;
        app->AddCrashReportFields(fields);
        for (const auto& [name, value] : fields) {
            // A field takes three arguments, flag, name and value, where add writes two.
            next->args.push_back(CrashReportViewer::kFieldArg);
            next->args.push_back(name);
            next->args.push_back(value);
        }
    }
    // Must follow the last push_back: a growing vector moves its strings, which would leave
    // earlier c_str pointers dangling.
    for (const std::string& arg : next->args) next->argv.push_back(arg.c_str());
    AppSnapshot* previous = state.snapshot.exchange(next);
    delete state.retired;
    state.retired = previous;
}
