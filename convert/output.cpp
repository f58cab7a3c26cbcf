// The converted file on disk: never the text file itself, never left half
// written, devices written directly.
#include "convert/convert.h"
#include "platform/files.h"
#include "platform/platform.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Follows symbolic links at the end of Path, so that a link given as the
// output name gets its file replaced, not the link itself. A dangling link
// leads to the name it points at. 0 on a loop or a name too long.
int FollowLinks(char* Path, size_t Size)
{
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(Path, &st) != 0 || !S_ISLNK(st.st_mode))
            return 1;
        char target[4096];
        ssize_t len = readlink(Path, target, sizeof target - 1);
        if (len <= 0)
            return 0;
        target[len] = '\0';
        size_t keep = 0;
        if (target[0] != '/') {
            const char* slash = strrchr(Path, '/');
            keep = slash ? (size_t)(slash - Path) + 1 : 0;
        }
        if (keep + (size_t)len + 1 > Size)
            return 0;
        memcpy(Path + keep, target, (size_t)len + 1);
    }
    return 0;
}

// The temporary name beside Path: the same name with six random letters
// added, or a short one where that would be too long for the directory.
int MakeTempName(const char* Path, char* Temp, size_t Size)
{
    const char* slash = strrchr(Path, '/');
    size_t dirLen = slash ? (size_t)(slash - Path) + 1 : 0;
    const char* base = Path + dirLen;
    int n;
    if (strlen(base) + 8 <= NAME_MAX)
        n = snprintf(Temp, Size, "%s.XXXXXX", Path);
    else
        n = snprintf(Temp, Size, "%.*sZOVA.XXXXXX", (int)dirLen, Path);
    return n > 0 && (size_t)n < Size;
}

}  // namespace

int IsTheTextFile(const char* Name, int InputFd)
{
    char path[4096];
    struct stat out, in;
    if (!MapDosPath(Name, path, sizeof path) || stat(path, &out) != 0 || fstat(InputFd, &in) != 0)
        return 0;
    return in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

int OpenZovaOutput(ZovaOutput& Out, const char* Name)
{
    Out.Fd = -1;
    Out.Temp[0] = '\0';
    if (!Name[0] || !MapDosPath(Name, Out.Path, sizeof Out.Path) ||
        !FollowLinks(Out.Path, sizeof Out.Path))
        return 0;

    struct stat st;
    bool exists = stat(Out.Path, &st) == 0;
    if (!exists && errno != ENOENT)
        return 0;
    if (exists && S_ISDIR(st.st_mode))
        return 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe (NUL, PRN and the like): nothing to rename. A
        // FIFO waits for its reader; a terminating signal ends the wait.
        while ((Out.Fd = open(Out.Path, O_WRONLY | O_CLOEXEC | O_NOCTTY)) < 0 && errno == EINTR &&
               !Terminating())
            ;
        return Out.Fd >= 0 ? 1 : 0;
    }
    // A file that could not be opened for writing stays protected, although
    // a rename would get past its mode.
    if (exists && access(Out.Path, W_OK) != 0)
        return 0;

    if (!MakeTempName(Out.Path, Out.Temp, sizeof Out.Temp)) {
        Out.Temp[0] = '\0';
        return 0;
    }
    Out.Fd = mkostemp(Out.Temp, O_CLOEXEC);
    if (Out.Fd < 0) {
        Out.Temp[0] = '\0';
        return 0;
    }
    if (exists) {
        // The replacement keeps the old file's owner and permission bits.
        if ((st.st_uid != geteuid() || st.st_gid != getegid()) &&
            fchown(Out.Fd, st.st_uid, st.st_gid) != 0) {
            // Not allowed for an ordinary user: the file becomes theirs.
        }
        fchmod(Out.Fd, st.st_mode & 0777);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(Out.Fd, 0666 & ~mask);
    }
    return 1;
}

int WriteZovaOutput(ZovaOutput& Out, const uint8_t* Data, size_t Len)
{
    while (Len > 0) {
        ssize_t n = write(Out.Fd, Data, Len);
        // A slow reader: a resize goes on waiting, a terminating signal not.
        if (n < 0 && errno == EINTR && !Terminating())
            continue;
        if (n <= 0)
            return 0;
        Data += n;
        Len -= (size_t)n;
    }
    return 1;
}

int FinishZovaOutput(ZovaOutput& Out)
{
    int ok = close(Out.Fd) == 0;
    Out.Fd = -1;
    if (!Out.Temp[0])
        return ok;
    if (ok) {
        // Never rename over anything that is not a regular file.
        struct stat st;
        if (lstat(Out.Path, &st) == 0 && !S_ISREG(st.st_mode))
            ok = 0;
    }
    if (ok && rename(Out.Temp, Out.Path) != 0)
        ok = 0;
    if (!ok)
        unlink(Out.Temp);
    Out.Temp[0] = '\0';
    return ok;
}

void DiscardZovaOutput(ZovaOutput& Out)
{
    if (Out.Fd >= 0)
        close(Out.Fd);
    Out.Fd = -1;
    if (Out.Temp[0])
        unlink(Out.Temp);
    Out.Temp[0] = '\0';
}
