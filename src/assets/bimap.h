#pragma once
// A two-way table: a forward map from key to value and a reverse map back.
#include <map>

template <typename Key, typename Value>
class bimap
{
public:
    // Sets key -> value and value -> key. A reverse entry left by an earlier
    // value of the same key stays.
    void forward_set(Key key, Value value)
    {
        mForward[key] = value;
        mReverse[value] = key;
    }

    std::map<Key, Value> mForward;
    std::map<Value, Key> mReverse;
};
