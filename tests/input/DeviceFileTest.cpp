/*
 * Tests how device settings travel through files: Board and Stick write bindings, axis settings,
 * mouse sensitivity, the rumble flag and the display name to a file named by getUniqueName in
 * gConfigDir, and read them back line by line, keeping defaults for whatever is missing or not
 * understood. It also covers the shipped per-model .gcd defaults, which the Stick constructor
 * applies before any settings file, the log lines for refused lines and unwritable directories,
 * and loading SDL controller mapping databases through InputManager. The fixture provides a
 * scratch directory, mDir, that serves as the configuration directory, and LogCapture collects
 * what is logged.
 */
#include "input/Board.h"
#include "input/InputManager.h"
#include "input/Stick.h"

#include "InputTestSupport.h"
#include "support/TestPaths.h"

#include <fstream>
#include <sys/stat.h>

namespace
{
// Two halves say the same: equal, or both unbound in any form.
bool sameHalf(const InputDevice::binding_t& a, const InputDevice::binding_t& b)
{
    // An unbound half may be stored in more than one form, so two unbound halves compare equal
    // whatever their type, code and extra.
    if (!a.bound() || !b.bound())
        return a.bound() == b.bound();
    return a.type == b.type && a.code == b.code && a.extra == b.extra;
}

void expectSameBindings(const InputDevice& a, const InputDevice& b, int last)
{
    // last is inclusive, so callers pass the last input they expect the file to carry.
    for (int i = 0; i <= last; ++i)
    {
        EXPECT_TRUE(sameHalf(a.mInputs[i].primary, b.mInputs[i].primary)) << "primary of input " << i;
        EXPECT_TRUE(sameHalf(a.mInputs[i].secondary, b.mInputs[i].secondary)) << "secondary of input " << i;
    }
}

bool fileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}
} // namespace

TEST_F(InputFixture, KeyboardFileRoundTrip)
{
    Board a;
    a.initLeftHanded();
    a.mInputs[InputDevice::UP].secondary.clear();                        // unbound half
    a.mInputs[InputDevice::LEFT].primary.clear();                        // unbound primary, bound secondary
    a.mInputs[InputDevice::LEFT].secondary.set(Board::MBUTTON, 2, -1);
    a.mInputs[InputDevice::NEXT].primary.set(Board::MWHEEL, 3, -1);      // the wheel may drive inputs 7-10
    a.mInputs[InputDevice::PAUSE].primary.set(Board::KEY, SDLK_p, -1);   // never written
    a.mMouseSensitivity = 77;
    // The .tmp check expects no temporary file left beside the result, and PAUSE is expected not
    // to appear in the file at all.
    a.write();
    const std::string path = gConfigDir + "Keyboard and Mouse 1";
    ASSERT_TRUE(fileExists(path));
    EXPECT_FALSE(fileExists(path + ".tmp"));
    EXPECT_EQ(readWholeFile(path).find("pause"), std::string::npos);

    LogCapture log;
    Board b;
    // read without arguments loads the device's own file; an empty log means every line was
    // understood.
    b.read();
    EXPECT_EQ(log.text(), "");
    // Compared up to PREVIOUS2, and PAUSE is checked apart: it keeps its ESCAPE default because it
    // is never written.
    expectSameBindings(a, b, InputDevice::PREVIOUS2);
    EXPECT_EQ(b.mInputs[InputDevice::PAUSE].primary.code, SDLK_ESCAPE);
    EXPECT_EQ(b.mMouseSensitivity, 77);

    // Without a file the defaults stand.
    std::remove(path.c_str());
    // b still holds a's left-handed bindings here, so read must restore the defaults itself when
    // the file is missing.
    b.read();
    expectSameBindings(Board(), b, InputDevice::BACK);
}

TEST_F(InputFixture, ControllerFileRoundTrip)
{
    Stick a("Round Pad", nullptr, nullptr, 4, 0, 2, 12);
    // A half of type -1 (an element a mapping lacks) beside a bound one.
    a.mInputs[InputDevice::LEFT].primary.set(-1, -1, -1);
    a.mInputs[InputDevice::LEFT].secondary.set(Stick::AXIS, 2, -1);
    a.mInputs[InputDevice::RIGHT].primary.set(-1, -1, -1);
    a.mInputs[InputDevice::RIGHT].secondary.set(Stick::HAT, 1, SDL_HAT_RIGHT);
    a.mInputs[InputDevice::BACK].secondary.set(-1, -1, -1);
    // The exact float equality below requires values such as 0.123457 to come back unchanged from
    // their text form.
    a.mAxis[Stick::THRUST] = {1, 2.5f, 0.123457f, 0.9f, true};
    a.mAxis[Stick::ROTATION] = {3, 1.0f, 0.35f, 1.0f, false};
    a.mRumble = false;
    a.write();

    LogCapture log;
    // Same name and counts, hence the same unique name and the same file.
    Stick b("Round Pad", nullptr, nullptr, 4, 0, 2, 12);
    b.read();
    EXPECT_EQ(log.text(), "");
    expectSameBindings(a, b, InputDevice::BACK);
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_EQ(b.mAxis[k].axis, a.mAxis[k].axis);
        EXPECT_EQ(b.mAxis[k].ramp, a.mAxis[k].ramp);
        EXPECT_EQ(b.mAxis[k].deadZone, a.mAxis[k].deadZone);
        EXPECT_EQ(b.mAxis[k].saturation, a.mAxis[k].saturation);
        EXPECT_EQ(b.mAxis[k].flag, a.mAxis[k].flag);
    }
    EXPECT_FALSE(b.mRumble);
}

TEST_F(InputFixture, KeyboardLinesAreClampedAndTheWheelCannotBeHeld)
{
    Board b;
    // A line is an input word and up to two groups of type word, code and extra, the first for the
    // primary and the second for the secondary; fire cannot take a wheel, so its primary stays
    // unbound while the key group still applies.
    std::stringstream in("fire mwheel 0 -1 key 102 -1\n"
                         "mouse_sensitivity 0\n");
    b.read(in, "test");
    EXPECT_FALSE(b.mInputs[InputDevice::FIRE].primary.bound());
    EXPECT_EQ(b.mInputs[InputDevice::FIRE].secondary.type, Board::KEY);
    EXPECT_EQ(b.mInputs[InputDevice::FIRE].secondary.code, SDLK_f);
    // Sensitivity is clamped to 1..100: 0 becomes 1 and 250 becomes 100.
    EXPECT_EQ(b.mMouseSensitivity, 1);
    std::stringstream high("mouse_sensitivity 250\ndisplay_name Keys\n");
    b.read(high, "test");
    EXPECT_EQ(b.mMouseSensitivity, 100);
    EXPECT_EQ(b.mDisplayName, "Keys");
}

TEST_F(InputFixture, ControllerLinesAreClampedAndPartlyApplied)
{
    Stick s("pad", nullptr, nullptr, 4, 0, 1, 12);
    // Axis fields here are axis, ramp, dead zone, saturation and flag; ramp 5 is clamped to 3,
    // dead zone -0.5 to 0 and saturation 2 to 1.
    std::stringstream in("thrust_axis 1 5 -0.5 2 0\n"
                         "fire button 7 -1\n"
                         "display_name {My  Pad}\n"
                         "rumble 0\n");
    s.read(in, "test");
    EXPECT_EQ(s.mAxis[Stick::THRUST].axis, 1);
    EXPECT_FLOAT_EQ(s.mAxis[Stick::THRUST].ramp, 3.0f);
    EXPECT_FLOAT_EQ(s.mAxis[Stick::THRUST].deadZone, 0.0f);
    EXPECT_FLOAT_EQ(s.mAxis[Stick::THRUST].saturation, 1.0f);
    EXPECT_FALSE(s.mAxis[Stick::THRUST].flag);
    // One group changes only the primary half.
    EXPECT_EQ(s.mInputs[InputDevice::FIRE].primary.code, 7);
    EXPECT_FALSE(s.mInputs[InputDevice::FIRE].secondary.bound());
    s.mInputs[InputDevice::FIRE].secondary.set(Stick::BUTTON, 9, -1);
    std::stringstream again("fire button 3 -1\n");
    s.read(again, "test");
    // A single group leaves the secondary as it was, button 9.
    EXPECT_EQ(s.mInputs[InputDevice::FIRE].secondary.code, 9);
    // Braces enclose a display name with spaces, and the inner double space is kept.
    EXPECT_EQ(s.mDisplayName, "My  Pad");
    EXPECT_FALSE(s.mRumble);
}

TEST_F(InputFixture, MalformedFileIsRefusedLineByLine)
{
    // up is applied whole; down has no groups; left has an empty type word; right has a code that
    // is no number; shield's second group is cut short, so only its first applies; warp_drive is
    // no known word; the sensitivity is no number; the blank line is skipped without a log; fire
    // has a third group, so its first two apply and the line is still logged; the next line is not
    // understood; next2 is applied.
    const std::string path = mDir.write("Keyboard and Mouse 1",
                                        "up key 119 -1 mbutton 1 -1\n"
                                        "down\n"
                                        "left  -1 -1 key 97 -1\n"  // an empty type word: nothing applied
                                        "right key x -1\n"
                                        "shield key 32 -1 mbutton\n"
                                        "warp_drive 9\n"
                                        "mouse_sensitivity lots\n"
                                        "\n"
                                        "fire key 106 -1 key 107 -1 key 108 -1\n"
                                        "\x01\x02\xff garbage\n"
                                        "next2 key 108 -1\n");
    LogCapture log;
    Board b;
    b.read();
    const Board defaults;
    // Good lines and good groups are applied.
    EXPECT_EQ(b.mInputs[InputDevice::UP].primary.code, SDLK_w);
    EXPECT_EQ(b.mInputs[InputDevice::SHIELD].primary.code, SDLK_SPACE);
    EXPECT_EQ(b.mInputs[InputDevice::FIRE].primary.code, SDLK_j);
    EXPECT_EQ(b.mInputs[InputDevice::FIRE].secondary.code, SDLK_k);
    EXPECT_EQ(b.mInputs[InputDevice::NEXT2].primary.code, SDLK_l);
    // The rest keeps its defaults.
    for (int i : {InputDevice::DOWN, InputDevice::LEFT, InputDevice::RIGHT})
    {
        EXPECT_TRUE(sameHalf(b.mInputs[i].primary, defaults.mInputs[i].primary)) << i;
        EXPECT_TRUE(sameHalf(b.mInputs[i].secondary, defaults.mInputs[i].secondary)) << i;
    }
    // 30 is the default, kept because the sensitivity line failed.
    EXPECT_EQ(b.mMouseSensitivity, 30);
    // One log line per refused or partly read line, naming file and line.
    for (int line : {2, 3, 4, 5, 6, 7, 9, 10})
        EXPECT_TRUE(log.contains(path + ", line " + std::to_string(line) + " not understood")) << line;
    // Fully understood lines and the blank one leave no log line naming them.
    for (int line : {1, 8, 11})
        EXPECT_FALSE(log.contains(path + ", line " + std::to_string(line) + " ")) << line;
}

TEST_F(InputFixture, ShippedControllerDefaultsApplyBeforeTheSettingsFile)
{
    // The constructor reads the .gcd file named after the device model before anything else, so
    // its values are in place right after construction.
    mDir.write("Test Pad.gcd", "display_name {Test Pad Deluxe}\n"
                               "fire button 7 -1 button 8 -1\n"
                               "rotation_axis 1 2 0.3 0.9 1\n");
    Stick a("Test Pad", nullptr, nullptr, 4, 0, 1, 12);
    EXPECT_EQ(a.mDisplayName, "Test Pad Deluxe");
    EXPECT_EQ(a.mInputs[InputDevice::FIRE].primary.code, 7);
    EXPECT_EQ(a.mInputs[InputDevice::FIRE].secondary.code, 8);
    EXPECT_EQ(a.mAxis[Stick::ROTATION].axis, 1);

    a.mInputs[InputDevice::FIRE].primary.set(Stick::BUTTON, 2, -1);
    a.write();
    Stick b("Test Pad", nullptr, nullptr, 4, 0, 1, 12);
    b.read();
    // A saved settings file wins over the shipped defaults.
    EXPECT_EQ(b.mInputs[InputDevice::FIRE].primary.code, 2);

    // Deleting the settings file brings back the shipped defaults.
    std::remove((gConfigDir + "Test Pad 1").c_str());
    Stick c("Test Pad", nullptr, nullptr, 4, 0, 1, 12);
    c.read();
    EXPECT_EQ(c.mInputs[InputDevice::FIRE].primary.code, 7);
}

TEST_F(InputFixture, DeviceNamesCannotLeaveTheConfigurationDirectory)
{
    Stick s("../../escape", nullptr, nullptr, 2, 0, 0, 4);
    s.write();
    // The device name passes through sanitizeDeviceFileName, so the file lands inside the
    // directory as _._.._escape 1.
    EXPECT_TRUE(fileExists(gConfigDir + "_._.._escape 1"));
    EXPECT_FALSE(fileExists(mDir.path() + "/../../escape 1"));

    // A directory that cannot be written is logged, and nothing is left.
    gConfigDir = mDir.path() + "/missing/";
    LogCapture log;
    s.write();
    // write logs can't open when the directory does not exist.
    EXPECT_TRUE(log.contains("can't open"));
}

TEST_F(InputFixture, CommunityControllerDatabaseLoads)
{
    const std::string dir = sharedTestDataDir();
    // Skipped when the shared test data or the database file is absent.
    if (dir.empty())
        GTEST_SKIP() << "no shared test data";
    const std::string path = dir + "/controllers/gamecontrollerdb.txt";
    if (!fileExists(path))
        GTEST_SKIP() << "no controller database";
    LogCapture log;
    const int added = InputManager::loadControllerMappings(path);
    // The database is expected to hold more than 100 mappings, and the loader logs that count with
    // no refused entries.
    EXPECT_GT(added, 100);
    EXPECT_TRUE(log.contains(std::to_string(added) + " controller mappings from")) << log.text();
    EXPECT_FALSE(log.contains("refused"));

    // A copy cut in the middle of a line, and one with garbage spliced in,
    // load what they can without failing.
    const std::string text = readWholeFile(path);
    ASSERT_GT(text.size(), 1000u);
    // The copy ends at an arbitrary point past the middle; loading must still return a count of
    // zero or more.
    const std::string cut = mDir.write("cut.txt", text.substr(0, text.size() / 2 + 17));
    EXPECT_GE(InputManager::loadControllerMappings(cut), 0);
    std::string garbled = text.substr(0, text.size() / 3);
    // The explicit length 15 keeps the leading NUL byte, where a plain C string would end.
    garbled += std::string("\x00\xff,,,:::\n,a:b,\n", 15);
    garbled += std::string(4000, '\xfe') + "\n";
    garbled += "03000000deadbeef000000000000000,broken,a:b99999999999,x:,platform:Linux,\n";
    garbled += text.substr(text.size() / 3);
    const std::string bad = mDir.write("garbled.txt", garbled);
    EXPECT_GE(InputManager::loadControllerMappings(bad), 0);

    // Empty and missing files are refused with a log line.
    LogCapture log2;
    // Empty and missing files both give -1, apart from the non-negative counts of files that load.
    EXPECT_EQ(InputManager::loadControllerMappings(mDir.write("empty.txt", "")), -1);
    EXPECT_EQ(InputManager::loadControllerMappings(mDir.file("none.txt")), -1);
    EXPECT_TRUE(log2.contains("can't read controller mappings"));
}

TEST_F(InputFixture, OurMappingFileLoads)
{
    // The mapping file in the build's data directory must exist and load without error.
    const std::string path = buildDataDir() + "/gamecontrollerdb.txt";
    ASSERT_TRUE(fileExists(path));
    EXPECT_GE(InputManager::loadControllerMappings(path), 0);
}
