// Scratch directories for tests.
#include "support/scratch_dir.h"
#include "support/fake_backend.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

// When no directory can be made, path stays empty, and the destructor then removes nothing.
TempDir::TempDir()
{
    char tmpl[] = "/tmp/koprax-test-XXXXXX";
    const char* made = mkdtemp(tmpl);
    path = made ? made : "";
}

TempDir::~TempDir()
{
    if (!path.empty())
        (void)!system(("rm -rf '" + path + "'").c_str());
}

void ScratchDirTest::SetUp()
{
    FakeReset();
    temp_ = new TempDir;
    ASSERT_FALSE(temp_->path.empty());
    dir = temp_->path;
    char cwd[4096];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    // Set only once getcwd has worked: TearDown runs even after a failed SetUp and takes an empty
    // value to mean there is nowhere to return to.
    old_cwd_ = cwd;
    ASSERT_EQ(0, chdir(dir.c_str()));
}

void ScratchDirTest::TearDown()
{
    if (!old_cwd_.empty()) {
        // Leaves the directory before it is deleted.
        EXPECT_EQ(0, chdir(old_cwd_.c_str()));
    }
    delete temp_;
    temp_ = nullptr;
}

void ScratchDirTest::WriteFile(const std::string& path, const std::string& content)
{
    // The temporary stream closes at the end of this statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << content;
}

std::string ScratchDirTest::ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}
