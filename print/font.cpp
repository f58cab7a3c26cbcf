// The glyph store PFont and LoadFont, which reads a .PRF font file into it.
#include "print/print.h"
#include "menu/menu.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "settings/settings.h"

#include <cstring>

uint16_t PFont[256][2][24];
char FontFileName[80];

namespace {

enum { FontBytes = 256 * 2 * 24 * 2 };

// Appends src to FontFileName, at most max characters of it; 0 when the
// path would not fit its 80 bytes.
int AppendName(const char* src, size_t max)
{
    size_t have = strlen(FontFileName);
    size_t add = strnlen(src, max);
    if (have + add + 1 > sizeof FontFileName)
        return 0;
    memcpy(FontFileName + have, src, add);
    FontFileName[have + add] = '\0';
    return 1;
}

// FontDir, a backslash unless it ends in one, the first 8 characters of
// the font name, ".prf". *base is where the file's own name begins.
int BuildFontFileName(const char** base)
{
    FontFileName[0] = '\0';
    size_t dirlen = strlen(FontDir);
    // An empty directory means the current one: no separator.
    if (!AppendName(FontDir, dirlen) ||
        (dirlen > 0 && FontDir[dirlen - 1] != '\\' && !AppendName("\\", 1))) {
        FontFileName[0] = '\0';
        return 0;
    }
    *base = FontFileName + strlen(FontFileName);
    if (AppendName(Fonts.DefString[Fonts.Index], 8) && AppendName(".prf", 4))
        return 1;
    FontFileName[0] = '\0';  // never a cut path: that could name another file
    return 0;
}

// The same file name in the fonts that come with KOPRAX: beside the
// program (the build tree) and in the installed data directory.
FILE* OpenBundledFont(const char* base)
{
    char path[4096];
    char dir[4000];
    if (ExecutableDir(dir, sizeof dir)) {
        // The build tree keeps them beside the binary; an installed tree,
        // wherever its prefix went, under share/ beside bin/.
        static const char* const where[] = {"%s/fonts/%s", "%s/../share/koprax/fonts/%s"};
        for (const char* w : where) {
            snprintf(path, sizeof path, w, dir, base);
            if (FILE* f = DosOpen(path, "rb"))
                return f;
        }
    }
    snprintf(path, sizeof path, "%s/%s", KOPRAX_INSTALL_FONT_DIR, base);
    return DosOpen(path, "rb");
}

FILE* OpenFontFile()
{
    const char* base = nullptr;
    if (!BuildFontFileName(&base))
        return nullptr;
    FILE* f = DosOpen(FontFileName, "rb");
    if (!f && strcmp(FontDir, ".") == 0)
        f = OpenBundledFont(base);
    return f;
}

}  // namespace

int LoadFont()
{
    FILE* FontFile = OpenFontFile();
    if (!FontFile) {
        if (AutoPrint) {
            oputs("\a\n\n Can't find font file.  Please check menu settings.\n");
        } else {
            PrintFontName();
            cputs("\a (can't find)");
        }
        return 0;
    }
    // Column words are stored low byte first. A short file fills the store
    // only as far as it reaches; the rest keeps what it held.
    static unsigned char raw[FontBytes];
    size_t got = fread(raw, 1, sizeof raw, FontFile);
    fclose(FontFile);
    uint16_t* words = &PFont[0][0][0];
    for (size_t i = 0; i < got; i++) {
        uint16_t& w = words[i / 2];
        if (i % 2 == 0)
            w = (uint16_t)((w & 0xFF00) | raw[i]);
        else
            w = (uint16_t)((w & 0x00FF) | (raw[i] << 8));
    }
    return 1;
}
