// The glyph store PFont and LoadFont, which reads a .PRF font file into it
// (and, for the 24-pin head, the font's companion into PFont24).
#include "print/print.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "settings/settings.h"

#include <cerrno>
#include <cstring>

uint16_t PFont[256][2][24];
char FontFileName[80];
char FontFilePath[4096];
char CompanionFilePath[4096];
char NamedFontFile[4096];
char NamedCompanionFile[4096];

namespace {

enum { FontBytes = 256 * 2 * 24 * 2 };

// Appends src to the path in buf (n bytes), at most max characters of it;
// 0 when the path would not fit.
int AppendName(char* buf, size_t n, const char* src, size_t max)
{
    size_t have = strlen(buf);
    size_t add = strnlen(src, max);
    if (have + add + 1 > n)
        return 0;
    memcpy(buf + have, src, add);
    buf[have + add] = '\0';
    return 1;
}

// FontDir, a backslash unless it ends in one, the first 8 characters of
// the font name, then ext. *base is where the file's own name begins.
int BuildFontPath(char* buf, size_t n, const char* ext, const char** base)
{
    buf[0] = '\0';
    size_t dirlen = strlen(FontDir);
    // An empty directory means the current one: no separator.
    if (!AppendName(buf, n, FontDir, dirlen) ||
        (dirlen > 0 && FontDir[dirlen - 1] != '\\' && !AppendName(buf, n, "\\", 1))) {
        buf[0] = '\0';
        return 0;
    }
    *base = buf + strlen(buf);
    if (AppendName(buf, n, Fonts.DefString[Fonts.Index], 8) && AppendName(buf, n, ext, 4))
        return 1;
    buf[0] = '\0';  // never a cut path: that could name another file
    return 0;
}

// The font file's own name alone (the first 8 characters of the font name,
// then ext), for the bundled places, which need no font directory.
int BuildBaseName(char* buf, size_t n, const char* ext, const char** base)
{
    buf[0] = '\0';
    *base = buf;
    if (AppendName(buf, n, Fonts.DefString[Fonts.Index], 8) && AppendName(buf, n, ext, 4))
        return 1;
    buf[0] = '\0';
    return 0;
}

// The places a font file is looked for, in order: the font directory, then
// the fonts that come with KOPRAX (BundledFontDir's places).
enum { InFontDir, FirstBundled, Places = FirstBundled + BundledFontPlaces };

// The Linux path of the font file named path (a DOS-style path whose own
// name begins at base) in the place where: 1, or 0 when it has none.
int PathAt(int where, const char* path, const char* base, char* out, size_t n)
{
    if (where == InFontDir)
        return MapDosPath(path, out, n);
    char dir[4000];
    if (!BundledFontDir(where - FirstBundled, dir, sizeof dir))
        return 0;
    char full[4096];
    snprintf(full, sizeof full, "%s/%s", dir, base);
    return MapDosPath(full, out, n);
}

FILE* OpenAt(int where, const char* path, const char* base, char* linuxPath, size_t n)
{
    return PathAt(where, path, base, linuxPath, n) ? OpenFile(linuxPath, "rb") : nullptr;
}

// The .prf of the settings; *where tells in which place it was found. A
// font in the font directory comes first; the bundled fonts answer for any
// directory that lacks it.
FILE* OpenFontFile(int* where, const char** base)
{
    *base = nullptr;
    int first = InFontDir;
    // A font directory too long to name a font in cannot hold it; the
    // bundled fonts still answer for it.
    // (FontFileName stays empty then: no path in the font directory.)
    static char ownName[16];
    if (!BuildFontPath(FontFileName, sizeof FontFileName, ".prf", base)) {
        if (!BuildBaseName(ownName, sizeof ownName, ".prf", base))
            return nullptr;
        first = FirstBundled;
    }
    for (*where = first; *where < Places; ++*where)
        if (FILE* f = OpenAt(*where, FontFileName, *base, FontFilePath, sizeof FontFilePath))
            return f;
    FontFilePath[0] = '\0';
    return nullptr;
}

// The font file a program named (NamedFontFile), and nowhere else;
// FontFileName gets its own name, for the notes that name the font's files.
FILE* OpenNamedFont(const char** base)
{
    const char* slash = strrchr(NamedFontFile, '/');
    *base = slash ? slash + 1 : NamedFontFile;
    if (snprintf(FontFileName, sizeof FontFileName, "%s", *base) >= (int)sizeof FontFileName)
        FontFileName[0] = '\0';
    snprintf(FontFilePath, sizeof FontFilePath, "%s", NamedFontFile);
    snprintf(CompanionFilePath, sizeof CompanionFilePath, "%s", NamedCompanionFile);
    FILE* f = OpenRegularFile(NamedFontFile);
    if (!f)
        FontFilePath[0] = CompanionFilePath[0] = '\0';
    return f;
}

// Where the companion of the .prf found in the place where is (or would
// be): CompanionFilePath, or empty when the path does not fit.
void FindCompanionPath(int where)
{
    char path[80];
    const char* base = nullptr;
    int named = where == InFontDir ? BuildFontPath(path, sizeof path, CompanionExtension, &base)
                                   : BuildBaseName(path, sizeof path, CompanionExtension, &base);
    if (!named || !PathAt(where, path, base, CompanionFilePath, sizeof CompanionFilePath))
        CompanionFilePath[0] = '\0';
}

// The 24-pin companion is taken from the place its .prf came from, never
// from another, whose glyphs could belong to another font of that name. One
// that is there but cannot be read as one is damaged, not missing.
void LoadCompanion()
{
    FILE* f = !CompanionFilePath[0] ? nullptr
              : NamedFontFile[0]    ? OpenRegularFile(CompanionFilePath)
                                    : OpenFile(CompanionFilePath, "rb");
    bool there = f || (CompanionFilePath[0] && errno != ENOENT);
    int ok = f && ReadCompanion(f);
    if (f)
        fclose(f);
    CompanionMissing = ok ? CompanionFound : there ? CompanionDamaged : CompanionAbsent;
    if (!ok)
        ResampleFont24();
}

}  // namespace

int BundledFontDir(int place, char* out, size_t n)
{
    if (place == BundledFontPlaces - 1)
        return snprintf(out, n, "%s", KOPRAX_INSTALL_FONT_DIR) < (int)n;
    char dir[4000];
    if (place < 0 || place >= BundledFontPlaces || !ExecutableDir(dir, sizeof dir))
        return 0;
    // The build tree keeps them beside the binary; an installed tree,
    // wherever its prefix went, under share/ beside bin/, or three levels
    // above the print server's filter in lib/cups/filter.
    static const char* const below[] = {"/fonts", "/../share/koprax/fonts",
                                        "/../../../share/koprax/fonts"};
    return snprintf(out, n, "%s%s", dir, below[place]) < (int)n;
}

int LoadFont()
{
    int where = InFontDir;
    const char* base = nullptr;
    FILE* FontFile = NamedFontFile[0] ? OpenNamedFont(&base) : OpenFontFile(&where, &base);
    if (!FontFile) {
        FrontEnd().FontMissing(base);
        return 0;
    }
    // Column words are stored low byte first. A short file fills the store
    // only as far as it reaches; the rest keeps what it held.
    static unsigned char raw[FontBytes];
    size_t got = ReadFully(FontFile, raw, sizeof raw);
    fclose(FontFile);
    uint16_t* words = &PFont[0][0][0];
    for (size_t i = 0; i < got; i++) {
        uint16_t& w = words[i / 2];
        if (i % 2 == 0)
            w = (uint16_t)((w & 0xFF00) | raw[i]);
        else
            w = (uint16_t)((w & 0x00FF) | (raw[i] << 8));
    }
    if (!NamedFontFile[0])
        FindCompanionPath(where);
    if (PrintHead == Head24)
        LoadCompanion();
    return 1;
}
