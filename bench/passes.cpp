// Counts the bit-image passes of a KOPRAX printer stream (ESC Z on 9 pins,
// ESC * on 24) and its bytes, stepping over each pass's column data so that
// no column byte is taken for a command. Prints "BYTES PASSES".
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: passes STREAM\n");
        return 2;
    }
    FILE* f = fopen(argv[1], "rb");
    if (!f) {
        perror(argv[1]);
        return 1;
    }
    std::vector<unsigned char> s;
    unsigned char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.insert(s.end(), buf, buf + n);
    fclose(f);
    unsigned long long passes = 0;
    for (size_t i = 0; i + 1 < s.size();) {
        if (s[i] != 0x1B) {
            i++;
        } else if (s[i + 1] == 'Z' && i + 3 < s.size()) {  // ESC Z n1 n2, n bytes
            passes++;
            i += 4 + s[i + 2] + 256u * s[i + 3];
        } else if (s[i + 1] == '*' && i + 4 < s.size()) {  // ESC * m n1 n2, 3n bytes
            passes++;
            i += 5 + 3u * (s[i + 3] + 256u * s[i + 4]);
        } else if (s[i + 1] == 'J') {  // ESC J n
            i += 3;
        } else {
            i += 2;
        }
    }
    printf("%zu %llu\n", s.size(), passes);
    return 0;
}
