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

// Opens a regular file for reading (binary) without ever waiting on it: a
// FIFO, a device or a directory by that name is refused (NULL, errno
// EINVAL), and so is a file that is not there or cannot be read.
FILE* OpenRegularFile(const char* path);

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

// ---- replacing a file ----
// The new content goes to a temporary file beside the old one and takes its
// place by rename only when it is complete and on the disk (Commit): a
// crash, a full disk or a signal never leaves a file half written, and
// Discard leaves the old one as it was. The new file keeps the old one's
// permission bits. Commit flushes to the disk (fsync) before the rename, for
// KOPRAX.PAR and converted files alike: each is written once a run, and a
// power cut after the rename must not leave an empty file in its place.
enum ReplaceHow {
    ReplaceOwnFile,   // the program's own file (KOPRAX.PAR): replaced as it
                      // stands (a link by a file), never a directory,
                      // device or pipe
    ReplaceUserFile,  // a file the user named: links followed, a device or
                      // pipe written directly, a file the user may not
                      // write refused, the owner kept where allowed
};
struct Replacement {
    int Fd = -1;
    char Path[4096];  // the file replaced (links followed for a user file)
    char Temp[4096];  // the temporary beside it; empty when written directly
    ReplaceHow How;
};
// Starts replacing path (a Linux path): 1, or 0 when it cannot be written.
int StartReplacing(Replacement& r, const char* path, ReplaceHow how);
// Every byte: 1, or 0 on a write error.
int WriteReplacement(Replacement& r, const void* data, size_t len);
// Puts the new content in place: 1, or 0 on failure (nothing of the new
// content is then left behind).
int CommitReplacement(Replacement& r);
// Closes and removes the unfinished new content.
void DiscardReplacement(Replacement& r);

// Writes data as the new content of the program's own file at path:
// 1, or 0 with the old file left as it was.
int WriteFileReplacing(const char* path, const char* data, size_t len);

// 1 when path names the file open on fd, whatever way the name reaches it.
int IsSameFile(const char* path, int fd);

// Writes text to standard error, all of it (a write a signal interrupted is
// tried again).
void WriteStandardError(const char* text, size_t n);

// Reads what has arrived of an open file, up to n bytes, so that a pipe that
// trickles is taken as it comes: the count, 0 at the end of the file, -1 on
// an error. A read that a signal interrupted is tried again, unless it was
// a terminating one: -1 then, with Terminating() telling why.
long ReadSome(int fd, void* buf, size_t n);
// The same at an offset, without moving the file's position; -1 also where
// the file cannot be read at an offset (a pipe).
long ReadAt(int fd, void* buf, size_t n, long long offset);

// Each of standard input, output and error that the caller closed, opened
// on /dev/null before the run opens any file: otherwise the first files
// opened (the text, the printer) would take their numbers, and messages
// meant for the screen would land in them. 0 when that cannot be done; the
// run then stops at once, since any file it opened would be one of them.
int OpenClosedStandardFiles();

// Directory of the running program (from /proc/self/exe), without a
// trailing slash. Returns 0 when it cannot be found or does not fit n bytes.
int ExecutableDir(char* out, size_t n);

// The real path of an existing file (links, "." and ".." resolved, from
// the root) when it is of the kind asked for: a regular file, a directory
// or any kind. Returns 0 when it is not there, is of another kind, or its
// real path does not fit n bytes.
enum RealKind { RealRegularFile, RealDirectory, RealAnyKind };
int RealPathOf(const char* path, RealKind kind, char* out, size_t n);
