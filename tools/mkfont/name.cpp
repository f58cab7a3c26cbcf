// The output's file name against the menu's rule for font files: the first
// 8 characters of the name typed under "Others", then ".prf".
#include "tools/mkfont/mkfont.h"
#include "print/print.h"

#include <strings.h>

std::string FontNameWarning(const std::string& output)
{
    size_t slash = output.find_last_of('/');
    std::string base = slash == std::string::npos ? output : output.substr(slash + 1);
    bool prf = base.size() > 4 && strcasecmp(base.c_str() + base.size() - 4, ".prf") == 0;
    std::string stem = prf ? base.substr(0, base.size() - 4) : base;
    const size_t kept = 8;  // the characters of a font name the menu keeps
    std::string looked_for = stem.substr(0, kept) + ".prf";
    std::string companion = stem.substr(0, kept) + CompanionExtension;
    std::string why;
    if (stem.size() > kept)
        why = "its name is longer than the 8 characters that the menu keeps";
    else if (!prf)
        why = "it does not end in .prf";
    else
        return "";
    return "warning: " + base + ": " + why + "; for the font name \"" + stem +
           "\" the menu looks for " + looked_for + ", so name the file " + looked_for +
           " and its 24-pin companion " + companion;
}
