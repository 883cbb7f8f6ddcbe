// A zip archive held in memory: every entry listed, found again by its
// name, inflated whole into a buffer of its stated size and again in small
// pieces; then each entry read the way the data files are, through a
// "fuzz.zip/<entry>" path.
#include "FuzzTargets.h"
#include "FuzzWorld.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "assets/Asset.h"
#include "assets/TUnzip.h"

namespace
{
// More than any data file of the game; an entry is read no further.
const unsigned int kReadLimit = 4u * 1024 * 1024;
} // namespace

int fuzzZip(const uint8_t* data, size_t size)
{
    FuzzWorld& world = FuzzWorld::get();
    HZIP zip = OpenZip(data, static_cast<unsigned int>(size), nullptr);
    if (!zip)
        return 0;
    std::vector<std::string> names;
    ZIPENTRY all;
    if (GetZipItem(zip, -1, &all) == ZR_OK)
    {
        std::vector<char> buffer(16384);
        for (int i = 0; i < all.index; ++i)
        {
            ZIPENTRY entry;
            if (GetZipItem(zip, i, &entry) != ZR_OK)
                continue;
            names.push_back(entry.name);
            int found = -1;
            ZIPENTRY again;
            FindZipItem(zip, entry.name, true, &found, &again);
            if (isZipEntrySizePlausible(zip, entry))
            {
                // Left uninitialised like the game's buffer: only what the
                // entry really inflates to is touched.
                std::unique_ptr<char[]> whole(new char[entry.uncompressedSize > 0 ? entry.uncompressedSize : 1]);
                UnzipItem(zip, i, whole.get(), static_cast<unsigned int>(entry.uncompressedSize));
            }
            unsigned int total = 0;
            while (total < kReadLimit)
            {
                unsigned int delivered = 0;
                const ZRESULT r =
                    UnzipItem(zip, i, buffer.data(), static_cast<unsigned int>(buffer.size()), &delivered);
                total += delivered;
                if (r != ZR_MORE || delivered == 0)
                    break;
            }
        }
    }
    CloseZipU(zip);

    const std::string path = world.write("fuzz.zip", data, size);
    for (const std::string& name : names)
    {
        std::stringstream text;
        Asset::openFileForLoading(path + "/" + name, text);
    }
    return 0;
}

QV_FUZZ_ENTRY(fuzzZip)
