// Where the printer bytes go on Linux: KOPRAX_PRN=PATH (a file or device,
// created or truncated when the run first prints), KOPRAX_PRN=lp or
// lp:QUEUE (each job spooled raw through lp), or by default the spooler
// when lp exists, else the first parallel or USB printer device.
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/linux/printer_held.h"
#include "platform/printer_sink.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern char** environ;

namespace {

enum class Kind { Unset, Device, Spooler, Nowhere, Refused };

Kind DestKind = Kind::Unset;
char DevicePath[4096];
char Queue[256];  // empty: lp's default queue
int Fd = -1;      // device, or the pipe into lp
pid_t LpPid = -1;
int LpErrFd = -1;  // lp's standard error, read back for its reason
char LpErr[512];   // the start of what lp wrote there
size_t LpErrLen;
char Error[4400];  // room for a whole device path and the reason
// What the printer file must not be, set for each job: the text file open
// on ProtectFd, and the files named (the settings file, the font's files),
// each with what the refusal calls it.
int ProtectFd = -1;
struct ProtectedName {
    char Path[4096];
    char What[48];
};
enum { MaxProtectedNames = 4 };
ProtectedName ProtectNames[MaxProtectedNames];
int ProtectCount;
bool ProtectChecked = true;
bool ProtectRefused;
// A terminal or serial line as the printer: its settings as found, given
// back at the end of every job, and raw again at the next one's start.
termios LineSettings;
bool LineSaved, LineRaw;
// How the destination tells what it holds for the printer.
PrinterHolds FdHolds = PrinterHolds::Untold;

bool OnPath(const char* prog)
{
    const char* path = getenv("PATH");
    if (!path)
        return false;
    while (*path) {
        const char* end = strchr(path, ':');
        size_t len = end ? (size_t)(end - path) : strlen(path);
        char full[4096];
        if (len > 0 && len + strlen(prog) + 2 < sizeof full) {
            memcpy(full, path, len);
            full[len] = '/';
            strcpy(full + len + 1, prog);
            if (access(full, X_OK) == 0)
                return true;
        }
        if (!end)
            break;
        path = end + 1;
    }
    return false;
}

void Choose()
{
    if (DestKind != Kind::Unset)
        return;
    // The outside tests shorten the printer time-out so that a stalled
    // printer fails in a moment; users have no reason to set it.
    if (const char* t = getenv("KOPRAX_TEST_PRINTER_TIMEOUT_MS")) {
        long ms = strtol(t, nullptr, 10);
        if (ms > 0 && ms <= InitialPrinterTimeoutMs)
            PrinterTimeoutMs = (int)ms;
    }
    const char* prn = getenv("KOPRAX_PRN");
    if (prn && *prn) {
        if (strcmp(prn, "lp") == 0) {
            DestKind = Kind::Spooler;
        } else if (strncmp(prn, "lp:", 3) == 0) {
            DestKind = Kind::Spooler;
            snprintf(Queue, sizeof Queue, "%s", prn + 3);
        } else {
            DestKind = Kind::Device;
            snprintf(DevicePath, sizeof DevicePath, "%s", prn);
        }
        // A name cut to fit would name another file or queue.
        size_t room = DestKind == Kind::Device ? sizeof DevicePath : sizeof Queue + 3;
        if (strlen(prn) >= room) {
            DestKind = Kind::Refused;
            snprintf(
                Error, sizeof Error,
                "The printer named by KOPRAX_PRN is longer than %zu characters: nothing is printed.",
                room - 1);
        }
        return;
    }
    if (OnPath("lp")) {
        DestKind = Kind::Spooler;
    } else if (access("/dev/usb/lp0", F_OK) == 0) {
        DestKind = Kind::Device;
        strcpy(DevicePath, "/dev/usb/lp0");
    } else if (access("/dev/lp0", F_OK) == 0) {
        DestKind = Kind::Device;
        strcpy(DevicePath, "/dev/lp0");
    } else {
        DestKind = Kind::Nowhere;
    }
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Splits a path into its directory (or ".") and its last part.
void SplitPath(const char* path, char* dir, size_t n, const char** base)
{
    const char* slash = strrchr(path, '/');
    *base = slash ? slash + 1 : path;
    if (!slash)
        snprintf(dir, n, ".");
    else if (slash == path)
        snprintf(dir, n, "/");
    else
        snprintf(dir, n, "%.*s", (int)(slash - path), path);
}

// The same name in the same directory.
bool SamePlace(const char* a, const char* b)
{
    char da[4096], db[4096];
    const char *ba, *bb;
    SplitPath(a, da, sizeof da, &ba);
    SplitPath(b, db, sizeof db, &bb);
    struct stat sa, sb;
    return strcmp(ba, bb) == 0 && stat(da, &sa) == 0 && stat(db, &sb) == 0 && SameFile(sa, sb);
}

// The name a file not there yet gets when it is created by path: a
// dangling link is followed to what it names, link after link, as open
// does (within the system's limit of links in a row). A path whose links
// cannot be followed is taken as it stands; opening it fails anyway.
void CreatedAt(const char* path, char* out, size_t n)
{
    snprintf(out, n, "%s", path);
    for (int links = 0; links < 40; links++) {
        char target[4096];
        ssize_t len = readlink(out, target, sizeof target - 1);
        if (len < 0)
            return;  // no link: the file is made under this name
        target[len] = '\0';
        char next[4096];
        const char* base;
        char dir[4096];
        SplitPath(out, dir, sizeof dir, &base);
        int made = target[0] == '/' ? snprintf(next, sizeof next, "%s", target)
                                    : snprintf(next, sizeof next, "%s/%s", dir, target);
        if (made < 0 || (size_t)made >= sizeof next || (size_t)made >= n)
            return;
        memcpy(out, next, (size_t)made + 1);
    }
}

// Neither file exists yet: whether both would be created as the same one.
bool SameFileToBe(const char* a, const char* b)
{
    char ca[4096], cb[4096];
    CreatedAt(a, ca, sizeof ca);
    CreatedAt(b, cb, sizeof cb);
    return SamePlace(ca, cb);
}

// A printer file that is the text file would empty it and then grow with
// its own print-out; one that is the settings file would lose them; one
// that is a font file would leave the next job garbage to print with. A
// named file not there yet is refused by its place, by any link that
// leads there: it would be created and then taken for what it names.
bool ProtectedFile()
{
    struct stat d, t, s;
    bool have = Fd >= 0 ? fstat(Fd, &d) == 0 : stat(DevicePath, &d) == 0;
    if (have && !S_ISREG(d.st_mode))
        return false;  // a device or a pipe: nothing there to lose
    const char* what = nullptr;
    if (have && ProtectFd >= 0 && fstat(ProtectFd, &t) == 0 && SameFile(d, t))
        what = "the text file being printed";
    for (int i = 0; !what && i < ProtectCount; i++) {
        const char* name = ProtectNames[i].Path;
        if (have ? stat(name, &s) == 0 && SameFile(d, s)
                 : stat(name, &s) != 0 && SameFileToBe(DevicePath, name))
            what = ProtectNames[i].What;
    }
    if (!what)
        return false;
    snprintf(Error, sizeof Error, "The printer file %s is %s: nothing is printed.", DevicePath,
             what);
    return true;
}

bool OpenDevice()
{
    Fd = open(DevicePath, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (Fd < 0) {
        snprintf(Error, sizeof Error, "Cannot open the printer %s: %s.", DevicePath,
                 strerror(errno));
        return false;
    }
    LineSaved = isatty(Fd) && tcgetattr(Fd, &LineSettings) == 0;
    FdHolds = HoldsOf(Fd);
    return true;
}

// A serial printer on a terminal line: every byte exactly as sent, so no
// column byte 0A gains a 0D.
void LineToRaw()
{
    if (!LineSaved || LineRaw)
        return;
    termios t = LineSettings;
    cfmakeraw(&t);
    LineRaw = tcsetattr(Fd, TCSANOW, &t) == 0;
}

// Now, not after a drain: what was written has had its processing, and a
// stalled line would never drain.
void LineGivenBack()
{
    if (LineRaw)
        tcsetattr(Fd, TCSANOW, &LineSettings);
    LineRaw = false;
}

// Keeps the start of what lp writes on its standard error; the rest is
// read and dropped, so that lp never blocks on a full pipe.
void ReadLpErr()
{
    while (LpErrFd >= 0) {
        char buf[512];
        ssize_t k = read(LpErrFd, buf, sizeof buf);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0) {
            if (k == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                close(LpErrFd);
                LpErrFd = -1;
            }
            return;
        }
        size_t room = sizeof LpErr - 1 - LpErrLen;
        size_t take = (size_t)k < room ? (size_t)k : room;
        memcpy(LpErr + LpErrLen, buf, take);
        LpErrLen += take;
    }
}

// The first line lp wrote on its standard error, without its line end;
// empty when it wrote nothing.
const char* LpReason()
{
    LpErr[LpErrLen] = '\0';
    char* end = strchr(LpErr, '\n');
    if (end)
        *end = '\0';
    size_t n = strlen(LpErr);
    while (n > 0 && (LpErr[n - 1] == '\r' || LpErr[n - 1] == ' '))
        LpErr[--n] = '\0';
    return LpErr;
}

bool StartSpooler()
{
    int pipefd[2], errfd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0) {
        snprintf(Error, sizeof Error, "Cannot start the print spooler: %s.", strerror(errno));
        return false;
    }
    if (pipe2(errfd, O_CLOEXEC) != 0) {
        snprintf(Error, sizeof Error, "Cannot start the print spooler: %s.", strerror(errno));
        close(pipefd[0]);
        close(pipefd[1]);
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipefd[0], 0);
    // lp's chatter ("request id is ...") never reaches the screen; its
    // standard error is kept for the failure message.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, errfd[1], 2);
    // A group of its own: a Ctrl-C at the keyboard reaches KOPRAX, which
    // then ends lp itself, not lp in the middle of taking the job.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    const char* argv[8];
    int argc = 0;
    argv[argc++] = "lp";
    if (Queue[0]) {
        argv[argc++] = "-d";
        argv[argc++] = Queue;
    }
    argv[argc++] = "-o";
    argv[argc++] = "raw";
    if (PrinterJobTitleText[0]) {
        argv[argc++] = "-t";
        argv[argc++] = PrinterJobTitleText;
    }
    argv[argc] = nullptr;
    int rc = posix_spawnp(&LpPid, "lp", &fa, &attr, (char* const*)argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    close(pipefd[0]);
    close(errfd[1]);
    if (rc != 0) {
        close(pipefd[1]);
        close(errfd[0]);
        LpPid = -1;
        snprintf(Error, sizeof Error, "Cannot start the print spooler lp: %s.", strerror(rc));
        return false;
    }
    Fd = pipefd[1];
    fcntl(Fd, F_SETFL, O_NONBLOCK);
    FdHolds = PrinterHolds::Pipe;
    LpErrFd = errfd[0];
    fcntl(LpErrFd, F_SETFL, O_NONBLOCK);
    LpErrLen = 0;
    return true;
}

enum class LpEnd { Exited, TimedOut, Stopped };

// Waits for lp to exit, reading its standard error meanwhile, for no longer
// than the printer time-out; Esc or a terminating signal ends the wait.
// Other keys stay waiting for whoever reads keys next.
LpEnd WaitForLp(int* status)
{
    long start = MonotonicMs();
    for (;;) {
        pid_t r = waitpid(LpPid, status, WNOHANG);
        if (r == LpPid || (r < 0 && errno != EINTR)) {
            if (r < 0)
                *status = -1;
            ReadLpErr();
            return LpEnd::Exited;
        }
        if (TerminateRequested)
            return LpEnd::Stopped;
        if (BackendPeekKey() == KeyEsc) {
            BackendReadKey();
            return LpEnd::Stopped;
        }
        if (MonotonicMs() - start >= PrinterTimeoutMs)
            return LpEnd::TimedOut;
        pollfd pf = {LpErrFd, POLLIN, 0};
        poll(&pf, 1, 50);  // an fd of -1 is skipped: a plain 50 ms wait
        ReadLpErr();
    }
}

// Ends an lp that is still running and reaps it: asked first, then killed.
void EndLp()
{
    kill(LpPid, SIGTERM);
    long start = MonotonicMs();
    int status;
    while (waitpid(LpPid, &status, WNOHANG) == 0) {
        if (MonotonicMs() - start >= 1000) {
            kill(LpPid, SIGKILL);
            while (waitpid(LpPid, &status, 0) < 0 && errno == EINTR)
                ;
            break;
        }
        poll(nullptr, 0, 10);
    }
}

// Closes the pipe into lp and sees lp to its end. abandon: the job has
// already failed, so lp is ended at once. Returns false with Error set when
// the job did not reach the spooler.
bool FinishSpooler(bool abandon)
{
    if (Fd >= 0) {
        close(Fd);
        Fd = -1;
    }
    if (LpPid < 0)
        return true;
    int status = 0;
    LpEnd end = abandon ? LpEnd::Stopped : WaitForLp(&status);
    if (end != LpEnd::Exited)
        EndLp();
    ReadLpErr();
    LpPid = -1;
    if (LpErrFd >= 0) {
        close(LpErrFd);
        LpErrFd = -1;
    }
    const char* why = LpReason();
    const char* sep = why[0] ? ": " : "";
    if (end == LpEnd::TimedOut) {
        snprintf(Error, sizeof Error, "The print spooler lp did not finish the job (time-out)%s%s",
                 sep, why);
        return false;
    }
    if (end == LpEnd::Stopped) {
        snprintf(Error, sizeof Error,
                 "The print job was abandoned; the print spooler lp was ended.");
        return false;
    }
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (why[0])
            snprintf(Error, sizeof Error, "The print spooler lp refused the job: %s", why);
        else
            snprintf(Error, sizeof Error, "The print spooler lp refused the job (exit status %d).",
                     status == -1        ? -1
                     : WIFEXITED(status) ? WEXITSTATUS(status)
                                         : 128 + WTERMSIG(status));
        return false;
    }
    return true;
}

// Makes the destination ready for a job; false with Error set when it
// cannot be reached.
bool Ready()
{
    Choose();
    if (DestKind == Kind::Device && !ProtectChecked) {
        ProtectChecked = true;
        ProtectRefused = ProtectedFile();
    }
    if (ProtectRefused)
        return false;
    if (Fd >= 0) {
        LineToRaw();
        return true;
    }
    switch (DestKind) {
    case Kind::Device:
        if (!OpenDevice())
            return false;
        LineToRaw();
        return true;
    case Kind::Spooler: return StartSpooler();
    case Kind::Refused: return false;
    default:
        snprintf(Error, sizeof Error,
                 "No printer found: set KOPRAX_PRN to a printer device, a file or lp.");
        return false;
    }
}

}  // namespace

long BackendPrinterWrite(const unsigned char* p, size_t n, int wait_ms)
{
    if (!Ready())
        return -1;
    for (;;) {
        ssize_t k = write(Fd, p, n);
        if (k > 0)
            return k;
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (wait_ms <= 0)
                return 0;
            pollfd pf = {Fd, POLLOUT, 0};
            int r = poll(&pf, 1, wait_ms);
            if (r <= 0)
                return 0;
            wait_ms = 0;
            continue;
        }
        if (DestKind == Kind::Spooler) {
            // lp went away or stopped reading: its own reason says why.
            int err = k < 0 ? errno : 0;
            if (FinishSpooler(false))
                snprintf(Error, sizeof Error, "Cannot write to the print spooler lp: %s.",
                         err ? strerror(err) : "nothing written");
            return -1;
        }
        snprintf(Error, sizeof Error, "Cannot write to the printer %s: %s.", DevicePath,
                 k < 0 ? strerror(errno) : "nothing written");
        return -1;
    }
}

int BackendPrinterEndJob(int failed)
{
    if (DestKind == Kind::Device && Fd >= 0)
        LineGivenBack();
    if (DestKind != Kind::Spooler || (Fd < 0 && LpPid < 0))
        return 1;  // a device stays open for the whole run
    bool ok = FinishSpooler(failed != 0);
    return failed || ok ? 1 : 0;
}

const char* BackendPrinterError() { return Error; }

long BackendPrinterQueued() { return HeldBy(Fd, FdHolds); }

int BackendPrinterCounts() { return Fd >= 0 && FdHolds != PrinterHolds::Untold; }

// A printer device or lp has no use for sheet boundaries.
void BackendPrinterSheetEnd() {}

void BackendPrinterProtect(int fd, const char* name)
{
    ProtectFd = fd;
    ProtectCount = 0;
    ProtectChecked = false;
    ProtectRefused = false;
    BackendPrinterProtectFile(name, "the settings file");
}

void BackendPrinterProtectFile(const char* path, const char* what)
{
    if (!path || !path[0] || ProtectCount == MaxProtectedNames)
        return;
    ProtectedName& p = ProtectNames[ProtectCount++];
    snprintf(p.Path, sizeof p.Path, "%s", path);
    snprintf(p.What, sizeof p.What, "%s", what);
}
