// The print server's font directories and the lookup of a job's font file
// in them, by its real path (links and ".." resolved) so that a name or a
// path cannot lead out of them.
#include "app/cups/cups_fonts.h"
#include "platform/files.h"
#include "print/print.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

char CupsFontPath[1024];

namespace {

// The administrator's directories, then KOPRAX's own; more entries in the
// list than this are not looked at.
enum { MaxAdminDirs = 16, MaxDirs = MaxAdminDirs + BundledFontPlaces, PathBytes = 4096 };

bool RealDir(const char* path, char (&out)[PathBytes])
{
    return RealPathOf(path, RealDirectory, out, sizeof out);
}

// Every font directory of the server by its real path; the ones that do
// not exist are left out. Returns their count.
int ServerDirs(char (*dirs)[PathBytes])
{
    int n = 0;
    char list[sizeof CupsFontPath];
    snprintf(list, sizeof list, "%s", CupsFontPath);
    for (char *save = nullptr, *d = strtok_r(list, ":", &save); d && n < MaxAdminDirs;
         d = strtok_r(nullptr, ":", &save))
        if (RealDir(d, dirs[n]))
            n++;
    char bundled[PathBytes];
    for (int k = 0; k < BundledFontPlaces; k++)
        if (BundledFontDir(k, bundled, sizeof bundled) && RealDir(bundled, dirs[n]))
            n++;
    return n;
}

bool Inside(const char* real, const char* dir)
{
    size_t n = strlen(dir);
    if (n == 1)  // the root directory
        return real[0] == '/';
    return strncmp(real, dir, n) == 0 && real[n] == '/';
}

// The real path of a file as the font loader would open it (a name part
// that is not there as written matches without letter case).
bool RealFile(const char* path, char (&out)[PathBytes])
{
    char mapped[PathBytes];
    return MapDosPath(path, mapped, sizeof mapped) &&
           RealPathOf(mapped, RealRegularFile, out, sizeof out);
}

}  // namespace

// The characters before ".prf" of a font file's name: 1 to 8, as the font
// name of the settings holds them; 0 when the name is not of that form.
size_t FontStem(const char* name)
{
    size_t n = strlen(name);
    if (n <= 4 || n - 4 > 8 || strcasecmp(name + n - 4, ".prf") != 0)
        return 0;
    return n - 4;
}

FontLookup FindServerFont(const char* value, char* dir, size_t dirSize, char* stem,
                          size_t stemSize)
{
    const char* slash = strrchr(value, '/');
    const char* base = slash ? slash + 1 : value;
    // The font loader takes a backslash for a directory separator.
    if (!FontStem(base) || (!slash && strchr(value, '\\')))
        return FontBadName;

    static char dirs[MaxDirs][PathBytes];
    int count = ServerDirs(dirs);
    char real[PathBytes];
    bool found = false;
    if (slash) {
        found = RealFile(value, real);
    } else {
        for (int i = 0; i < count && !found; i++) {
            char path[PathBytes];
            found = snprintf(path, sizeof path, "%s/%s", dirs[i], value) < (int)sizeof path &&
                    RealFile(path, real);
        }
    }
    bool inside = false;
    for (int i = 0; i < count && found && !inside; i++)
        inside = Inside(real, dirs[i]);
    if (!inside)
        return FontOutside;

    // The loader opens the directory and the name it is given: the real
    // ones, whose name must be a font file's name too.
    char* last = strrchr(real, '/');
    size_t stemLen = FontStem(last + 1);
    if (!stemLen || strchr(real, '\\'))
        return FontOutside;
    size_t dirLen = last == real ? 1 : (size_t)(last - real);
    // FontDir, a separator, the name and ".prf" make the loader's path.
    if (dirLen >= dirSize || dirLen + 1 + stemLen + 4 >= sizeof FontFileName ||
        stemLen >= stemSize)
        return FontTooLong;
    memcpy(dir, real, dirLen);
    dir[dirLen] = '\0';
    memcpy(stem, last + 1, stemLen);
    stem[stemLen] = '\0';
    return FontFound;
}
