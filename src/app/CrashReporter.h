// The crash reporter: fatal signals are caught on an alternate stack, a
// report is written to "crash.txt" in the per-user data folder with
// async-signal-safe calls only, and the program itself is started again as
// a separate process ("--crash-report <file>") to show it, while the crashed
// process ends with its signal's default action.
#pragma once

#include "app/CrashText.h"

#include <cstdint>
#include <string>

// The submit endpoint (host, optionally ":" and a port); empty by default,
// which keeps uploads off. Call CrashReporter::RefreshAppInfo after a change.
extern std::string gCrashSubmitHost;

struct CrashRegisters {
    uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0;
    uint64_t rip = 0, rsp = 0, rbp = 0;
    uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
    uint16_t cs = 0, gs = 0, fs = 0, ss = 0;
    uint64_t flags = 0;
};

// Where a code address lies: module file name, symbol and logical address
// (the index of the loadable segment, from 1, and the offset in it).
struct CrashLocation {
    uint64_t address = 0;
    const char* module = "";    // file name without its folder
    const char* symbol = nullptr;
    uint64_t displacement = 0;  // from the symbol's start
    uint32_t section = 0;
    uint64_t offset = 0;
};

struct CrashRecord {
    int signal = 0;
    int code = 0;                     // si_code
    const char* name = nullptr;       // null: unknown exception
    uint64_t threadId = 0;
    CrashLocation where;              // the faulting instruction
    CrashRegisters registers;
    const CrashLocation* frames = nullptr;
    int frameCount = 0;
    const char* systemInfo = "";      // lines ending "\r\n"
    const char* appLines = "";        // the application's lines, "" without one
};

struct CrashReporterOptions {
    std::string folder;         // where crash.txt goes; empty: the per-user data folder
    std::string viewerProgram;  // started with "--crash-report"; empty: this program
    bool showViewer = true;     // false: the report goes to stderr instead
};

class CrashReporter {
public:
    // The entry point's first call. With "--crash-report <file>" it runs the
    // report viewer, sets exitCode and answers true; otherwise it installs the
    // handlers and answers false.
    static bool Start(int argc, char** argv, int& exitCode);

    static bool Install(const CrashReporterOptions& options = {});
    // Puts the previous handlers back.
    static void Uninstall();
    static bool IsInstalled();
    // Gives the calling thread an alternate signal stack of its own, so that
    // its stack overflowing is reported too (the installing thread has one).
    // Call at the start of every thread; freed when the thread ends.
    static void PrepareThread();

    // Takes a copy of what the handler needs from gCrashReporterApp and
    // gCrashSubmitHost. Main thread only.
    static void RefreshAppInfo();

    // $XDG_DATA_HOME (or ~/.local/share) + "/Tevrin/Tessaline"; empty when
    // there is no home folder.
    static std::string DataFolder();
    static std::string CrashFilePath();

    // The exception's text for a signal and its si_code; null for the
    // "Unknown exception" line. faultAddress and stackPointer tell a stack
    // overflow from other access violations.
    static const char* ExceptionName(int signal, int code, uint64_t faultAddress, uint64_t stackPointer);
    static void FormatReport(const CrashRecord& record, CrashText& out);
    // "Exception at %04X:%08X" with the faulting logical address.
    static void FormatTitle(const CrashRecord& record, CrashText& out);
    // Module, symbol and logical address of a code address (dladdr and the
    // module's program headers in memory; safe in the handler).
    static CrashLocation Locate(uint64_t address, uint64_t lookupAddress);
};
