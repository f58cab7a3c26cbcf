// File services: DOS-style paths mapped to Linux, whole-file reads, and
// replacing a file without ever leaving it half written.
#pragma once

#include <cstddef>
#include <cstdio>

// Maps a path built the DOS way (backslashes) to a Linux path: backslashes
// become slashes, and each name part that does not exist as written is
// matched against the directory's entries without regard to letter case.
// A leading "~/" (or "~" and a backslash, or "~" alone) is the home directory ($HOME).
// Returns 0 when the result does not fit into n bytes.
int MapDosPath(const char* dos, char* out, size_t n);

// fopen that a signal does not break off: after a resize or a continue the
// open starts again (a FIFO still waiting for its writer), after a
// terminating signal it is given up. Refuses directories (NULL, EISDIR).
FILE* OpenFile(const char* path, const char* mode);

// fread that a signal does not cut short (a font or text arriving through
// a FIFO): reads on until n bytes, the end or an error, unless a
// terminating signal came.
size_t ReadFully(FILE* f, void* buf, size_t n);

// fopen on a mapped path. Refuses directories (returns NULL), so a
// directory given as a text or font file counts as a file that cannot be
// opened.
FILE* DosOpen(const char* dos, const char* mode);

// Reads up to cap bytes of a regular file. Never waits on a FIFO or a
// device: such a file is not read.
enum { FileMissing = 0, FileRead = 1, FileUnreadable = -1, FileNotRegular = -2 };
// FileRead (even if empty), FileMissing, FileUnreadable (errno says why:
// no permission, a read error) or FileNotRegular.
int ReadWholeFile(const char* path, char* buf, size_t cap, size_t* len);

// Writes data as the new content of path: a temporary file in the same
// directory, flushed to disk, then renamed over the old one. Returns 1 on
// success; on any failure the old file is left as it was and 0 is returned.
// The new file keeps the old one's permission bits.
int WriteFileReplacing(const char* path, const char* data, size_t len);

// Reads what has arrived of an open file, up to n bytes, so that a pipe that
// trickles is taken as it comes: the count, 0 at the end of the file, -1 on
// an error. A read that a signal interrupted is tried again.
long ReadSome(int fd, void* buf, size_t n);
// The same at an offset, without moving the file's position; -1 also where
// the file cannot be read at an offset (a pipe).
long ReadAt(int fd, void* buf, size_t n, long long offset);

// Directory of the running program (from /proc/self/exe), without a
// trailing slash. Returns 0 when it cannot be found or does not fit n bytes.
int ExecutableDir(char* out, size_t n);
