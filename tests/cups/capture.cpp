// Test helper for the print server tests: a printer on 127.0.0.1 that
// saves what it receives, a slow reader of a pipe, a free port, and a
// reader of printer streams that adds up the paper motion.
//
//   koprax-test-capture listen PORTFILE PREFIX [BYTES_PER_SECOND]
//       each connection's bytes to PREFIX-N.prn (N = 1, 2, ...), written
//       as PREFIX-N.part and renamed when the connection ends
//   koprax-test-capture throttle OUT BYTES_PER_SECOND [CHUNK]
//       standard input to OUT at that rate; with CHUNK, as a printer port
//       that fills a buffer of CHUNK bytes and prints it before it takes
//       more (else reads of a second's worth, at most 4096)
//   koprax-test-capture ptyread NAMEFILE OUT BYTES_PER_SECOND
//       a pseudo terminal as a serial printer: its name to NAMEFILE, what
//       is written to it to OUT at that rate, until SECONDS of silence (5)
//   koprax-test-capture outputcheck COMMAND...
//       runs COMMAND with its standard output on a pipe read to its end,
//       then prints "nonblock N size N": the pipe end's O_NONBLOCK flag
//       and the pipe's size as COMMAND left them
//   koprax-test-capture port                            a free port
//   koprax-test-capture feeds FILE
//       prints "feed N", the total of the ESC J feeds; exit 1 when the
//       stream is not well formed (a byte outside the commands the
//       renderers send, or a command cut short)
#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

void Pace(size_t bytes, long rate)
{
    if (rate <= 0)
        return;
    long ns = (long)((double)bytes / (double)rate * 1e9);
    timespec ts = {ns / 1000000000L, ns % 1000000000L};
    nanosleep(&ts, nullptr);
}

int Listener(int* port)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (s < 0 || bind(s, (sockaddr*)&a, sizeof a) < 0 || listen(s, 8) < 0) {
        perror("listen");
        exit(1);
    }
    socklen_t len = sizeof a;
    getsockname(s, (sockaddr*)&a, &len);
    *port = ntohs(a.sin_port);
    return s;
}

int Listen(const char* portFile, const char* prefix, long rate)
{
    int port;
    int s = Listener(&port);
    std::string tmp = std::string(portFile) + ".tmp";
    FILE* pf = fopen(tmp.c_str(), "w");
    if (!pf)
        return 1;
    fprintf(pf, "%d\n", port);
    fclose(pf);
    rename(tmp.c_str(), portFile);
    for (int n = 1;; n++) {
        int c = accept(s, nullptr, nullptr);
        if (c < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        std::string part = std::string(prefix) + "-" + std::to_string(n) + ".part";
        FILE* out = fopen(part.c_str(), "wb");
        char buf[4096];
        size_t chunk = rate > 0 && rate < (long)sizeof buf ? (size_t)rate : sizeof buf;
        ssize_t k;
        while ((k = read(c, buf, chunk)) != 0) {
            if (k < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            fwrite(buf, 1, (size_t)k, out);
            fflush(out);
            Pace((size_t)k, rate);
        }
        fclose(out);
        close(c);
        rename(part.c_str(), (std::string(prefix) + "-" + std::to_string(n) + ".prn").c_str());
    }
}

int Throttle(const char* outName, long rate, size_t chunk)
{
    FILE* out = fopen(outName, "wb");
    if (!out)
        return 1;
    static char buf[1 << 16];
    // A buffer of its own is filled whole before it is printed.
    bool fill = chunk > 0;
    if (chunk == 0)
        chunk = rate > 0 && rate < 4096 ? (size_t)rate : 4096;
    if (chunk > sizeof buf)
        chunk = sizeof buf;
    for (;;) {
        size_t got = 0;
        ssize_t k;
        while (got < chunk && (k = read(0, buf + got, chunk - got)) > 0) {
            got += (size_t)k;
            if (!fill)
                break;
        }
        if (got == 0)
            break;
        fwrite(buf, 1, got, out);
        fflush(out);
        Pace(got, rate);
    }
    fclose(out);
    return 0;
}

int PtyRead(const char* nameFile, const char* outName, long rate)
{
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return 1;
    FILE* nf = fopen(nameFile, "w");
    FILE* out = fopen(outName, "wb");
    if (!nf || !out)
        return 1;
    fprintf(nf, "%s\n", ttyname(slave));
    fclose(nf);
    char buf[4096];
    size_t chunk = rate > 0 && rate < (long)sizeof buf ? (size_t)rate / 10 : sizeof buf;
    for (;;) {
        pollfd pf = {master, POLLIN, 0};
        if (poll(&pf, 1, 5000) <= 0)
            break;
        ssize_t k = read(master, buf, chunk);
        if (k <= 0)
            break;
        fwrite(buf, 1, (size_t)k, out);
        fflush(out);
        Pace((size_t)k, rate);
    }
    fclose(out);
    return 0;
}

int OutputCheck(char** cmd)
{
    int p[2];
    if (pipe(p) != 0)
        return 1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(p[1], 1);
        close(p[0]);
        close(p[1]);
        execvp(cmd[0], cmd);
        _exit(127);
    }
    char buf[65536];
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        // The child's output is taken as it comes (our own end of the
        // pipe stays open for the look at it afterwards).
        pollfd pf = {p[0], POLLIN, 0};
        if (poll(&pf, 1, 10) > 0)
            (void)!read(p[0], buf, sizeof buf);
    }
    int fl = fcntl(p[1], F_GETFL);
    printf("nonblock %d size %d\n", fl >= 0 && (fl & O_NONBLOCK) ? 1 : 0,
           fcntl(p[1], F_GETPIPE_SZ));
    return 0;
}

int Feeds(const char* name)
{
    FILE* f = fopen(name, "rb");
    if (!f)
        return 1;
    std::string s;
    char buf[65536];
    size_t k;
    while ((k = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, k);
    fclose(f);
    long feed = 0;
    size_t i = 0;
    auto bad = [&](const char* why) {
        fprintf(stderr, "not well formed at byte %zu: %s\n", i, why);
        return 1;
    };
    while (i < s.size()) {
        unsigned char b = (unsigned char)s[i];
        if (b == ' ' || b == '\r') {
            i++;
            continue;
        }
        if (b != 0x1B || i + 1 >= s.size())
            return bad("a byte outside any command");
        unsigned char c = (unsigned char)s[i + 1];
        if (c == 'J') {
            if (i + 2 >= s.size())
                return bad("ESC J cut short");
            feed += (unsigned char)s[i + 2];
            i += 3;
        } else if (c == 'Z' || c == '*') {
            size_t at = i + 2 + (c == '*');
            if (at + 1 >= s.size())
                return bad("bit-image header cut short");
            size_t cols = (unsigned char)s[at] + 256u * (unsigned char)s[at + 1];
            size_t per = c == 'Z' ? 1 : 3;
            if (c == '*' && (unsigned char)s[i + 2] != 39 && (unsigned char)s[i + 2] != 40)
                return bad("bit-image mode");
            if (at + 2 + cols * per > s.size())
                return bad("bit-image columns cut short");
            i = at + 2 + cols * per;
        } else {
            return bad("an unknown command");
        }
    }
    printf("feed %ld\n", feed);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "listen" && argc >= 4)
        return Listen(argv[2], argv[3], argc > 4 ? atol(argv[4]) : 0);
    if (mode == "throttle" && (argc == 4 || argc == 5))
        return Throttle(argv[2], atol(argv[3]), argc == 5 ? (size_t)atol(argv[4]) : 0);
    if (mode == "ptyread" && argc == 5)
        return PtyRead(argv[2], argv[3], atol(argv[4]));
    if (mode == "outputcheck" && argc >= 3)
        return OutputCheck(argv + 2);
    if (mode == "port") {
        int port;
        int s = Listener(&port);
        close(s);
        printf("%d\n", port);
        return 0;
    }
    if (mode == "feeds" && argc == 3)
        return Feeds(argv[2]);
    fprintf(stderr, "usage: see the top of tests/cups/capture.cpp\n");
    return 2;
}
