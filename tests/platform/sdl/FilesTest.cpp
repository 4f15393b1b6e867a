// Resource files: relative names only, inside the resource directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "TempDir.h"
#include "platform/sdl/ResourceFiles.h"

using corvanta::sdl::ResourceFiles;

TEST(ResourceFiles, ReadsRelativeNamesAndRefusesEscapes) {
    TempDir root;
    std::filesystem::create_directories(root.path() / "res" / "fonts");
    std::ofstream(root / "res/s1.dat", std::ios::binary) << std::string("6 6\n\0\x01", 6);
    std::ofstream(root / "res/fonts/a.ttf") << "font";
    std::ofstream(root / "secret.txt") << "outside";
    ResourceFiles files(root / "res");

    EXPECT_EQ(files.readFile("s1.dat"), std::string("6 6\n\0\x01", 6));
    EXPECT_EQ(files.readFile("fonts/a.ttf"), "font");
    EXPECT_EQ(files.readFile("./fonts/a.ttf"), "font");
    EXPECT_TRUE(files.exists("fonts/a.ttf"));
    EXPECT_FALSE(files.exists("fonts"));  // a directory is not a file
    EXPECT_EQ(files.readFile("missing.png"), std::nullopt);

    const std::vector<std::string> refused = {"../secret.txt", "fonts/../../secret.txt", "..", "fonts/..",
                                              root / "secret.txt", "/etc/passwd", "", "a\\..\\..\\secret.txt"};
    for (const std::string& bad : refused) {
        EXPECT_EQ(files.readFile(bad), std::nullopt) << bad;
        EXPECT_FALSE(files.exists(bad)) << bad;
    }
    // Dots that are not a ".." component are ordinary names.
    std::ofstream(root / "res/..hidden") << "h";
    EXPECT_EQ(files.readFile("..hidden"), "h");
}

TEST(ResourceFiles, EnvironmentVariableComesFirst) {
    TempDir root;
    setenv("CORVANTA_RESOURCES", root.str().c_str(), 1);
    auto dirs = ResourceFiles::candidates();
    ASSERT_GE(dirs.size(), 3u);
    EXPECT_EQ(dirs[0], root.str());
    EXPECT_EQ(ResourceFiles::locate(), root.str());
    auto exeDir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ(dirs[1], (exeDir / "resources").string());
    EXPECT_EQ(dirs[2], (exeDir.parent_path() / "share/corvanta/resources").string());
    unsetenv("CORVANTA_RESOURCES");
    EXPECT_EQ(ResourceFiles::candidates().size(), 2u);
}
