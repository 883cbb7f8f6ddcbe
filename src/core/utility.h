#pragma once
// Small helpers shared by the whole program: braced-text reading, the line
// reader of every data file, the one writer of every file the game keeps,
// time and score formatting, path clean-up and intersection helpers.
#include <istream>
#include <string>
#include <vector>

#include <sys/types.h>

#include <osg/Node>
#include <osg/ref_ptr>
#include <osg/Vec3f>
#include <osgUtil/LineSegmentIntersector>

class Entity;

// Reads the text between `open` and `close` (nested pairs kept), skipping
// anything before `open`. Appends to `out`. On an unclosed text the stream's
// state is cleared and its position restored; a stream that had already
// failed stays failed. Returns true when a balanced text was read.
bool readBetween(std::istream& in, std::string& out, char open, char close);

// Reads one line of a data file, including a last line without a line break,
// and drops a trailing '\r' so hand-edited files with CRLF endings read too.
bool readDataLine(std::istream& in, std::string& line);

// Replaces the file at `path` with `contents` without ever leaving a partial
// file there: the text goes to `tempPath` (path + ".tmp" when empty) in the
// same directory, is flushed to disk and then renamed over `path`, and the
// directory is synced so that the new name survives a power cut. On any
// failure one line "<reporter> - could not write ..." is logged, the
// temporary file is removed and the old file stays as it was. A failed sync
// of the directory is logged but the write counts as done. While saving is
// off (see setSavingEnabled) it writes nothing, logs nothing and returns false.
bool writeFileAtomically(const std::string& path, const std::string& contents, const std::string& reporter,
                         const std::string& tempPath = std::string());

// The system calls behind writeFileAtomically. Tests replace them to fail
// the way a full disk, a failing device or a lost directory does.
struct WriteFileOps
{
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
};
extern WriteFileOps gWriteFileOps;
// The real system calls, for putting them back.
WriteFileOps systemWriteFileOps();

// Start-up turns saving off once it has said that the configuration
// directory cannot be written, so that each writer does not repeat it.
void setSavingEnabled(bool enabled);

// "1:02:05", "1:05", "5" with an optional truncated fraction of `decimals` digits.
std::string printTime(double seconds, int decimals);

// "1,000,007", "-12,345", "0".
std::string printScoreWithCommas(int score);

// Removes every leading '/' and '\'.
void stripPrecedingSlashes(std::string& path);

// The innermost entity on an intersection's node path, or null for scenery.
Entity* getHitEntity(const std::vector<osg::Node*>& nodePath);

// Cubic Hermite curve through p0 (slope m0) at t=0 and p1 (slope m1) at t=1.
float interpolate(const float& p0, const float& m0, const float& p1, const float& m1, const float& t);

// Prepare fixed arrays of intersectors for a new pass.
void resetLSIs(unsigned n, osg::ref_ptr<osgUtil::LineSegmentIntersector>* lsi);
void resetLSIsAndSetStart(unsigned n, osg::ref_ptr<osgUtil::LineSegmentIntersector>* lsi, const osg::Vec3f& start);
void resetLSIsAndSetEnd(unsigned n, osg::ref_ptr<osgUtil::LineSegmentIntersector>* lsi, const osg::Vec3f& end);
