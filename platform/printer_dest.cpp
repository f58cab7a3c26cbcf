// Where the printer bytes go on Linux: KOPRAX_PRN=PATH (a file or device,
// created or truncated when the run first prints), KOPRAX_PRN=lp or
// lp:QUEUE (each job spooled raw through lp), or by default the spooler
// when lp exists, else the first parallel or USB printer device.
#include "platform/backend.h"
#include "platform/printer_sink.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

enum class Kind { Unset, Device, Spooler, Nowhere };

Kind DestKind = Kind::Unset;
char DevicePath[4096];
char Queue[256];            // empty: lp's default queue
int Fd = -1;                // device, or the pipe into lp
pid_t LpPid = -1;
char Error[4400];  // room for a whole device path and the reason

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

bool OpenDevice()
{
    Fd = open(DevicePath, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (Fd < 0) {
        snprintf(Error, sizeof Error, "Cannot open the printer %s: %s.", DevicePath, strerror(errno));
        return false;
    }
    // A serial printer on a terminal line: every byte exactly as sent, so
    // no column byte 0A gains a 0D.
    if (isatty(Fd)) {
        termios t;
        if (tcgetattr(Fd, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(Fd, TCSANOW, &t);
        }
    }
    return true;
}

bool StartSpooler()
{
    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0) {
        snprintf(Error, sizeof Error, "Cannot start the print spooler: %s.", strerror(errno));
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipefd[0], 0);
    // lp's own chatter ("request id is ...") never reaches the screen.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[6];
    int argc = 0;
    argv[argc++] = "lp";
    if (Queue[0]) {
        argv[argc++] = "-d";
        argv[argc++] = Queue;
    }
    argv[argc++] = "-o";
    argv[argc++] = "raw";
    argv[argc] = nullptr;
    int rc = posix_spawnp(&LpPid, "lp", &fa, nullptr, (char* const*)argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    close(pipefd[0]);
    if (rc != 0) {
        close(pipefd[1]);
        LpPid = -1;
        snprintf(Error, sizeof Error, "Cannot start the print spooler lp: %s.", strerror(rc));
        return false;
    }
    Fd = pipefd[1];
    fcntl(Fd, F_SETFL, O_NONBLOCK);
    return true;
}

// Makes the destination ready for a job; false with Error set when it
// cannot be reached.
bool Ready()
{
    Choose();
    if (Fd >= 0)
        return true;
    switch (DestKind) {
    case Kind::Device:
        return OpenDevice();
    case Kind::Spooler:
        return StartSpooler();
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
        snprintf(Error, sizeof Error, "Cannot write to the printer%s%s: %s.",
                 DestKind == Kind::Device ? " " : "",
                 DestKind == Kind::Device ? DevicePath : "",
                 k < 0 ? strerror(errno) : "nothing written");
        return -1;
    }
}

int BackendPrinterEndJob()
{
    if (DestKind != Kind::Spooler || Fd < 0)
        return 1;  // a device stays open for the whole run
    close(Fd);
    Fd = -1;
    int status = 0;
    pid_t r;
    while ((r = waitpid(LpPid, &status, 0)) < 0 && errno == EINTR)
        ;
    LpPid = -1;
    if (r < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        snprintf(Error, sizeof Error, "The print spooler lp refused the job (exit status %d).",
                 r < 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        return 0;
    }
    return 1;
}

const char* BackendPrinterError() { return Error; }
