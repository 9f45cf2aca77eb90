// The main of every test program: each process works in a temporary folder of its own, so tests
// run in parallel never share a file, and nothing lands in the user's real folders.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

int main (int argc, char** argv)
{
    const char* parent = std::getenv ("TMPDIR");
    std::string pattern = std::string (parent != nullptr && *parent != 0 ? parent : "/tmp") + "/tw-test-XXXXXX";
    if (::mkdtemp (pattern.data()) == nullptr)
    {
        std::perror ("mkdtemp");
        return 1;
    }

    const std::filesystem::path own (pattern);
    std::filesystem::create_directories (own / "home" / ".config");
    std::filesystem::create_directories (own / "home" / ".local" / "share");
    ::setenv ("TMPDIR", pattern.c_str(), 1);
    ::setenv ("HOME", (own / "home").c_str(), 1);
    ::setenv ("XDG_CONFIG_HOME", (own / "home" / ".config").c_str(), 1);
    ::setenv ("XDG_DATA_HOME", (own / "home" / ".local" / "share").c_str(), 1);

    ::testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::remove_all (own, ignored);
    return result;
}
