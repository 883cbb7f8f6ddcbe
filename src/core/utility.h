#pragma once
// Small stateless helpers shared by the whole program: braced-text reading,
// the line reader of every data file, time and score formatting, path
// clean-up and intersection helpers.
#include <istream>
#include <string>
#include <vector>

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
// same directory, is flushed to disk and then renamed over `path`. On any
// failure one line "<reporter> - could not write ..." is logged, the
// temporary file is removed and the old file stays as it was.
bool writeFileAtomically(const std::string& path, const std::string& contents, const std::string& reporter,
                         const std::string& tempPath = std::string());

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
