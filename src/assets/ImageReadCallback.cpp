#include "assets/ImageReadCallback.h"

#include <iostream>

osgDB::ReaderWriter::ReadResult ImageReadCallback::readImage(const std::string& fileName,
                                                             const osgDB::Options* options)
{
    osgDB::ReaderWriter::ReadResult result = osgDB::ReadFileCallback::readImage(fileName, options);
    // A model whose picture is missing still loads, untextured: without this
    // line nothing would say which file it lacked.
    if (!result.validImage())
        std::cout << "ImageReadCallback::readImage - can't read \"" << fileName << "\""
                  << (result.message().empty() ? std::string() : " (" + result.message() + ")") << std::endl;
    return result;
}
