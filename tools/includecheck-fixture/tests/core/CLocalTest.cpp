// Names CThing in a comment and a string only.
const char* kName = "CThing";
