// The print server's font directories and the lookup of a job's font file
// in them, by its real path (links and ".." resolved) so that a name or a
// path cannot lead out of them.
#include "app/cups/cups_fonts.h"
#include "platform/files.h"
#include "print/print.h"
#include "settings/settings.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

char CupsFontPath[1024];
char CupsFontFile[4096];
bool CupsFontAsGiven;

namespace {

// The administrator's directories, then KOPRAX's own; more entries in the
// list than this are not looked at.
enum { MaxAdminDirs = 16, MaxDirs = MaxAdminDirs + BundledFontPlaces, PathBytes = 4096 };

struct Dirs {
    char Path[MaxDirs][PathBytes];
    int Count;
    int Admin;  // the first Admin are the administrator's
};

bool RealDir(const char* path, char (&out)[PathBytes])
{
    return RealPathOf(path, RealDirectory, out, sizeof out);
}

// Every font directory of the server by its real path; the ones that do
// not exist are left out.
const Dirs& ServerDirs()
{
    static Dirs d;
    d.Count = 0;
    char list[sizeof CupsFontPath];
    snprintf(list, sizeof list, "%s", CupsFontPath);
    for (char *save = nullptr, *p = strtok_r(list, ":", &save); p && d.Count < MaxAdminDirs;
         p = strtok_r(nullptr, ":", &save))
        if (RealDir(p, d.Path[d.Count]))
            d.Count++;
    d.Admin = d.Count;
    char bundled[PathBytes];
    for (int k = 0; k < BundledFontPlaces; k++)
        if (BundledFontDir(k, bundled, sizeof bundled) && RealDir(bundled, d.Path[d.Count]))
            d.Count++;
    return d;
}

bool Inside(const char* real, const char* dir)
{
    size_t n = strlen(dir);
    if (n == 1)  // the root directory
        return real[0] == '/';
    return strncmp(real, dir, n) == 0 && real[n] == '/';
}

bool InsideAny(const char* real, const Dirs& d)
{
    for (int i = 0; i < d.Count; i++)
        if (Inside(real, d.Path[i]))
            return true;
    return false;
}

// The real path of a file as the font loader would open it (a name part
// that is not there as written matches without letter case).
bool RealFile(const char* path, char (&out)[PathBytes])
{
    char mapped[PathBytes];
    return MapDosPath(path, mapped, sizeof mapped) &&
           RealPathOf(mapped, RealRegularFile, out, sizeof out);
}

// The file NAME in the directories first to last-1, by its real path.
bool FindIn(const Dirs& d, int first, int last, const char* name, char (&real)[PathBytes])
{
    for (int i = first; i < last; i++) {
        char path[PathBytes];
        if (snprintf(path, sizeof path, "%s/%s", d.Path[i], name) < (int)sizeof path &&
            RealFile(path, real))
            return true;
    }
    return false;
}

bool Copy(char* out, size_t n, const char* text) { return snprintf(out, n, "%s", text) < (int)n; }

// The companion beside the .prf at real: the same name with ".p24", letter
// case as the loader matches it; a regular file whose real path lies in
// the font directories (anywhere for a font the administrator gave as it
// stands).
CompanionLookup FindCompanion(const char* real, const Dirs& d, bool anywhere)
{
    char path[PathBytes];
    size_t stem = strlen(real) - 4;  // real ends in ".prf"
    if (snprintf(path, sizeof path, "%.*s%s", (int)stem, real, CompanionExtension) >=
        (int)sizeof path)
        return CompanionNotThere;
    char mapped[PathBytes], found[PathBytes];
    if (!MapDosPath(path, mapped, sizeof mapped) ||
        !RealPathOf(mapped, RealAnyKind, found, sizeof found))
        return CompanionNotThere;
    // There, but a directory, a FIFO or a device, or out of the font
    // directories: never opened.
    if (!RealPathOf(mapped, RealRegularFile, found, sizeof found) ||
        (!anywhere && !InsideAny(found, d)))
        return CompanionRefused;
    return Copy(NamedCompanionFile, sizeof NamedCompanionFile, found) ? CompanionTaken
                                                                      : CompanionNotThere;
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

FontLookup FindServerFont(const char* value, char* real, size_t realSize)
{
    const char* slash = strrchr(value, '/');
    const char* base = slash ? slash + 1 : value;
    // The font loader takes a backslash for a directory separator.
    if (!FontStem(base) || (!slash && strchr(value, '\\')))
        return FontBadName;

    const Dirs& d = ServerDirs();
    char found[PathBytes];
    bool there = slash ? RealFile(value, found) : FindIn(d, 0, d.Count, value, found);
    if (!there || !InsideAny(found, d))
        return FontOutside;
    // Its own name must be a font file's name too (a link may name
    // another), without a separator of the loader's.
    if (!FontStem(strrchr(found, '/') + 1) || strchr(found, '\\'))
        return FontOutside;
    return Copy(real, realSize, found) ? FontFound : FontOutside;
}

const char* FontFileShown()
{
    static char name[16];
    if (Fonts.Index == 3)
        return CupsFontFile;
    // The loader's name of a bundled font: its first 8 characters.
    snprintf(name, sizeof name, "%.8s.prf", Fonts.DefString[Fonts.Index]);
    return name;
}

int FindFontFiles(CompanionLookup* companion)
{
    NamedFontFile[0] = NamedCompanionFile[0] = '\0';
    *companion = CompanionNotThere;
    const Dirs& d = ServerDirs();
    char real[PathBytes];
    bool found;
    bool anywhere = false;
    if (Fonts.Index < 3) {
        found = FindIn(d, d.Admin, d.Count, FontFileShown(), real);
    } else if (!CupsFontAsGiven) {
        // Found in the directories when the option was applied; looked at
        // again, as it may have gone since.
        found = RealFile(CupsFontFile, real) && InsideAny(real, d);
    } else if (strchr(CupsFontFile, '/')) {
        found = RealFile(CupsFontFile, real);
        anywhere = true;
    } else {
        found = FindIn(d, 0, d.Count, CupsFontFile, real);
    }
    if (!found || strlen(real) < 5 || strcasecmp(real + strlen(real) - 4, ".prf") != 0 ||
        !Copy(NamedFontFile, sizeof NamedFontFile, real)) {
        NamedFontFile[0] = '\0';
        return 0;
    }
    *companion = FindCompanion(real, d, anywhere);
    return 1;
}
