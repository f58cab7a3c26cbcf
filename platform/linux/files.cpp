// DOS-style paths on a Linux file system, whole-file reads, reads that a
// signal does not cut short, and standard error.
#include "platform/files.h"
#include "platform/linux/term.h"
#include "platform/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Turns DOS-style paths into Linux ones and reads and writes descriptors and streams across
// interrupting signals. DosOpen chains the first two steps: MapDosPath builds the path in a local
// buffer, then OpenFile opens it and turns directories away. Calls that could wait long (OpenFile,
// OpenRegularFile, ReadFully, ReadSome) ask Terminating() before trying again after EINTR, while
// ReadWholeFile, WriteAll and ReadAt simply try again. The functions share no state except errno,
// by which several tell the caller why they failed.
int MapDosPath(const char* dos, char* out, size_t n)
{
    // A leading "~/" is the home directory, as a shell user expects.
    const char* home = getenv("HOME");
    size_t homelen = 0;
    // Only a bare tilde counts, so "~bob" stays a plain name, as does "~" when HOME is unset or
    // empty. With HOME "/home/u", "~\docs" gives homelen 7 and len 12, so out needs 13 bytes.
    if (dos[0] == '~' && (dos[1] == '/' || dos[1] == '\\' || dos[1] == '\0') && home && *home) {
        homelen = strlen(home);
        dos++;
    }
    size_t len = homelen + strlen(dos);
    if (len + 1 > n)
        return 0;
    if (homelen)
        memcpy(out, home, homelen);
    // Runs to i == len so that the terminating zero is copied too.
    for (size_t i = homelen; i <= len; i++)
        out[i] = dos[i - homelen] == '\\' ? '/' : dos[i - homelen];

    // Walk the parts; where one does not exist as written, look for a
    // single entry of the directory that matches it without letter case.
    size_t start = out[0] == '/' ? 1 : 0;
    while (start < len) {
        size_t end = start;
        while (end < len && out[end] != '/')
            end++;
        char saved = out[end];
        // Cuts the path after the current part, so lstat tests just the prefix, whose earlier
        // parts already have their corrected case. The saved byte goes back before the next part.
        out[end] = '\0';
        struct stat st;
        if (lstat(out, &st) != 0 && errno == ENOENT) {
            char dir[4096];
            if (start == 0)
                strcpy(dir, ".");
            else if (start == 1)
                strcpy(dir, "/");
            else if (start - 1 < sizeof dir) {
                memcpy(dir, out, start - 1);
                dir[start - 1] = '\0';
            } else
                dir[0] = '\0';
            DIR* d = dir[0] ? opendir(dir) : nullptr;
            if (d) {
                const char* part = out + start;
                while (struct dirent* e = readdir(d)) {
                    // Equal length lets the entry's spelling overwrite the part in place without
                    // moving the rest. The first match in directory order wins; without one the
                    // part stays as written, so a file yet to be created still gets a path.
                    if (strlen(e->d_name) == end - start && strcasecmp(e->d_name, part) == 0) {
                        memcpy(out + start, e->d_name, end - start);
                        break;
                    }
                }
                closedir(d);
            }
        }
        out[end] = saved;
        start = end + 1;
    }
    return 1;
}

FILE* OpenFile(const char* path, const char* mode)
{
    FILE* f;
    while (!(f = fopen(path, mode)) && errno == EINTR && !Terminating())
        ;
    if (!f)
        return nullptr;
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        fclose(f);
        errno = EISDIR;
        return nullptr;
    }
    return f;
}

FILE* OpenRegularFile(const char* path)
{
    // Not blocking while it opens: a FIFO would wait for a writer.
    int fd;
    while ((fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) < 0 && errno == EINTR &&
           !Terminating())
        ;
    if (fd < 0)
        return nullptr;
    struct stat st;
    int fl = fcntl(fd, F_GETFL);
    // Once the file is known to be regular, O_NONBLOCK is taken off again, since it was wanted
    // only for the open.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fl < 0 ||
        fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    FILE* f = fdopen(fd, "rb");
    // A failed fdopen does not take over the descriptor, so it is closed here.
    if (!f)
        close(fd);
    return f;
}

size_t ReadFully(FILE* f, void* buf, size_t n)
{
    size_t got = 0;
    for (;;) {
        got += fread((char*)buf + got, 1, n - got, f);
        if (got == n || !ferror(f) || errno != EINTR || Terminating())
            return got;
        // The stream's error flag stays set until cleared and would make a later short read at the
        // end of the file look like an error. If 40 of 100 bytes came before the signal, the next
        // pass asks for 60 at buf + 40.
        clearerr(f);
    }
}

FILE* DosOpen(const char* dos, const char* mode)
{
    char path[4096];
    if (!MapDosPath(dos, path, sizeof path))
        return nullptr;
    return OpenFile(path, mode);
}

// A file longer than cap is cut there and still gives FileRead, and no terminating zero is added.
// After a read error, len counts the bytes that did arrive.
int ReadWholeFile(const char* path, char* buf, size_t cap, size_t* len)
{
    *len = 0;
    // Not blocking: a FIFO would wait for a writer before anything is shown.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return FileMissing;
        struct stat st;
        if (stat(path, &st) == 0 && !S_ISREG(st.st_mode))
            return FileNotRegular;
        return FileUnreadable;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return FileNotRegular;
    }
    int result = FileRead;
    while (*len < cap) {
        ssize_t n = read(fd, buf + *len, cap - *len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            result = FileUnreadable;
        if (n <= 0)
            break;
        *len += (size_t)n;
    }
    // close may change errno, which the caller needs to explain FileUnreadable.
    int saved = errno;
    close(fd);
    errno = saved;
    return result;
}

void WriteAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        ssize_t k = write(fd, p, n);
        if (k < 0 && errno == EINTR)
            continue;
        // Gives up silently on an error, and on a zero count, which could otherwise loop forever.
        if (k <= 0)
            return;
        p += k;
        n -= (size_t)k;
    }
}

void WriteStandardError(const char* text, size_t n) { WriteAll(2, text, n); }

long ReadSome(int fd, void* buf, size_t n)
{
    for (;;) {
        ssize_t got = read(fd, buf, n);
        if (got < 0 && errno == EINTR && !Terminating())
            continue;
        return got < 0 ? -1 : (long)got;
    }
}

long ReadAt(int fd, void* buf, size_t n, long long offset)
{
    for (;;) {
        ssize_t got = pread(fd, buf, n, (off_t)offset);
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 ? -1 : (long)got;
    }
}

int ExecutableDir(char* out, size_t n)
{
    char path[4096];
    // readlink adds no terminating zero, so one byte is held back for it.
    ssize_t len = readlink("/proc/self/exe", path, sizeof path - 1);
    if (len <= 0)
        return 0;
    path[len] = '\0';
    char* slash = strrchr(path, '/');
    if (!slash)
        return 0;
    // For "/prog" the cut moves one byte on and leaves "/"; "/opt/k/prog" becomes "/opt/k".
    if (slash == path)
        slash++;  // the program sits in the root directory
    *slash = '\0';
    if (strlen(path) + 1 > n)
        return 0;
    strcpy(out, path);
    return 1;
}

int RealPathOf(const char* path, RealKind kind, char* out, size_t n)
{
    char real[PATH_MAX];
    struct stat st;
    if (!*path || !realpath(path, real) || stat(real, &st) != 0)
        return 0;
    if ((kind == RealRegularFile && !S_ISREG(st.st_mode)) ||
        (kind == RealDirectory && !S_ISDIR(st.st_mode)))
        return 0;
    if (strlen(real) + 1 > n)
        return 0;
    strcpy(out, real);
    return 1;
}
