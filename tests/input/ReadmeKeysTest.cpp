// The README's table of default keys is the game's own: every row is built
// here from the two keyboard sets and must stand in the README as written.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "input/Board.h"
#include "support/TestPaths.h"

namespace
{
std::string bindingText(Board& board, const InputDevice::input_t& input)
{
    std::string out;
    for (const InputDevice::binding_t* b : {&input.primary, &input.secondary})
    {
        std::string name;
        if (!board.getHumanReadableString(b->type, b->code, b->extra, name) || name.empty())
            continue;
        out += (out.empty() ? "" : ", ") + name;
    }
    return out;
}
} // namespace

TEST(ReadmeKeys, TheReadmeListsBothKeyboardSetsAsTheGameDefinesThem)
{
    std::ifstream in(sourceDir() + "/README.md");
    ASSERT_TRUE(in.is_open());
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();

    Board right, left;
    right.init();
    left.initLeftHanded();
    std::string table;
    for (int i = 0; i < InputDevice::NUM_INPUTS; ++i)
        table += "| " + right.mGUIInputName[i] + " | " + bindingText(right, right.mInputs[i]) + " | " +
                 bindingText(left, left.mInputs[i]) + " |\n";
    EXPECT_NE(std::string::npos, readme.find(table)) << "the README's key table should read:\n" << table;
}
