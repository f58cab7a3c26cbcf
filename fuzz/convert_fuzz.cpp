// The Convert command over arbitrary text files in several text codes and
// tab widths, with the output name typed in several forms: the output is
// exactly what the conversion rules make of the input, no file stays open,
// the text file is never harmed, and nothing is left behind when no output
// is made.
#include "convert/convert.h"
#include "fuzz/fuzz_backend.h"
#include "print/print.h"
#include "settings/settings.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The conversion written out plainly, for comparison.
std::string Expected(const uint8_t* in, size_t n, int tab)
{
    std::string out;
    int x = 0;
    for (size_t i = 0; i < n; i++) {
        uint8_t c = Translate[in[i]];
        if (++x > 77) {
            out += "\r\n";
            x = 0;
        }
        if (c == 0x0A) {
            out += "\r\n";
            x = 0;
        } else if (c == 0x0D || c == 0x0C) {
            x = 0;
        } else if (c == 0xFE) {
            out.append((size_t)tab, ' ');
        } else {
            out += (char)c;
        }
    }
    return out;
}

std::string ReadAll(const char* name, bool* found)
{
    std::string s;
    FILE* f = fopen(name, "rb");
    *found = f != nullptr;
    if (!f)
        return s;
    char buf[4096];
    size_t k;
    while ((k = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, k);
    fclose(f);
    return s;
}

void Collect(void* Context, const uint8_t* Bytes, size_t Len)
{
    ((std::string*)Context)->append((const char*)Bytes, Len);
}

// The text as the converter reads it: in the code named, or else VISCII
// as it stands or UTF-8 decoded, as the file's content decides.
std::string Decoded(const uint8_t* in, size_t n, const char* charset)
{
    int code = TextCodeOfName(charset);
    if (code == TextAuto) {
        CodeDetector c;
        StartDetector(c);
        code = DetectStep(c, in, n);
        if (code == TextAuto)
            code = DetectEnd(c);
    }
    if (code == TextViscii)
        return std::string((const char*)in, n);
    static TextDecoder D;
    std::string out;
    StartTextDecoder(D, code, charset, Collect, &out);
    DecodeText(D, in, n);
    FinishTextDecoder(D);
    return out;
}

int CountEntries()
{
    int n = 0;
    if (DIR* d = opendir(".")) {
        while (dirent* e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, ".."))
                n++;
        closedir(d);
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    FuzzReset();
    unlink("o.zo");
    mkdir("adir", 0755);
    uint8_t mode = data[0] % 5;
    // The text code the platform may ask for: unset, one through iconv, a
    // code of two-byte units, UTF-8 by name.
    static const char* const charsets[] = {nullptr, "CP1258", "UTF-16LE", "utf-8"};
    const char* charset = charsets[data[0] / 5 % 4];
    if (charset)
        setenv("KOPRAX_CHARSET", charset, 1);
    else
        unsetenv("KOPRAX_CHARSET");
    TabWidth = (int16_t)(data[1] % 76);
    strcpy(FileName, "t.txt");
    const uint8_t* text = data + 2;
    size_t n = size - 2;
    FuzzWriteFile("t.txt", text, n);
    int before = CountEntries();

    // The typed output name: a new file, the text file's own name in other
    // letters, a path to the text file, a directory, or a name longer than
    // the field (cut at 79 characters by the input routine).
    static const char* const names[] = {
        "o.zo\r", "T.TXT\r", "./t.txt\r", "adir\r",
        "o.zoooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo\r"};
    const char* keys = names[mode];
    FuzzKeys((const uint8_t*)keys, strlen(keys));
    Convert2ZOVA();

    FUZZ_CHECK(TextFile == nullptr);
    FUZZ_CHECK(FuzzOpenScratchFiles() == 0);
    bool found;
    std::string kept = ReadAll("t.txt", &found);
    FUZZ_CHECK(found && kept.size() == n && memcmp(kept.data(), text, n) == 0);
    if (mode == 0 || mode == 4) {
        std::string name = mode == 0 ? "o.zo" : std::string(names[4]).substr(0, 79);
        std::string out = ReadAll(name.c_str(), &found);
        FUZZ_CHECK(found);
        std::string decoded = Decoded(text, n, charset);
        FUZZ_CHECK(out == Expected((const uint8_t*)decoded.data(), decoded.size(), TabWidth));
        unlink(name.c_str());
    } else {
        // No output, and no temporary file either.
        FUZZ_CHECK(CountEntries() == before);
    }
    return 0;
}
