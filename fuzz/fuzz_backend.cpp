// The fuzz targets' backend: keys from the fuzz input, the screen kept in
// memory, printer bytes discarded.
#include "fuzz/fuzz_backend.h"

#include "app/app.h"
#include "platform/backend.h"
#include "platform/screen.h"
#include "print/print.h"
#include "settings/settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Stands in for terminal and printer so that a fuzz target can run the program in memory, one
// input after another in one process. A target calls FuzzReset first, then queues keys with
// FuzzKeys, and the Backend functions hand those keys to the program through one shared read
// position. Printer bytes go to the optional tap and are counted, while ended sheets are counted
// separately. A failed check ends in FuzzFail, which aborts the process.
unsigned long long FuzzPrinterBytes;
int FuzzSheetsEnded;
void (*FuzzPrinterTap)(const unsigned char* p, size_t n);

namespace {
// Borrowed from the caller, not copied: the buffer must outlive every key read.
const uint8_t* Keys;
size_t KeyCount, KeyPos;
char WorkDir[256];

int RemoveEntry(const char* path, const struct stat*, int, FTW*) { return remove(path); }

// The scratch directory goes when the fuzzer ends normally.
void RemoveWorkDir()
{
    // The process first steps out of the directory. FTW_DEPTH removes contents before their
    // directory, which remove needs empty, and FTW_PHYS keeps the walk from following symbolic
    // links out of the tree.
    if (WorkDir[0] && chdir("/") == 0)
        nftw(WorkDir, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void EnterWorkDir()
{
    // Made once per process and then reused, so files written for one input are still there for
    // the next unless a target removes them.
    if (!WorkDir[0]) {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        snprintf(WorkDir, sizeof WorkDir, "%s/koprax-fuzz-XXXXXX", base);
        if (!mkdtemp(WorkDir))
            FuzzFail("cannot make the scratch directory");
        atexit(RemoveWorkDir);
    }
    if (chdir(WorkDir) != 0)
        FuzzFail("cannot enter the scratch directory");
}
}  // namespace

void FuzzFail(const char* what)
{
    fprintf(stderr, "fuzz check failed: %s\n", what);
    // abort skips the atexit handler, so the scratch directory stays behind after a failed check.
    abort();
}

void FuzzKeys(const uint8_t* keys, size_t n)
{
    Keys = keys;
    KeyCount = n;
    KeyPos = 0;
}

// Advances the same position as BackendReadKey, so a target can take one byte as a choice and
// leave the following ones to the program as keys.
int FuzzTakeByte() { return KeyPos < KeyCount ? Keys[KeyPos++] : -1; }

size_t FuzzKeysLeft() { return KeyCount - KeyPos; }

void FuzzReset()
{
    EnterWorkDir();
    ResetProgramState();
    FuzzPrinterBytes = 0;
    FuzzSheetsEnded = 0;
    // Leaves no pointer to the previous input's bytes. FuzzPrinterTap is not reset here: a target
    // that sets it must clear it.
    FuzzKeys(nullptr, 0);
}

void FuzzWriteFile(const char* name, const uint8_t* data, size_t n)
{
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        FuzzFail("cannot create a scratch file");
    // write may take only part of the data, so the loop goes on from where it stopped.
    while (n > 0) {
        ssize_t k = write(fd, data, n);
        if (k <= 0)
            FuzzFail("cannot write a scratch file");
        data += k;
        n -= (size_t)k;
    }
    close(fd);
}

void FuzzWriteFonts(std::initializer_list<const char*> prf, std::initializer_list<const char*> p24)
{
    static uint8_t font[256 * 96];
    for (size_t i = 0; i < sizeof font; i++)
        font[i] = (uint8_t)(i * 37 + 11);
    for (const char* name : prf)
        FuzzWriteFile(name, font, sizeof font);
    static uint8_t companion[CompanionBytes];
    // The pattern starts after the header, which stays intact.
    memcpy(companion, CompanionHeader, CompanionHeaderBytes);
    for (size_t i = CompanionHeaderBytes; i < sizeof companion; i++)
        companion[i] = (uint8_t)(i * 53 + 7);
    for (const char* name : p24)
        FuzzWriteFile(name, companion, sizeof companion);
}

int FuzzOpenScratchFiles()
{
    int count = 0;
    DIR* d = opendir("/proc/self/fd");
    if (!d)
        return 0;
    size_t n = strlen(WorkDir);
    while (dirent* e = readdir(d)) {
        char link[64], target[512];
        snprintf(link, sizeof link, "/proc/self/fd/%s", e->d_name);
        ssize_t k = readlink(link, target, sizeof target - 1);
        if (k <= 0)
            continue;
        target[k] = '\0';
        // The character after the prefix must end the name or start a component: for /tmp/w,
        // /tmp/w/t.txt counts but /tmp/w2/t.txt does not.
        if (n > 0 && strncmp(target, WorkDir, n) == 0 && (target[n] == '/' || target[n] == '\0'))
            count++;
    }
    closedir(d);
    return count;
}

// ---- the backend ----
void BackendPresent()
{
    // Clears what a real screen update would have used up, so that nothing pending builds up
    // between calls.
    PendingBeeps = 0;
    LineOutLen = 0;
    for (int r = 0; r < ScreenRows; r++)
        RowDirty[r] = false;
    // Whatever was drawn, the cursor stays on the screen.
    if (CursorCol < 1 || CursorCol > ScreenCols || CursorRow < 1 || CursorRow > ScreenRows)
        FuzzFail("cursor off the screen");
}

int BackendReadKey()
{
    if (KeyPos >= KeyCount)
        return -1;
    return Keys[KeyPos++];
}

int BackendKeyWaiting() { return KeyPos < KeyCount; }

// Leaves KeyPos alone, so the next read returns the same byte.
int BackendPeekKey() { return KeyPos < KeyCount ? Keys[KeyPos] : -1; }

long BackendPrinterWrite(const unsigned char* p, size_t n, int)
{
    if (FuzzPrinterTap)
        FuzzPrinterTap(p, n);
    FuzzPrinterBytes += n;
    // Reports the whole block as accepted, so the caller never sees a short write or an error.
    return (long)n;
}

int BackendPrinterEndJob(int) { return 1; }

void BackendPrinterProtect(int, const char*) {}
void BackendPrinterProtectFile(const char*, const char*) {}

const char* BackendPrinterError() { return "The fuzz printer failed."; }

long BackendPrinterQueued() { return -1; }

int BackendPrinterCounts() { return 0; }

void BackendPrinterSheetEnd() { FuzzSheetsEnded++; }

void PlatformStart(int menu) { LineMode = !menu; }

const char* MenuTerminalTrouble() { return nullptr; }

void PlatformRestore() { BackendPresent(); }

void FuzzCheckRanges()
{
    // Every stored number within its row's limits. The margins' rows hold
    // the widest range; a margin's editor keeps it within the paper left by
    // the other.
    for (const NumberField& f : NumberFields)
        FUZZ_CHECK(*f.Value >= f.Low && *f.Value <= f.High);

    // Page numbers: typed with at most 4 digits; a first-page shift moves
    // the range with it, so only the distances are bounded.
    const int Span = LastPage - 1;
    // With FirstPage 10, StartingPage may run from 10 to LastPage + 9.
    FUZZ_CHECK(StartingPage >= FirstPage && StartingPage - FirstPage <= Span);
    // LastPage itself is also allowed as an open end, wherever FirstPage lies, and is then exempt
    // from the order check below.
    FUZZ_CHECK(EndingPage == LastPage ||
               (EndingPage >= FirstPage && EndingPage - FirstPage <= Span));
    FUZZ_CHECK(EndingPage == LastPage || StartingPage <= EndingPage);

    // The terminator must lie within the field's own Room bytes.
    for (const WordField& w : WordFields)
        FUZZ_CHECK(memchr(w.Value, 0, w.Room));
    FUZZ_CHECK(FileName[0] && FontDir[0]);
}
