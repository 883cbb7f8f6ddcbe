#pragma once
// A symmetric link node: two linked connections each list the other. Ties a
// borrowed effect (force, looping sound, light) to its owner; a pool hands an
// object out again only when its peer list is empty.
#include <vector>

class Connection
{
public:
    Connection() = default;
    virtual ~Connection();

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Links both ways; false when refused (full, already linked, null or self).
    bool connect(Connection* other);
    // Removes the link both ways; nothing when there is none.
    void disconnect(Connection* other);
    // Removes every link, the last-linked peer first.
    void disconnectAll();

    const std::vector<Connection*>& getPeers() const { return mPeers; }
    Connection* getFirstPeer() const { return mPeers.empty() ? nullptr : mPeers.front(); }
    bool isLinkedTo(const Connection* other) const;
    void setMaxConnections(int maximum) { mMaxConnections = maximum; }
    int getMaxConnections() const { return mMaxConnections; }

private:
    std::vector<Connection*> mPeers;
    Connection* mGuard = nullptr;   // the peer a connect/disconnect is in progress with
    int mMaxConnections = -1;       // negative: unlimited
};
