#pragma once
// One pool of entities of a single class. Every object ever made stays
// referenced here for the life of the program: items[0, used) are in play,
// the rest are free. Objects are reset when handed out, not when returned.
#include <vector>

#include <osg/ref_ptr>

template <class T>
class Supply
{
public:
    // The next free object, growing the pool by ten first when none is free.
    T* get()
    {
        if (mUsed >= mItems.size())
        {
            for (int i = 0; i < 10; ++i)
                mItems.push_back(new T);
        }
        return mItems[mUsed++].get();
    }

    // Makes e the first free object; the last object in use takes its slot.
    // Unknown or already free objects are ignored, so releasing twice is harmless.
    // The object is matched by identity through its base class U, so a
    // caller holding only a base pointer never needs a downcast.
    template <class U>
    void release(const U* e)
    {
        for (unsigned i = 0; i < mUsed; ++i)
        {
            if (static_cast<const U*>(mItems[i].get()) == e)
            {
                --mUsed;
                mItems[i].swap(mItems[mUsed]);
                return;
            }
        }
    }

    unsigned size() const { return static_cast<unsigned>(mItems.size()); }
    unsigned used() const { return mUsed; }
    T* at(unsigned i) const { return mItems[i].get(); }

private:
    std::vector<osg::ref_ptr<T>> mItems;
    unsigned mUsed = 0;
};
