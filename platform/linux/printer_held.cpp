// What a printer descriptor holds for the printer (printer_held.h).
#include "platform/linux/printer_held.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

PrinterHolds HoldsOf(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return PrinterHolds::Untold;
    if (S_ISFIFO(st.st_mode))
        return PrinterHolds::Pipe;
    if (S_ISSOCK(st.st_mode) || isatty(fd))
        return PrinterHolds::Queue;
    return PrinterHolds::Untold;
}

long HeldBy(int fd, PrinterHolds how)
{
    int n = 0;
    if (fd < 0 || how == PrinterHolds::Untold ||
        ioctl(fd, how == PrinterHolds::Pipe ? FIONREAD : TIOCOUTQ, &n) != 0)
        return -1;
    // The reader is looked for only when the pipe has not moved since the
    // last look: a reader that takes the bytes costs no second call.
    static int before = -1;
    bool still = n > 0 && n == before;
    before = n;
    pollfd pf = {fd, POLLOUT, 0};
    if (how == PrinterHolds::Pipe && still && poll(&pf, 1, 0) > 0 && (pf.revents & POLLERR))
        return -1;
    return n;
}
