// Runs the menu under a pseudo terminal of 80 x 25 and reports, per run, the
// time from start to the first full screen and the bytes the terminal gets
// for each Down key. A screen counts as done when the program has been
// quiet for IDLE ms; its time is that of its last byte.
// Usage: ptymenu [-r RUNS] [-m MOVES] [-i IDLE_MS] PROGRAM [ARGS...]
// Prints lines "first_ms N", "first_bytes N", "down_bytes N" and
// "exit_status N".
#include <pty.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

double NowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Burst {
    long bytes = 0;
    double last_ms = 0;  // time of the last byte
    bool ended = false;  // the program closed the terminal
};

// Reads until nothing came for idle_ms (or the child is gone, or limit_ms
// has passed with no end in sight).
Burst ReadBurst(int fd, int idle_ms, int limit_ms)
{
    Burst b;
    double start = NowMs();
    char buf[65536];
    for (;;) {
        pollfd p = {fd, POLLIN, 0};
        int r = poll(&p, 1, idle_ms);
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0) {
            if (b.bytes > 0 || NowMs() - start > limit_ms)
                return b;
            continue;  // nothing yet: the program is still starting
        }
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {  // EIO once the child has closed its side
            b.ended = true;
            return b;
        }
        b.bytes += n;
        b.last_ms = NowMs();
    }
}

void WriteAll(int fd, const char* s)
{
    size_t n = strlen(s);
    while (n > 0) {
        ssize_t k = write(fd, s, n);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return;
        s += k;
        n -= (size_t)k;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 10, moves = 20, idle = 200;
    int opt;
    while ((opt = getopt(argc, argv, "+r:m:i:")) != -1) {
        switch (opt) {
        case 'r': runs = atoi(optarg); break;
        case 'm': moves = atoi(optarg); break;
        case 'i': idle = atoi(optarg); break;
        default:
            fprintf(stderr, "usage: %s [-r RUNS] [-m MOVES] [-i IDLE_MS] PROGRAM [ARGS...]\n",
                    argv[0]);
            return 2;
        }
    }
    if (optind >= argc) {
        fprintf(stderr, "usage: %s [-r RUNS] [-m MOVES] [-i IDLE_MS] PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    int failures = 0;
    for (int run = 0; run < runs; run++) {
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        int master;
        double t0 = NowMs();
        pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
        if (pid < 0) {
            perror("forkpty");
            return 1;
        }
        if (pid == 0) {
            execvp(argv[optind], argv + optind);
            perror("exec");
            _exit(127);
        }
        Burst first = ReadBurst(master, idle, 10000);
        printf("first_ms %.3f\nfirst_bytes %ld\n", first.last_ms - t0, first.bytes);
        for (int m = 0; m < moves && !first.ended; m++) {
            WriteAll(master, "\x1b[B");  // Down, as an ANSI terminal sends it
            Burst b = ReadBurst(master, idle, 2000);
            printf("down_bytes %ld\n", b.bytes);
            if (b.ended)
                break;
        }
        WriteAll(master, "q");
        double quit = NowMs();
        while (!ReadBurst(master, idle, 5000).ended) {
            if (NowMs() - quit > 10000) {  // a menu that will not quit
                kill(pid, SIGTERM);
                break;
            }
        }
        int status = 0;
        waitpid(pid, &status, 0);
        close(master);
        int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        printf("exit_status %d\n", code);
        if (code != 0)
            failures++;
        fflush(stdout);
    }
    return failures ? 1 : 0;
}
