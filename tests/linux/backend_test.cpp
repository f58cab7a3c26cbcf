// The real Linux backend, without the test fake: the printer destination
// against files, pipes and paths that fail, and the terminal against a
// pseudo terminal, signals arriving while it waits. Each case runs in a
// child process, as a run of the program would: the destination is chosen
// once per run.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Runs body in a child; what it writes to the given descriptor comes back.
// The child's exit status is *status.
std::string InChild(const std::function<void(int out)>& body, int* status)
{
    int p[2];
    if (pipe(p) != 0)
        return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        alarm(30);  // a child that hangs fails the test instead
        close(p[0]);
        body(p[1]);
        _exit(0);
    }
    close(p[1]);
    std::string got;
    char buf[4096];
    ssize_t n;
    while ((n = read(p[0], buf, sizeof buf)) > 0)
        got.append(buf, (size_t)n);
    close(p[0]);
    waitpid(pid, status, 0);
    return got;
}

void Say(int fd, const std::string& s) { (void)!write(fd, s.data(), s.size()); }

class ScratchDir : public ::testing::Test {
  protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/koprax-linux-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        dir = tmpl;
    }
    void TearDown() override { (void)!system(("rm -rf '" + dir + "'").c_str()); }
    std::string dir;
};

// One print job of the given bytes to KOPRAX_PRN=dest; the child reports
// whether the job failed and why.
std::string PrintTo(const std::string& dest, const std::string& bytes)
{
    int status = 0;
    std::string said = InChild(
        [&](int out) {
            setenv("KOPRAX_PRN", dest.c_str(), 1);
            setenv("KOPRAX_TEST_PRINTER_TIMEOUT_MS", "300", 1);
            PrinterStartJob();
            PrinterStream((const unsigned char*)bytes.data(), bytes.size());
            PrinterEndJob();
            Say(out, PrinterFailed() ? std::string("failed: ") + PrinterErrorText() : "ok");
        },
        &status);
    return said;
}

using Printer = ScratchDir;

TEST_F(Printer, DestinationsThatTakeTheBytesOrSayWhyNot)
{
    std::string big(300000, 'x');  // more than a pipe holds
    for (size_t i = 0; i < big.size(); i += 7)
        big[i] = (char)(i & 0xFF);
    struct {
        const char* what;
        std::string dest;  // under the scratch directory
        std::string bytes;
        std::string said;  // "ok", or the start of the failure
    } cases[] = {
        {"a new file", "/out.prn",
         "\x1b"
         "J\x24\r",
         "ok"},
        {"a file longer than the job is cut to it", "/old.prn", "AB", "ok"},
        {"a large job whole and in order", "/big.prn", big, "ok"},
        {"a directory that is not there", "/no/such/out.prn", "x",
         "failed: Cannot open the printer "},
        {"a directory in the file's place", "/adir", "x", "failed: Cannot open the printer "},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        std::ofstream(dir + "/old.prn") << "old content, longer";
        mkdir((dir + "/adir").c_str(), 0755);
        std::string said = PrintTo(dir + t.dest, t.bytes);
        EXPECT_EQ(t.said, said.substr(0, t.said.size())) << said;
        if (t.said == "ok") {
            EXPECT_EQ(t.bytes, Slurp(dir + t.dest));
        }
    }
}

// A printer pipe that fills up: the job waits for the reader and every byte
// arrives in order; a reader that never comes fails the job at the time-out
// with one message.
TEST_F(Printer, APipeThatFillsIsWaitedForThenTimesOut)
{
    const std::string fifo = dir + "/prn";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    std::string job(200000, 'y');
    for (size_t i = 0; i < job.size(); i++)
        job[i] = (char)('a' + i % 26);

    // A slow reader: it holds the pipe open before the job starts (the
    // printer is there) and takes the bytes in small reads with pauses, so
    // that the job meets a full pipe many times.
    int status = 0;
    int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    pid_t reader = fork();
    if (reader == 0) {
        alarm(30);
        fcntl(fd, F_SETFL, 0);
        pollfd pf = {fd, POLLIN, 0};
        poll(&pf, 1, 10000);  // the job's first bytes (a read now would see no writer: EOF)
        std::string got;
        char buf[8192];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) {
            got.append(buf, (size_t)n);
            usleep(500);
        }
        std::ofstream(dir + "/got") << got;
        _exit(0);
    }
    close(fd);
    EXPECT_EQ("ok", PrintTo(fifo, job));
    waitpid(reader, &status, 0);
    EXPECT_EQ(job, Slurp(dir + "/got"));

    // Held open for writing only (no reader takes anything): the job fails
    // once the pipe is full and the time-out has passed.
    int hold = open(fifo.c_str(), O_RDWR);
    ASSERT_GE(hold, 0);
    std::string said = PrintTo(fifo, job);
    close(hold);
    EXPECT_NE(std::string::npos, said.find("failed: ")) << said;
}

// Files of the job that are not there yet (the settings file, a font's
// 24-pin companion) are refused as printer files by their place, also
// through a dangling link or a chain of links that would create them; a
// link to another new file is a printer file like any other.
TEST_F(Printer, FilesOfTheJobNotThereYetAreRefusedThroughLinks)
{
    struct {
        const char* what;
        const char* link;    // under the scratch directory
        const char* target;  // as the link holds it
        const char* said;    // the start of the answer
        const char* made;    // the file the job wrote, under the scratch directory
    } cases[] = {
        {"to the companion", "c.lnk", "NEW.p24", "failed: The printer file ", nullptr},
        {"to the settings file", "p.lnk", "KOPRAX.PAR", "failed: The printer file ", nullptr},
        {"by an absolute path", "a.lnk", "@/NEW.p24", "failed: The printer file ", nullptr},
        {"from a subdirectory", "sub/up.lnk", "../NEW.p24", "failed: The printer file ", nullptr},
        {"a chain of links", "sub/chain.lnk", "../c2.lnk", "failed: The printer file ", nullptr},
        {"to another new file", "o.lnk", "other.prn", "ok", "other.prn"},
    };
    mkdir((dir + "/sub").c_str(), 0755);
    ASSERT_EQ(0, symlink("NEW.p24", (dir + "/c2.lnk").c_str()));
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        std::string target = t.target[0] == '@' ? dir + (t.target + 1) : t.target;
        std::string link = dir + "/" + t.link;
        ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
        int status = 0;
        std::string said = InChild(
            [&](int out) {
                setenv("KOPRAX_PRN", link.c_str(), 1);
                PrinterProtect(-1, (dir + "/KOPRAX.PAR").c_str());
                PrinterProtectFile((dir + "/NEW.p24").c_str(), "the font's 24-pin companion");
                PrinterStartJob();
                PrinterStream((const unsigned char*)"\x1b@", 2);
                PrinterEndJob();
                Say(out, PrinterFailed() ? std::string("failed: ") + PrinterErrorText() : "ok");
            },
            &status);
        EXPECT_EQ(t.said, said.substr(0, strlen(t.said))) << said;
        struct stat st;
        EXPECT_NE(0, stat((dir + "/NEW.p24").c_str(), &st));
        EXPECT_NE(0, stat((dir + "/KOPRAX.PAR").c_str(), &st));
        if (t.made) {
            EXPECT_EQ("\x1b@", Slurp(dir + "/" + t.made));
        }
    }
}

// A terminal line as the printer (a serial printer): raw while a job runs,
// so that no 0A gains a 0D, and given back its settings at the end of each
// job, the next job raw again.
TEST(PrinterLine, ATerminalLineIsRawForTheJobAndGivenBackAfter)
{
    int master = -1, slave = -1;
    ASSERT_EQ(0, openpty(&master, &slave, nullptr, nullptr, nullptr));
    std::string name = ttyname(slave);
    termios before;
    ASSERT_EQ(0, tcgetattr(slave, &before));
    auto same = [](const termios& a, const termios& b) {
        return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
               a.c_cflag == b.c_cflag;
    };
    int status = 0;
    std::string said = InChild(
        [&](int out) {
            setenv("KOPRAX_PRN", name.c_str(), 1);
            for (const char* job : {"a\nb", "c\nd"}) {
                PrinterStartJob();
                PrinterStream((const unsigned char*)job, strlen(job));
                PrinterEndJob();
                termios after;
                tcgetattr(slave, &after);
                Say(out, PrinterFailed() ? "failed " : same(before, after) ? "back " : "raw ");
            }
        },
        &status);
    EXPECT_EQ("back back ", said);
    termios after;
    ASSERT_EQ(0, tcgetattr(slave, &after));
    EXPECT_TRUE(same(before, after));
    std::string got;
    pollfd pf = {master, POLLIN, 0};
    while (got.size() < 6 && poll(&pf, 1, 1000) > 0) {
        char buf[64];
        ssize_t k = read(master, buf, sizeof buf);
        if (k <= 0)
            break;
        got.append(buf, (size_t)k);
    }
    EXPECT_EQ("a\nbc\nd", got);  // both jobs raw: no line end became CR LF
    close(slave);
    close(master);
}

// A child running the menu's terminal on a fresh pseudo terminal of 80
// columns (25 rows unless told):
// body runs once raw mode and the handlers are in place, with the write end
// of the control pipe; the parent gets the terminal's master side, the
// control pipe's read end (after the child's "ready" byte) and the child.
struct TerminalChild {
    pid_t pid = -1;
    int master = -1;
    int control = -1;
};

TerminalChild StartOnTerminal(const std::function<void(int control)>& body,
                              unsigned short rows = 25)
{
    TerminalChild t;
    int slave = -1;
    winsize ws = {rows, 80, 0, 0};
    int p[2];
    if (openpty(&t.master, &slave, nullptr, nullptr, &ws) != 0 || pipe(p) != 0)
        return t;
    t.pid = fork();
    if (t.pid == 0) {
        alarm(30);
        close(t.master);
        close(p[0]);
        dup2(slave, 0);
        dup2(slave, 1);
        setenv("TERM", "xterm", 1);
        PlatformStart(1);
        Say(p[1], "R");
        body(p[1]);
        _exit(0);
    }
    close(slave);
    close(p[1]);
    t.control = p[0];
    char ready = 0;
    if (read(t.control, &ready, 1) != 1)
        t.pid = -1;
    return t;
}

// The terminal: keys read through a pseudo terminal, decoded from the
// terminal's sequences into DOS keys; a window-size change or a terminating
// signal arriving while the read waits (the read returns with EINTR).
TEST(Terminal, KeysAndSignalsWhileWaiting)
{
    struct {
        const char* what;
        int signal;         // sent while the key read waits; 0: none
        std::string typed;  // then typed
        std::string keys;   // what getch gives, as hex bytes; "end" after InputEnded
    } cases[] = {
        {"a letter", 0, "q", "71"},
        {"an arrow is 0 and its scan code", 0, "\x1b[B", "00 50"},
        {"a resize while waiting redraws and goes on", SIGWINCH, "q", "71"},
        {"a terminating signal ends the input", SIGTERM, "", "1b end"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        int status = 0;
        TerminalChild child = StartOnTerminal([&](int control) {
            std::string got;
            char hex[4];
            // As many reads as keys are expected (each two hex digits).
            int n = 0;
            for (size_t i = 0; i + 1 < t.keys.size(); i += 3)
                n += t.keys.compare(i, 3, "end") != 0;
            for (int i = 0; i < n; i++) {
                snprintf(hex, sizeof hex, "%02x", getch());
                got += (i ? " " : "") + std::string(hex);
            }
            if (InputEnded())
                got += " end";
            PlatformRestore();
            Say(control, got);
        });
        ASSERT_NE(-1, child.pid);
        pid_t pid = child.pid;
        int master = child.master;
        int control = child.control;
        // Whatever the child draws is read on, so that it never blocks.
        std::string screen;
        auto pump = [&](int ms) {
            pollfd pf = {master, POLLIN, 0};
            while (poll(&pf, 1, ms) > 0) {
                char buf[8192];
                ssize_t k = read(master, buf, sizeof buf);
                if (k <= 0)
                    break;
                screen.append(buf, (size_t)k);
            }
        };
        pump(100);
        if (t.signal) {
            size_t before = screen.size();
            kill(pid, t.signal);
            if (t.signal == SIGWINCH) {
                for (int i = 0; i < 250 && screen.size() == before; i++)
                    pump(20);
                EXPECT_GT(screen.size(), before) << "the screen is sent again";
            }
        }
        if (!t.typed.empty()) {
            ASSERT_EQ((ssize_t)t.typed.size(), write(master, t.typed.data(), t.typed.size()));
        }
        std::string got;
        char buf[256];
        ssize_t n;
        for (;;) {
            pump(20);
            pollfd pf = {control, POLLIN, 0};
            if (poll(&pf, 1, 20) > 0) {
                n = read(control, buf, sizeof buf);
                if (n <= 0)
                    break;
                got.append(buf, (size_t)n);
            }
        }
        waitpid(pid, &status, 0);
        close(control);
        close(master);
        EXPECT_EQ(t.keys, got);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}


// Frames written while the terminal takes nothing (the program's output
// pipe to the pseudo terminal full), resize signals arriving while the write
// waits: once the terminal reads again, every frame has reached it whole.
TEST(Terminal, FramesHeldUpByTheTerminalArriveWholeThroughSignals)
{
    const int frames = 260;
    TerminalChild child = StartOnTerminal([&](int control) {
        // Each frame fills the screen with one letter (79 columns, so that
        // nothing wraps or scrolls), every cell changed from the last.
        for (int i = 0; i < frames; i++) {
            std::string row(79, (char)('A' + i % 26));
            for (int r = 1; r <= 25; r++) {
                gotoxy(1, r);
                cputs(row.c_str());
            }
            kbhit();  // the frame goes out before the keyboard is looked at
        }
        PlatformRestore();
        Say(control, "D");
    });
    ASSERT_NE(-1, child.pid);
    pid_t pid = child.pid;
    int master = child.master;
    // The terminal reads nothing for a while: the child's writes wait, and
    // the signals break into them.
    usleep(300 * 1000);
    for (int i = 0; i < 5; i++) {
        kill(pid, SIGWINCH);
        usleep(50 * 1000);
    }
    std::string screen;
    bool done = false;
    int control = child.control, term = master;
    // Until both have ended: the terminal's end may be seen in the same
    // wait as the child's last word, and must not hide it.
    while (term >= 0 || control >= 0) {
        pollfd pf[2] = {{term, POLLIN, 0}, {control, POLLIN, 0}};
        if (poll(pf, 2, done ? 200 : 5000) <= 0)
            break;
        char buf[65536];
        if (pf[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            // After the child has gone the terminal still holds what it
            // wrote last: read until it says there is no more.
            ssize_t k = read(term, buf, sizeof buf);
            if (k <= 0)
                term = -1;
            else
                screen.append(buf, (size_t)k);
        }
        if (pf[1].revents & (POLLIN | POLLHUP)) {
            ssize_t k = read(control, buf, sizeof buf);
            if (k <= 0 || memchr(buf, 'D', (size_t)k))
                done = true;
            if (k <= 0)
                control = -1;
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(child.control);
    close(master);
    EXPECT_TRUE(done);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Every row of every frame came through (a redraw after a resize may
    // send a frame's rows once more).
    for (int letter = 0; letter < 26; letter++) {
        std::string row(79, (char)('A' + letter));
        int want = 25 * ((frames - letter + 25) / 26), got = 0;
        for (size_t at = screen.find(row); at != std::string::npos; at = screen.find(row, at + 79))
            got++;
        EXPECT_GE(got, want) << "rows of " << (char)('A' + letter) << " lost";
    }
}

// Reads what the terminal shows until it holds text, or 5 seconds.
bool PumpUntil(int master, std::string& screen, const std::string& text)
{
    for (int i = 0; i < 250 && screen.find(text) == std::string::npos; i++) {
        pollfd pf = {master, POLLIN, 0};
        if (poll(&pf, 1, 20) > 0) {
            char buf[8192];
            ssize_t k = read(master, buf, sizeof buf);
            if (k <= 0)
                break;
            screen.append(buf, (size_t)k);
        }
    }
    return screen.find(text) != std::string::npos;
}

// While the window is too small for the menu (its message showing), keys
// typed do nothing: neither a read nor the key test sees them. Once the
// window is large enough again the next key arrives as usual.
TEST(Terminal, KeysTypedWhileTheWindowIsTooSmallAreDropped)
{
    for (bool test_first : {false, true}) {
        SCOPED_TRACE(test_first ? "key test, then read" : "read");
        TerminalChild child = StartOnTerminal(
            [&](int control) {
                if (test_first) {
                    // The key test, for a while after the blind keys came.
                    bool seen = false;
                    for (int i = 0; i < 60; i++) {
                        seen = seen || kbhit();
                        usleep(10000);
                    }
                    Say(control, seen ? "waiting " : "none ");
                }
                std::string got = std::to_string(getch());
                PlatformRestore();
                Say(control, got);
            },
            23);
        ASSERT_NE(-1, child.pid);
        std::string screen, got;
        EXPECT_TRUE(PumpUntil(child.master, screen, "Please enlarge the window"));
        Say(child.master, "8yq\x1b[B p");
        char buf[64];
        ssize_t n;
        if (test_first) {
            n = read(child.control, buf, sizeof buf);
            got.append(buf, n > 0 ? (size_t)n : 0);
        } else {
            usleep(300 * 1000);
        }
        winsize ws = {25, 80, 0, 0};
        ioctl(child.master, TIOCSWINSZ, &ws);
        kill(child.pid, SIGWINCH);
        EXPECT_TRUE(PumpUntil(child.master, screen, "\x1b[25;"));
        Say(child.master, "x");
        while ((n = read(child.control, buf, sizeof buf)) > 0)
            got.append(buf, (size_t)n);
        int status = 0;
        waitpid(child.pid, &status, 0);
        close(child.control);
        close(child.master);
        EXPECT_EQ(test_first ? "none 120" : "120", got);
    }
}

// Runs body in a child on a fresh 80x25 pseudo terminal with TERM set to
// term (null: unset); returns all the terminal received and, in *said,
// what body wrote to its pipe.
std::string OnTerminalWithTerm(const char* term, const std::function<void(int out)>& body,
                               std::string* said)
{
    int master = -1, slave = -1;
    winsize ws = {25, 80, 0, 0};
    int p[2];
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0 || pipe(p) != 0)
        return "openpty failed";
    pid_t pid = fork();
    if (pid == 0) {
        alarm(30);
        close(master);
        close(p[0]);
        dup2(slave, 0);
        dup2(slave, 1);
        if (term)
            setenv("TERM", term, 1);
        else
            unsetenv("TERM");
        body(p[1]);
        _exit(0);
    }
    close(slave);
    close(p[1]);
    std::string screen;
    PumpUntil(master, screen, "never shown");
    int status = 0;
    waitpid(pid, &status, 0);
    PumpUntil(master, screen, "never shown");
    char buf[512];
    ssize_t n;
    while ((n = read(p[0], buf, sizeof buf)) > 0)
        said->append(buf, (size_t)n);
    close(p[0]);
    close(master);
    return screen;
}

// The menu only on a terminal that can place the cursor and that the
// system knows: on any other nothing is sent to it (no ANSI sequence it
// would show as text) and the reason names TERM. The line console of
// auto-print sends such a terminal no control sequence either: a fresh
// line is a line feed.
TEST(Terminal, TerminalsThatCannotShowTheMenu)
{
    struct {
        const char* term;
        const char* trouble;  // the reason begins so; null: the menu starts
        bool ansi;            // the line console may use ANSI sequences
    } cases[] = {
        {"dumb", "TERM=dumb cannot place the cursor", false},
        {"koprax-no-such-terminal", "TERM=koprax-no-such-terminal is unknown here", false},
        {"koprax-a-terminal-name-of-forty-characters",
         "TERM=koprax-a-terminal-name-of-f... is unknown here", false},
        {nullptr, "TERM is not set", false},
        {"", "TERM is not set", false},
        {"xterm", nullptr, true},
        {"vt100", nullptr, true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.term ? t.term : "(unset)");
        std::string said;
        std::string screen = OnTerminalWithTerm(
            t.term,
            [](int out) {
                PlatformStart(1);
                const char* why = MenuTerminalTrouble();
                Say(out, why ? why : "menu");
                PlatformRestore();
            },
            &said);
        if (t.trouble) {
            EXPECT_EQ(0u, said.find(t.trouble)) << said;
            EXPECT_NE(std::string::npos, said.find("\nThe menu needs a screen terminal; ")) << said;
            // Each line fits 80 columns after the program's "koprax: ".
            for (size_t at = 0, end; at < said.size(); at = end + 1) {
                end = said.find('\n', at);
                if (end == std::string::npos)
                    end = said.size();
                EXPECT_LE(end - at, 72u) << said;
            }
            EXPECT_EQ("", screen) << "nothing sent to the terminal";
        } else {
            EXPECT_EQ("menu", said);
            EXPECT_NE(std::string::npos, screen.find("\x1b[")) << "the menu's screen";
        }

        said.clear();
        screen = OnTerminalWithTerm(
            t.term,
            [](int out) {
                PlatformStart(0);
                oputs("Press any key");
                beep();
                gotoxy(1, 24);
                clreol();  // a fresh line
                oputs("Printing");
                PlatformRestore();
                Say(out, MenuTerminalTrouble() ? "trouble" : "none");
            },
            &said);
        EXPECT_EQ("none", said) << "auto-print is never refused";
        EXPECT_NE(std::string::npos, screen.find("Press any key\a")) << screen;
        EXPECT_NE(std::string::npos, screen.find("Printing")) << screen;
        if (!t.ansi) {
            EXPECT_EQ(std::string::npos, screen.find('\x1b')) << screen;
            EXPECT_NE(std::string::npos, screen.find("key\a\r\nPrinting")) << screen;
        }
    }
}

}  // namespace
