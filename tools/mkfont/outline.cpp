// Reading the outline font: opening and checking it, planning the size and
// baseline, and drawing one character onto the fine raster.
#include "tools/mkfont/mkfont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

static FT_Library Library = nullptr;
static FT_Face Face = nullptr;

// Ink may reach half a dot beyond the outermost dot rows (rows 0 and 46).
static const double InkTop = -1.0;
static const double InkBottom = 47.0;
// The usual size of text at six lines per inch.
static const double DefaultEmRows = 36.0;

static FT_Outline* LoadOutline(uint32_t ch);

// Each contour of outline (in 26.6 fine cells) that lies left of the
// outline's middle moved by cells to the left, each right of it to the
// right: the two strokes of a quotation mark set apart.
static void SpreadContours(FT_Outline* outline, int cells)
{
    if (!cells || outline->n_points == 0)
        return;
    FT_BBox box;
    FT_Outline_Get_CBox(outline, &box);
    const FT_Pos middle = (box.xMin + box.xMax) / 2;
    int first = 0;
    for (int c = 0; c < outline->n_contours; c++) {
        int last = outline->contours[c];
        FT_Pos lo = outline->points[first].x, hi = lo;
        for (int i = first; i <= last; i++)
            lo = std::min(lo, outline->points[i].x), hi = std::max(hi, outline->points[i].x);
        FT_Pos move = (lo + hi) / 2 < middle   ? -64 * cells
                      : (lo + hi) / 2 > middle ? 64 * cells
                                               : 0;
        for (int i = first; i <= last; i++)
            outline->points[i].x += move;
        first = last + 1;
    }
}

void CloseSourceFont()
{
    if (Face)
        FT_Done_Face(Face);
    Face = nullptr;
    if (Library)
        FT_Done_FreeType(Library);
    Library = nullptr;
}

int OpenSourceFont(const std::string& path, std::string& error)
{
    CloseSourceFont();
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        error = path + ": " + strerror(errno);
        return 0;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + ": not a regular file";
        return 0;
    }
    if (FT_Init_FreeType(&Library) != 0) {
        error = "cannot start FreeType";
        return 0;
    }
    if (FT_New_Face(Library, path.c_str(), 0, &Face) != 0) {
        Face = nullptr;
        CloseSourceFont();
        error = path + ": not a font file that FreeType can read";
        return 0;
    }
    if (!FT_IS_SCALABLE(Face) || Face->units_per_EM == 0) {
        CloseSourceFont();
        error = path + ": not an outline font (bitmap fonts cannot be scaled to dots)";
        return 0;
    }
    int missing = 0, missingLetters = 0;
    uint32_t first = 0;
    for (int v = 0; v < 256; v++) {
        if (!VisciiHasPicture(v))
            continue;
        if (FT_Get_Char_Index(Face, VisciiUnicode[v]) != 0)
            continue;
        if (!first)
            first = VisciiUnicode[v];
        missing++;
        if (VisciiUnicode[v] >= 0x80)
            missingLetters++;
    }
    if (missing) {
        char buf[200];
        if (missingLetters)
            snprintf(buf, sizeof buf,
                     ": no Vietnamese coverage: %d of the 134 Vietnamese letters are missing",
                     missingLetters);
        else
            snprintf(buf, sizeof buf, ": %d ASCII characters are missing", missing);
        char at[40];
        snprintf(at, sizeof at, " (the first is U+%04X)", (unsigned)first);
        error = path + buf + at;
        CloseSourceFont();
        return 0;
    }
    // A damaged or cut-off file may still have its character map while the
    // outlines behind it are missing: such a font would come out blank.
    for (int v = 0; v < 256; v++) {
        if (!VisciiHasPicture(v))
            continue;
        FT_Outline* outline = LoadOutline(VisciiUnicode[v]);
        if (outline && outline->n_points > 0)
            continue;
        char buf[120];
        snprintf(buf, sizeof buf,
                 ": the outline of U+%04X cannot be loaded (a damaged or cut-off font file?)",
                 (unsigned)VisciiUnicode[v]);
        error = path + buf;
        CloseSourceFont();
        return 0;
    }
    return 1;
}

// Loads ch unscaled and unhinted into the face's glyph slot.
static FT_Outline* LoadOutline(uint32_t ch)
{
    FT_UInt index = FT_Get_Char_Index(Face, ch);
    if (FT_Load_Glyph(Face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return nullptr;
    if (Face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return nullptr;
    return &Face->glyph->outline;
}

MkfontLayout PlanLayout(const MkfontOptions& options)
{
    double upem = Face->units_per_EM;
    // The highest and lowest ink of all the characters, in font units.
    long top = 0, bottom = 0;
    for (int v = 0; v < 256; v++) {
        if (!VisciiHasPicture(v))
            continue;
        FT_Outline* outline = LoadOutline(VisciiUnicode[v]);
        if (!outline || outline->n_points == 0)
            continue;
        FT_BBox box;
        FT_Outline_Get_CBox(outline, &box);
        if (box.yMax > top)
            top = box.yMax;
        if (box.yMin < bottom)
            bottom = box.yMin;
    }
    double span = (double)(top - bottom) / upem;  // in ems
    // Bolder strokes reach a little further up and down.
    double room = (InkBottom - InkTop) - 2.0 * options.Weight / 3.0;
    MkfontLayout layout;
    if (options.SizePt > 0)
        layout.EmRows = options.SizePt * 3.0;
    else
        layout.EmRows = std::fmin(DefaultEmRows, span > 0 ? room / span : DefaultEmRows);
    if (options.Baseline >= 0) {
        layout.Baseline = options.Baseline;
    } else {
        double slack = room - span * layout.EmRows;
        layout.Baseline =
            InkTop + options.Weight / 3.0 + (double)top / upem * layout.EmRows + slack / 2;
    }
    layout.EmColumns = layout.EmRows * (240.0 / 216.0) * options.WidthPct / 100.0;
    // Elite prints columns 0-19 of a glyph (0-29 of the companion's), pica
    // all 24 (36). The last elite column stays empty so that no pin fires in
    // it and in column 0 of the next glyph; at pica the columns after it
    // are empty as well.
    if (options.AdjacentDots) {
        layout.LastColumn = 19;
        layout.LastColumn24 = 29;
        layout.CellCentre = 9.5;
    } else {
        layout.LastColumn = 18;
        layout.LastColumn24 = 28;
        layout.CellCentre = 9.0;
    }
    layout.HalfWidth = 10.2;
    layout.LowerCapitalMarks = !options.CapitalsAsDrawn;
    return layout;
}

int HasCharacter(uint32_t ch) { return Face && FT_Get_Char_Index(Face, ch) != 0; }

int DrawCharacter(uint32_t ch, const MkfontLayout& layout, int weight, FineRaster& raster)
{
    memset(&raster, 0, sizeof raster);
    FT_Outline* outline = LoadOutline(ch);
    if (!outline || outline->n_points == 0)
        return 0;
    double upem = Face->units_per_EM;
    double kx = layout.EmColumns / upem;  // columns per font unit
    double ky = layout.EmRows / upem;     // rows per font unit
    if (weight > 0)
        FT_Outline_EmboldenXY(outline, (FT_Pos)lround(2.0 * weight / (3.0 * kx)),
                              (FT_Pos)lround(2.0 * weight / (3.0 * ky)));
    FT_BBox box;
    FT_Outline_Get_CBox(outline, &box);
    double centre = (double)Face->glyph->advance.x / 2.0;
    // Centre the advance in the cell; pull in or squeeze what sticks out.
    double a = ((double)box.xMin - centre) * kx, b = ((double)box.xMax - centre) * kx;
    double squeeze = 1.0, shift = 0.0;
    double h = layout.HalfWidth;
    if (b - a > 2 * h) {
        squeeze = 2 * h / (b - a);
        shift = -(a + b) / 2 * squeeze;
    } else if (a < -h) {
        shift = -h - a;
    } else if (b > h) {
        shift = h - b;
    }
    // Font units to 26.6 fine cells, y up from the raster's bottom edge.
    double sx = 3.0 * squeeze * kx, sy = 3.0 * ky;
    FT_Matrix m;
    m.xx = (FT_Fixed)lround(sx * 64.0 * 65536.0);
    m.xy = 0;
    m.yx = 0;
    m.yy = (FT_Fixed)lround(sy * 64.0 * 65536.0);
    FT_Outline_Transform(outline, &m);
    double dx = 3.0 * (layout.CellCentre + shift + FineMargin) - sx * centre;
    double dy = FineHeight - 3.0 * FineMargin - 3.0 * layout.Baseline;
    // A sign the font's hints move up or down, or whose parts they set
    // further apart (letters are moved piece by piece instead).
    const auto hinted = Hints.find(ch);
    if (hinted != Hints.end()) {
        dy += hinted->second.Up;
        SpreadContours(outline, hinted->second.Apart);
    }
    FT_Outline_Translate(outline, (FT_Pos)lround(dx * 64.0), (FT_Pos)lround(dy * 64.0));

    static unsigned char gray[FineHeight * FineWidth];
    memset(gray, 0, sizeof gray);
    FT_Bitmap bitmap;
    memset(&bitmap, 0, sizeof bitmap);
    bitmap.rows = FineHeight;
    bitmap.width = FineWidth;
    bitmap.pitch = FineWidth;
    bitmap.buffer = gray;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    bitmap.num_grays = 256;
    FT_Outline_Get_Bitmap(Library, outline, &bitmap);
    for (int y = 0; y < FineHeight; y++)
        for (int x = 0; x < FineWidth; x++)
            raster.Ink[y][x] = gray[y * FineWidth + x] / 255.0f;

    double rowTop = layout.Baseline - (double)box.yMax * ky,
           rowBottom = layout.Baseline - (double)box.yMin * ky;
    return rowTop < InkTop - 0.6 || rowBottom > InkBottom + 0.6;
}
