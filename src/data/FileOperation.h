#pragma once
// The one way in for stage-file text: packaged resources read by relative name.
#include <string>

class FileOperation {
public:
    // The whole content of the named resource, or the empty text when it is missing or
    // empty. Logs the name before reading and the content after.
    static std::string readFile(std::string fileName);
};
