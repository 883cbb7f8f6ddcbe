#include "core/utility.h"

#include "core/Entity.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

bool readBetween(std::istream& in, std::string& out, char open, char close)
{
    // A stream that already failed must stay failed, so that an earlier
    // numeric read failure is not hidden from the caller.
    if (!in)
        return false;

    const std::istream::pos_type start = in.tellg();
    auto giveUp = [&]() {
        in.clear();
        if (start != std::istream::pos_type(-1))
            in.seekg(start);
        return false;
    };

    char c;
    do
    {
        if (!in.get(c))
            return giveUp();
    } while (c != open);

    int depth = 1;
    while (true)
    {
        if (!in.get(c))
            return giveUp();
        if (c == close)
            --depth;
        else if (c == open)
            ++depth;
        if (depth < 1)
            return true;
        out += c;
    }
}

bool readDataLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

namespace
{
bool gSavingEnabled = true;

// The directory that holds `path`, for syncing after a rename.
std::string directoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

WriteFileOps systemWriteFileOps()
{
    WriteFileOps ops;
    ops.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    ops.write = ::write;
    ops.fsync = ::fsync;
    ops.close = ::close;
    ops.rename = std::rename;
    return ops;
}

WriteFileOps gWriteFileOps = systemWriteFileOps();

void setSavingEnabled(bool enabled)
{
    gSavingEnabled = enabled;
}

bool writeFileAtomically(const std::string& path, const std::string& contents, const std::string& reporter,
                         const std::string& tempPath)
{
    if (!gSavingEnabled)
        return false;
    const WriteFileOps& ops = gWriteFileOps;
    const std::string temp = tempPath.empty() ? path + ".tmp" : tempPath;
    auto fail = [&](const std::string& step, int error) {
        std::cout << reporter << " - could not write \"" << path << "\" (" << step << ": " << std::strerror(error)
                  << ")" << std::endl;
        // unlink, not remove: a directory in the way is not ours to delete.
        unlink(temp.c_str());
        return false;
    };
    if (path.empty())
        return fail("no file name", EINVAL);

    const int fd = ops.open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail("can't open \"" + temp + "\"", errno);
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0)
    {
        const ssize_t n = ops.write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            const int error = n < 0 ? errno : EIO;
            ops.close(fd);
            return fail("writing \"" + temp + "\" failed", error);
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    // The data must be on disk before the rename makes it the only copy,
    // or a power cut could leave an empty file under the old name.
    if (ops.fsync(fd) != 0)
    {
        const int error = errno;
        ops.close(fd);
        return fail("syncing \"" + temp + "\" failed", error);
    }
    if (ops.close(fd) != 0)
        return fail("closing \"" + temp + "\" failed", errno);
    if (ops.rename(temp.c_str(), path.c_str()) != 0)
        return fail("can't replace it", errno);

    // The rename lives in the directory: until that is on disk too, a power
    // cut can bring back the old name. The new file is in place already, so
    // a failure here is worth a line but not a failed save.
    const std::string dir = directoryOf(path);
    const int dirFd = ops.open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    const int synced = dirFd < 0 ? -1 : ops.fsync(dirFd);
    const int error = errno;
    if (dirFd >= 0)
        ops.close(dirFd);
    if (synced != 0)
        std::cout << reporter << " - wrote \"" << path << "\" but could not sync \"" << dir
                  << "\" (" << std::strerror(error) << ")" << std::endl;
    return true;
}

std::string printTime(double seconds, int decimals)
{
    std::string result;
    if (seconds < 0.0)
    {
        result = "-";
        seconds = -seconds;
    }
    const long long hours = static_cast<long long>(seconds / 3600.0);
    const long long totalMinutes = static_cast<long long>(seconds / 60.0);
    const long long totalSeconds = static_cast<long long>(seconds);
    const long long m = totalMinutes % 60;
    const long long s = totalSeconds % 60;
    const double fraction = std::fmod(seconds, 1.0);

    char buf[64];
    if (hours != 0)
        std::snprintf(buf, sizeof(buf), "%lld:%02lld:%02lld", hours, m, s);
    else if (m != 0)
        std::snprintf(buf, sizeof(buf), "%lld:%02lld", m, s);
    else
        std::snprintf(buf, sizeof(buf), "%lld", s);
    result += buf;

    if (decimals > 0)
    {
        if (decimals > 9)
            decimals = 9;
        const long long digits = static_cast<long long>(fraction * std::pow(10.0, decimals));
        std::snprintf(buf, sizeof(buf), ".%0*lld", decimals, digits);
        result += buf;
    }
    return result;
}

std::string printScoreWithCommas(int score)
{
    // The magnitude is taken in 64 bits so the most negative int is safe.
    long long value = score;
    const bool negative = value < 0;
    unsigned long long magnitude = negative ? static_cast<unsigned long long>(-value) : static_cast<unsigned long long>(value);

    std::string digits = std::to_string(magnitude);
    std::string grouped;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i)
    {
        if (i > 0 && (n - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return negative ? "-" + grouped : grouped;
}

void stripPrecedingSlashes(std::string& path)
{
    size_t i = 0;
    while (i < path.size() && (path[i] == '/' || path[i] == '\\'))
        ++i;
    path.erase(0, i);
}

Entity* getHitEntity(const std::vector<osg::Node*>& nodePath)
{
    for (auto it = nodePath.rbegin(); it != nodePath.rend(); ++it)
    {
        // A cast, not the class name's first letter: any other node class
        // whose name begins with 'e' would otherwise be taken for an entity.
        if (Entity* e = dynamic_cast<Entity*>(*it))
            return e;
    }
    return nullptr;
}

float interpolate(const float& p0, const float& m0, const float& p1, const float& m1, const float& t)
{
    const float A = 2.0f * (p0 - p1) + m0 + m1;
    return A * t * t * t + (m1 - 3.0f * A - m0) / 2.0f * t * t + m0 * t + p0;
}

void resetLSIs(unsigned n, osg::ref_ptr<osgUtil::LineSegmentIntersector>* lsi)
{
    for (unsigned i = 0; i < n; ++i)
        lsi[i]->reset();
}

void resetLSIsAndSetStart(unsigned n, osg::ref_ptr<osgUtil::LineSegmentIntersector>* lsi, const osg::Vec3f& start)
{
    for (unsigned i = 0; i < n; ++i)
    {
        lsi[i]->reset();
        lsi[i]->setStart(start);
    }
}

void resetLSIsAndSetEnd(unsigned n, osg::ref_ptr<osgUtil::LineSegmentIntersector>* lsi, const osg::Vec3f& end)
{
    for (unsigned i = 0; i < n; ++i)
    {
        lsi[i]->reset();
        lsi[i]->setEnd(end);
    }
}
