#include "core/Connection.h"

#include <algorithm>

Connection::~Connection()
{
    disconnectAll();
}

bool Connection::isLinkedTo(const Connection* other) const
{
    return std::find(mPeers.begin(), mPeers.end(), other) != mPeers.end();
}

bool Connection::connect(Connection* other)
{
    // A null or self link is meaningless; refuse it rather than corrupt the lists.
    if (!other || other == this)
        return false;
    // The limit is checked before the guard, so a full node refuses even the
    // other side's call back.
    if (mMaxConnections >= 0 && static_cast<int>(mPeers.size()) >= mMaxConnections)
        return false;
    if (mGuard == other)
        return true;
    if (isLinkedTo(other))
        return false;

    mGuard = other;
    const bool accepted = other->connect(this);
    if (accepted)
        mPeers.push_back(other);
    mGuard = nullptr;
    return accepted;
}

void Connection::disconnect(Connection* other)
{
    if (!other || mGuard == other)
        return;
    mGuard = other;
    other->disconnect(this);
    auto it = std::find(mPeers.begin(), mPeers.end(), other);
    if (it != mPeers.end())
        mPeers.erase(it);
    mGuard = nullptr;
}

void Connection::disconnectAll()
{
    const int n = static_cast<int>(mPeers.size());
    for (int i = n - 1; i >= 0; --i)
    {
        if (i >= static_cast<int>(mPeers.size()))
            continue;
        Connection* peer = mPeers[i];
        // A peer that is disconnecting from us right now finishes on its own.
        if (peer->mGuard == this)
            continue;
        peer->disconnect(this);
    }
}
