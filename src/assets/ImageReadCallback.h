#pragma once
// Says in the log which picture the data path could not give, whoever asked
// for it: the registry's own textures or the pictures a model names.
#include <osgDB/Callbacks>

class ImageReadCallback : public osgDB::ReadFileCallback
{
public:
    osgDB::ReaderWriter::ReadResult readImage(const std::string& fileName, const osgDB::Options* options) override;
};
