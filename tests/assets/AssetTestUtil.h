#pragma once
// Helpers of the registry tests: capturing the log and pointing the data
// search path somewhere for the length of a test.
#include <osgDB/Registry>

#include <iostream>
#include <sstream>
#include <string>

// Captures what the code under test writes to std::cout.
struct CaptureLog
{
    std::ostringstream text;
    std::streambuf* old;
    CaptureLog() : old(std::cout.rdbuf(text.rdbuf())) {}
    ~CaptureLog() { std::cout.rdbuf(old); }
    CaptureLog(const CaptureLog&) = delete;
    CaptureLog& operator=(const CaptureLog&) = delete;
    int count(const std::string& what) const
    {
        int n = 0;
        const std::string s = text.str();
        for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
            ++n;
        return n;
    }
    bool has(const std::string& what) const { return count(what) > 0; }
};

// Makes `dir` the only data directory until destroyed.
struct DataPath
{
    osgDB::FilePathList old;
    explicit DataPath(const std::string& dir) : old(osgDB::Registry::instance()->getDataFilePathList())
    {
        osgDB::Registry::instance()->setDataFilePathList(dir);
    }
    ~DataPath() { osgDB::Registry::instance()->setDataFilePathList(old); }
    DataPath(const DataPath&) = delete;
    DataPath& operator=(const DataPath&) = delete;
};
