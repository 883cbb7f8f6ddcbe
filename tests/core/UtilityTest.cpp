/*
 * Tests the text helpers (reading a delimited block, reading data lines, formatting times and
 * scores, stripping leading slashes), the scene-path search for the entity that was hit, and the
 * end points of interpolate().
 */
#include "core/Entity.h"
#include "core/utility.h"

#include <gtest/gtest.h>

#include <osg/Geode>

#include <climits>
#include <sstream>

TEST(ReadBetween, KeepsNestingAndLeavesTheRestUnread)
{
    // Leading spaces are skipped before the opening brace, and the inner pair only raises the
    // nesting depth, so only the outer closing brace ends the text.
    std::stringstream in("  {a{b}c}rest");
    std::string out;
    EXPECT_TRUE(readBetween(in, out, '{', '}'));
    EXPECT_EQ(out, "a{b}c");
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "rest");
}

TEST(ReadBetween, UnclosedOrMissingTextRestoresThePosition)
{
    std::stringstream unclosed("{abc");
    std::string out;
    EXPECT_FALSE(readBetween(unclosed, out, '{', '}'));
    // An unclosed block is not an error for the stream: it stays good and goes back to where it
    // was, so a caller can try another reader.
    EXPECT_TRUE(unclosed.good());
    EXPECT_EQ(unclosed.tellg(), 0);

    std::stringstream none("x 12");
    std::string word;
    none >> word;
    std::string out2;
    // After "x" the next thing is " 12", which has no opening brace, so the 12 must still be there
    // to read.
    EXPECT_FALSE(readBetween(none, out2, '{', '}'));
    int value = 0;
    EXPECT_TRUE(none >> value);
    EXPECT_EQ(value, 12);
}

TEST(ReadBetween, EmptyTextAndEqualDelimiters)
{
    std::stringstream empty("{}");
    std::string out;
    EXPECT_TRUE(readBetween(empty, out, '{', '}'));
    EXPECT_EQ(out, "");

    std::stringstream quoted("\"a b\" c \"d\"");
    std::string q;
    // With the same character on both sides, the first quote after the opening one closes the
    // text; it does not count as nesting.
    EXPECT_TRUE(readBetween(quoted, q, '"', '"'));
    EXPECT_EQ(q, "a b");
}

TEST(ReadBetween, AFailedStreamStaysFailed)
{
    std::stringstream in("abc {name}");
    int number = 0;
    in >> number; // fails
    ASSERT_TRUE(in.fail());
    std::string out;
    // A stream that has already failed is not cleared and read; the call just reports failure.
    EXPECT_FALSE(readBetween(in, out, '{', '}'));
    EXPECT_TRUE(in.fail());
}

TEST(ReadDataLine, ReadsALastLineWithoutBreakAndDropsCR)
{
    std::stringstream in("one\r\ntwo\nthree");
    std::string line;
    std::vector<std::string> lines;
    while (readDataLine(in, line))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(PrintTime, Formats)
{
    // 3725.5 seconds is 1 hour, 2 minutes and 5 seconds; with 0 decimals the half second is
    // dropped, and the leading unit has no padding.
    EXPECT_EQ(printTime(3725.5, 0), "1:02:05");
    EXPECT_EQ(printTime(65, 0), "1:05");
    EXPECT_EQ(printTime(5, 0), "5");
    EXPECT_EQ(printTime(5.25, 3), "5.250");
    // 1.05 must show as 1.050, not 1.049, even though the float is not exact.
    EXPECT_EQ(printTime(1.05, 3), "1.050");
    EXPECT_EQ(printTime(-65, 0), "-1:05");
}

TEST(PrintScoreWithCommas, GroupsByThousands)
{
    EXPECT_EQ(printScoreWithCommas(1000), "1,000");
    EXPECT_EQ(printScoreWithCommas(-1000000), "-1,000,000");
    EXPECT_EQ(printScoreWithCommas(1000000000), "1,000,000,000");
    EXPECT_EQ(printScoreWithCommas(0), "0");
    EXPECT_EQ(printScoreWithCommas(999), "999");
    // The middle groups keep their zeros: 1000007 is 1, 000, 007.
    EXPECT_EQ(printScoreWithCommas(1000007), "1,000,007");
    EXPECT_EQ(printScoreWithCommas(INT_MAX), "2,147,483,647");
    // INT_MIN has no positive int counterpart, so this checks that the sign is handled without
    // overflow.
    EXPECT_EQ(printScoreWithCommas(INT_MIN), "-2,147,483,648");
}

TEST(StripPrecedingSlashes, RemovesBothKinds)
{
    std::string a = "//\\a/b";
    stripPrecedingSlashes(a);
    EXPECT_EQ(a, "a/b");
    std::string b = "///";
    stripPrecedingSlashes(b);
    EXPECT_EQ(b, "");
}

namespace
{
// The smallest concrete entity.
class PlainEntity : public Entity
{
public:
    // NONE is enough here because getHitEntity() only needs the node to be an Entity.
    Asset::Id getType() override { return Asset::NONE; }
    void update() override {}
};
} // namespace

TEST(GetHitEntity, FindsTheInnermostEntity)
{
    // An empty path gives null.
    EXPECT_EQ(getHitEntity({}), nullptr);
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<Entity> outer = new PlainEntity;
    osg::ref_ptr<Entity> inner = new PlainEntity;
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    std::vector<osg::Node*> path{root.get(), outer.get(), inner.get(), geode.get()};
    // The path runs from the root down; the deepest Entity wins, and the Geode below it is skipped
    // because it is not an Entity.
    EXPECT_EQ(getHitEntity(path), inner.get());
    std::vector<osg::Node*> scenery{root.get(), geode.get()};
    EXPECT_EQ(getHitEntity(scenery), nullptr);
}

TEST(Interpolate, HermiteEndPoints)
{
    // The fifth argument runs from 0 to 1; at its ends the result must equal the first and the
    // third argument.
    EXPECT_FLOAT_EQ(interpolate(1.0f, 0.0f, 3.0f, 0.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(interpolate(1.0f, 0.0f, 3.0f, 0.0f, 1.0f), 3.0f);
}
