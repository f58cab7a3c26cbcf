// Replacing a file on Linux: the new content under a temporary name beside
// the file, put in its place by rename only when complete and on the disk.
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
// name gets its file replaced, not the link itself. A dangling link leads
// to the name it points at. 0 on a loop or a name too long.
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

int StartReplacing(Replacement& R, const char* Path, ReplaceHow How)
{
    R.Fd = -1;
    R.Temp[0] = '\0';
    R.How = How;
    if (!Path[0] || snprintf(R.Path, sizeof R.Path, "%s", Path) >= (int)sizeof R.Path)
        return 0;
    if (How == ReplaceUserFile && !FollowLinks(R.Path, sizeof R.Path))
        return 0;

    struct stat st;
    bool exists = stat(R.Path, &st) == 0;
    if (!exists && errno != ENOENT && How == ReplaceUserFile)
        return 0;
    if (How == ReplaceOwnFile) {
        // The program's own file is replaced as it stands, a link by a
        // file; a directory, device or pipe in its place never.
        struct stat here;
        if (lstat(R.Path, &here) == 0 && !S_ISREG(here.st_mode) && !S_ISLNK(here.st_mode))
            return 0;
        exists = exists && S_ISREG(st.st_mode);
    } else if (exists && S_ISDIR(st.st_mode)) {
        return 0;
    } else if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe the user named (NUL, PRN and the like) is
        // written directly: nothing to rename. A FIFO waits for its reader;
        // a terminating signal ends the wait.
        while ((R.Fd = open(R.Path, O_WRONLY | O_CLOEXEC | O_NOCTTY)) < 0 && errno == EINTR &&
               !Terminating())
            ;
        return R.Fd >= 0 ? 1 : 0;
    }
    // A file the user could not open for writing stays protected, although
    // a rename would get past its mode.
    if (exists && How == ReplaceUserFile && access(R.Path, W_OK) != 0)
        return 0;

    if (!MakeTempName(R.Path, R.Temp, sizeof R.Temp)) {
        R.Temp[0] = '\0';
        return 0;
    }
    R.Fd = mkostemp(R.Temp, O_CLOEXEC);
    if (R.Fd < 0) {
        R.Temp[0] = '\0';
        return 0;
    }
    if (exists) {
        // The replacement keeps the old file's permission bits (a private
        // 0600 stays private) and, for a file the user named, its owner
        // where that is allowed.
        if (How == ReplaceUserFile && (st.st_uid != geteuid() || st.st_gid != getegid()) &&
            fchown(R.Fd, st.st_uid, st.st_gid) != 0) {
            // Not allowed for an ordinary user: the file becomes theirs.
        }
        fchmod(R.Fd, st.st_mode & (How == ReplaceUserFile ? 0777 : 07777));
    } else {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(R.Fd, 0666 & ~mask);
    }
    return 1;
}

int WriteReplacement(Replacement& R, const void* Data, size_t Len)
{
    const char* p = (const char*)Data;
    while (Len > 0) {
        ssize_t n = write(R.Fd, p, Len);
        // A slow reader: a resize goes on waiting, a terminating signal not.
        if (n < 0 && errno == EINTR && !Terminating())
            continue;
        if (n <= 0)
            return 0;
        p += n;
        Len -= (size_t)n;
    }
    return 1;
}

int CommitReplacement(Replacement& R)
{
    // On the disk before the rename: after a crash or a power cut the name
    // holds either the old content or the whole new one, never an empty
    // file. One fsync per saved file; the files are written once a run.
    bool ok = true;
    if (R.Temp[0] && fsync(R.Fd) != 0)
        ok = false;
    if (close(R.Fd) != 0)
        ok = false;
    R.Fd = -1;
    if (!R.Temp[0])
        return ok ? 1 : 0;
    if (ok) {
        // Never rename over anything that is not a regular file (or, for
        // the program's own file, the link that stood there).
        struct stat st;
        if (lstat(R.Path, &st) == 0 && !S_ISREG(st.st_mode) &&
            !(R.How == ReplaceOwnFile && S_ISLNK(st.st_mode)))
            ok = false;
    }
    if (ok && rename(R.Temp, R.Path) != 0)
        ok = false;
    if (!ok)
        unlink(R.Temp);
    R.Temp[0] = '\0';
    return ok ? 1 : 0;
}

void DiscardReplacement(Replacement& R)
{
    if (R.Fd >= 0)
        close(R.Fd);
    R.Fd = -1;
    if (R.Temp[0])
        unlink(R.Temp);
    R.Temp[0] = '\0';
}

int WriteFileReplacing(const char* path, const char* data, size_t len)
{
    Replacement R;
    if (!StartReplacing(R, path, ReplaceOwnFile))
        return 0;
    if (!WriteReplacement(R, data, len)) {
        DiscardReplacement(R);
        return 0;
    }
    return CommitReplacement(R);
}

int IsSameFile(const char* Path, int Fd)
{
    struct stat a, b;
    return stat(Path, &a) == 0 && fstat(Fd, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}
