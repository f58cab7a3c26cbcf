// Standard input, output and error made sure of at the start of a run.
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

int OpenClosedStandardFiles()
{
    // Taken in order, so that open gives each closed one its own number:
    // the lowest that is free.
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        int got = open("/dev/null", (fd == 0 ? O_RDONLY : O_WRONLY) | O_NOCTTY);
        if (got != fd) {
            if (got >= 0)
                close(got);
            return 0;
        }
    }
    return 1;
}
