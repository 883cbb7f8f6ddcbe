// A device settings file, read for the keyboard and for a controller from
// the configuration directory, the way each device reads its own.
#include "FuzzTargets.h"
#include "FuzzWorld.h"

#include <memory>

#include "input/Board.h"
#include "input/Stick.h"

int fuzzDevice(const uint8_t* data, size_t size)
{
    FuzzWorld& world = FuzzWorld::get();
    static std::unique_ptr<Board> board(new Board);
    // No joystick behind it: the settings are all that is read.
    static std::unique_ptr<Stick> stick(new Stick("Fuzz pad", nullptr, nullptr, 6, 0, 2, 15));

    world.write(board->getUniqueName(), data, size);
    board->read();

    stick->init();
    world.write(stick->getUniqueName(), data, size);
    stick->read();
    return 0;
}

QV_FUZZ_ENTRY(fuzzDevice)
