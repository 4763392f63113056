#pragma once
// Small module files and library texts written by the tests themselves. The
// channel records use a layout made for the tests (the R7C model owns the
// real one): a lock record is int32 version 1, a channel record is int32
// version 1, the FIR-enable byte and 1024 int32 coefficient words.

#include "core/CModuleLibrary.h"

#include <string>
#include <vector>

class CTestChannelFormat : public IModuleChannelFormat {
public:
    void ReadLocks(CXPArchive& ar) const override;
    CModuleChannelFir ReadChannel(CXPArchive& ar) const override;
};

// One channel of a fixture module: FIR on or off and how many coefficient
// words are positive (others are 0, and negativeWords are -1).
struct CTestChannel {
    bool firEnabled = false;
    int positiveWords = 0;
    int negativeWords = 0;
    std::string name = "Channel";
};

// The bytes of a module file holding a module record with these channels.
// marker other than 1 writes a damaged module; channelCount < 0 takes the
// number of channels given.
std::string MakeModuleFile(const std::string& displayName, const std::string& notes,
                           const std::vector<CTestChannel>& channels, int marker = 1, int channelCount = -1);

// "// Relative path: " + path, the checksum line (of the data unless a
// checksum is given) and the data line.
std::string ModuleLines(const std::string& path, const std::string& fileBytes, const std::string& checksum = "");
// The three lines that open a library.
std::string LibraryLines(const std::string& manufacturer, const std::string& version, const std::string& notes);
