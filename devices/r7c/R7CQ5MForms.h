#pragma once
// How the four-input sibling family's records become R7C records: its files' defaults and the mapping of its
// outputs and preset information. The files, the output-channel file import and the pastes share them.

class CDelayObj;
class CGainObj;
class CQ5MPresetHeader;
class CQ5MSettings;
class CR7CPresetHeader;
class CR7CSettings;

// The defaults a Q5M record is read over: what a record of an older or unknown version leaves in place.
void R7CQ5MImportDefaults(CQ5MSettings& settings);
// The values of a gain stage or a delay; the target keeps its block form and its lock record.
void R7CTakeGainValues(CGainObj& to, const CGainObj& from);
void R7CTakeDelayValues(CDelayObj& to, const CDelayObj& from);
// A Q5M preset's outputs over the R7C outputs: crossovers, gain, delay, and source gains 0-3 from the matrix gains
// of its four inputs. The Q5M record numbers its gains and delays over all its channels, inputs first, so output
// k's are at the input count + k. Nothing else of the R7C settings changes.
void R7CMapQ5MOutputs(const CQ5MSettings& q5m, CR7CSettings& settings);
// The Q5M channel names go to the inputs A-D and outputs A-H they name, the name and the words and bytes that share
// their meaning come over, the FIR fields are switched off; the rest of the information stays.
void R7CMapQ5MHeader(const CQ5MPresetHeader& q5m, CR7CPresetHeader& header);
// A file's preset also takes the sample rate and routing mode (a paste keeps the device's own).
void R7CTakeQ5MRateAndRouting(const CQ5MPresetHeader& q5m, CR7CPresetHeader& header);
