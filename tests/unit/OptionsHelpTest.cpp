// F1 on each page of the Options dialog opens a topic of the help file: each
// topic it names is a page of the help's sources, listed in the contents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "settings/OptionsHelp.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(OptionsHelp, EveryPagesTopicIsAPageOfTheHelpListedInItsContents) {
    const std::filesystem::path help = std::filesystem::path(HSC_SOURCE_DIR) / "help";
    const std::string contents = ReadFile(help / "Help.hhc");
    for (const wchar_t* topic : hsc::kOptionsHelpTopics) {
        const std::string name(topic, topic + std::wcslen(topic));
        EXPECT_TRUE(std::filesystem::is_regular_file(help / name)) << name;
        EXPECT_NE(contents.find("\"" + name + "\""), std::string::npos) << name << " is not in Help.hhc";
    }
}

}  // namespace
