#pragma once
// Integer settings under text keys. Values set since the last flush may be lost by a
// crash; flush makes them durable all together. A stored value that is not a 32-bit
// integer (edited outside the game) reads as absent: getIntegerForKey gives the default.
#include <string>

namespace engine {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual int getIntegerForKey(const std::string& key, int defaultValue) = 0;
    virtual void setIntegerForKey(const std::string& key, int value) = 0;
    virtual void flush() = 0;
};

}  // namespace engine
