// terminfo look-ups for the terminal backend.
#include "platform/linux/terminfo.h"

#include <curses.h>
#include <term.h>

// False until TermInfoSetup succeeds; until then look-ups give the fallback, -1 or false.
static bool Have;

bool TermInfoSetup()
{
    int err = 0;
    // Given &err, setupterm returns on failure instead of printing a message and exiting.
    Have = setupterm(nullptr, 1, &err) == OK;
    return Have;
}

std::string TermString(const char* name, const char* fallback)
{
    if (Have) {
        char* s = tigetstr(name);
        if (s && s != (char*)-1)
            return s;
    }
    return fallback;
}

int TermNumber(const char* name) { return Have ? tigetnum(name) : -1; }

// tigetflag gives -1 for a name that is no boolean capability, hence the > 0.
bool TermFlag(const char* name) { return Have && tigetflag(name) > 0; }

namespace {
// tputs hands its callback only the character, so TermPadded passes the target string through
// here.
std::string* PadOut;
int PutPadded(int ch)
{
    *PadOut += (char)ch;
    return ch;
}
}  // namespace

std::string TermPadded(const std::string& cap)
{
    // Without an entry the strings are the built-in ANSI forms: no padding.
    if (!Have || cap.empty())
        return cap;
    std::string out;
    PadOut = &out;
    tputs(cap.c_str(), 1, PutPadded);
    PadOut = nullptr;
    return out;
}

std::string TermParam(const std::string& cap, int a, int b)
{
    char* s = tiparm(cap.c_str(), a, b);
    return s ? s : "";
}
