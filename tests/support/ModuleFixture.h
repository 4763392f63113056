#pragma once
// Small module files and library texts written by the tests themselves, with
// the program's own output lock and output channel records.

#include <string>
#include <vector>

// One channel of a fixture module: how many FIR coefficient words are
// positive (others are 0, and negativeWords are -1).
struct CTestChannel {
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
