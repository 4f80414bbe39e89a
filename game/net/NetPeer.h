#pragma once
// The transport of network play over TCP: a host listens for up to five
// clients (client c, player c + 1, uses slot c); a client holds one
// connection to the host. Everything runs on the owner's thread and nothing
// blocks unless a send is given a time-out.
//
// Each connection has its own stream reassembly and its own output buffer.
// A send appends the whole message to the buffer and writes what the socket
// takes; the rest goes out on later sends and on every read, so a message is
// either queued whole or refused, never cut. A connection whose buffer
// passes kOutputLimitBytes, or stays unwritten for kStallLimitMs, is closed.
// A connection that ends, fails, or sends a length no message has is closed;
// its complete messages are still dispatched.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/net/NetMsg.h"
#include "game/net/NetMsgQueue.h"
#include "platform/net/Socket.h"

inline constexpr uint16_t kDefaultGamePort = 4001;

// The game port of the settings ("Game Port"); kDefaultGamePort when unset.
uint16_t gamePort();

class NetPeer {
public:
    static constexpr int kClientSlots = 6;
    // The slot handlers are given for a message from the host.
    static constexpr int kFromHost = -1;
    // Bytes read from one connection in one frame; the rest waits, so a
    // flooding peer cannot hold up the frame.
    static constexpr size_t kReadLimitBytes = 16384;
    static constexpr size_t kOutputLimitBytes = 65536;
    static constexpr uint32_t kStallLimitMs = 15000;
    // closeAll gives buffered output this long to leave.
    static constexpr int kCloseFlushMs = 250;

    using Clock = uint32_t (*)();

    NetPeer();
    virtual ~NetPeer();
    NetPeer(const NetPeer&) = delete;
    NetPeer& operator=(const NetPeer&) = delete;

    // Host: listens on `port` (0: a free port) of `bindIp`; sets isHost and
    // isOpen. False with lastError() when the socket cannot listen.
    bool openHost(uint16_t port = gamePort(), uint32_t bindIp = net::kAnyIp);
    // Client: starts connecting to the host; clears isHost, sets isOpen. The
    // first send waits for the connection within its time-out.
    bool openClient(const net::Address& host);
    // Moves the sockets, their buffers and the open state from `other`, which
    // is left closed; the lobby hands its connection to the race this way.
    void takeConnectionFrom(NetPeer& other);

    // When open: readAsHost on a host, readAsClient on a client.
    void poll();
    // Reads every client slot, dispatching after each.
    virtual void readAsHost();
    // Reads the connection to the host, then dispatches.
    virtual void readAsClient();
    // Hands every queued message to handleMessage.
    void dispatch();
    // One message; none for bytes that were no valid message. `fromSlot` is
    // the client slot it arrived on (kFromHost on a client), so that the
    // handler can check the sender speaks only for itself.
    virtual void handleMessage(const NetMsg* msg, int fromSlot);
    // Host: takes one waiting client into slot clientCount while fewer than
    // maxClients are in; a full game leaves newcomers waiting. A failed
    // accept closes the listening socket alone (onNetworkError); without a
    // listening socket there is nothing to take.
    void accept();
    // When open: lets buffered output leave (at most kCloseFlushMs), then
    // closes the listening socket, the host socket and every client socket.
    void closeAll();

    // Sends return false when the message could not be queued whole or the
    // connection failed; either closes that connection. A missing socket is
    // nothing to do and counts as sent. With a time-out the send also waits
    // up to `ms` for the buffer to leave (negative: up to kStallLimitMs).
    // Peers are client slots on a host; on a client every send goes to the host.
    bool sendToAllWithTimeout(const NetMsg& msg, int ms);
    bool sendToAll(const NetMsg& msg) { return sendToAllWithTimeout(msg, 0); }
    bool sendToOthersWithTimeout(int exceptPeer, const NetMsg& msg, int ms);
    bool sendToOthers(int exceptPeer, const NetMsg& msg) { return sendToOthersWithTimeout(exceptPeer, msg, 0); }
    bool sendWithTimeout(int peer, const NetMsg& msg, int ms);
    bool send(int peer, const NetMsg& msg) { return sendWithTimeout(peer, msg, 0); }
    // Like the sends, with the result ignored: always true.
    bool writeToAll(const NetMsg& msg);
    bool writeToOthers(int exceptPeer, const NetMsg& msg);
    bool write(int peer, const NetMsg& msg);

    // Writes buffered output without waiting; false when a connection failed.
    bool flushOutput();

    void closeClient(int slot);
    void closeHost();
    bool hasClient(int slot) const;
    bool hasHost() const { return host_.socket != net::kNoSocket; }
    // Bytes waiting in a connection's output buffer (kFromHost: the host's).
    size_t pendingOutput(int slot) const;
    // Bytes written to and read from a connection while it was open (they
    // move with it in takeConnectionFrom; a slot newly taken starts at 0).
    uint64_t bytesSent(int slot) const;
    uint64_t bytesReceived(int slot) const;
    uint16_t listenPort() const;
    // Why the last open, send or read failed.
    const std::string& lastError() const { return lastError_; }

    // The clock of the output stall limit and the send time-outs.
    void setClock(Clock clock) { clock_ = clock; }

    virtual void onPeerJoined(const std::string& remoteAddress);
    virtual void onGameFull();
    virtual void onReadError();
    virtual void onNetworkError();

    int32_t ownIndex = 0;     // this peer's player number; 0 is the host
    int32_t playerCount = 1;  // human players in the game
    bool isHost = false;
    bool isOpen = false;
    int32_t clientCount = 0;
    int32_t maxClients = 5;

private:
    struct Connection {
        net::SocketHandle socket = net::kNoSocket;
        bool connecting = false;
        NetMsgQueue queue;
        std::vector<uint8_t> output;
        uint32_t lastProgressMs = 0;
        uint64_t bytesSent = 0, bytesReceived = 0;
    };

    Connection* connection(int slot);
    const Connection* connection(int slot) const;
    Connection* target(int peer);
    bool sendBytes(Connection& c, const uint8_t* bytes, size_t length, int ms);
    bool queueBytes(Connection& c, const uint8_t* bytes, size_t length);
    bool flushConnection(Connection& c, int ms);
    void readConnection(Connection& c);
    void dispatchFrom(int slot);
    void failConnection(Connection& c, const std::string& why);
    static void closeConnection(Connection& c);
    static void moveConnection(Connection& to, Connection& from);

    net::SocketHandle listenSocket_ = net::kNoSocket;
    Connection host_;
    Connection clients_[kClientSlots];
    std::string lastError_;
    Clock clock_;
};
