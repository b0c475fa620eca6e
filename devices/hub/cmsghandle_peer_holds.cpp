// A peer's requests between its connect and its registration. The message
// thread decodes the connect and hands it to the window, which registers the
// peer (or refuses it) in the GUI thread some time later: at start-up only
// once the window exists, seconds later. Whatever the peer sends meanwhile is
// answered at once with its serial, as every request is, so the peer's own
// retries and time-outs never run; it is kept here in order and applied once
// the window has registered the peer, or dropped with a log line when the
// window refuses it. Only the identity query, whose answer carries data, is
// served at once; everything else waits, the peer's later connects and its
// disconnect too, so the window sees them in the order the peer sent them.
//
// A connect goes out per answer: while a peer's requests are held its next
// connect is held as well, so the answer that brings its count of
// unanswered connects to none is the one to the connect that opened the hold.
//
// A hold never applies past a hole: once it has dropped a request (past its
// caps), every later request of the peer is dropped too, so no value the peer
// sent after the lost one lands on an older state than the peer was told.
// Only the peer's last connect or disconnect past the hole is kept, and goes
// last, so the window ends with the peer as the peer left it (a peer that
// disconnected stays unregistered). The count of the dropped requests is
// logged once, when the hold ends.

#include "core/comcon.h"
#include "devices/hub/cmsghandle.h"
#include "devices/hub/hub_log.h"

#include <QMutexLocker>

#include <utility>

namespace {

bool isIdentityQuery(CONTROL kind, const QByteArray& body)
{
    return kind == CTL_QUERY && !body.isEmpty()
        && comCon::dataToControl(static_cast<unsigned char>(body.at(0))) == CTL_IDENTIFY;
}

// A connect or a disconnect: what the window is told of the peer's session.
bool isSessionRequest(CONTROL kind) { return kind == CTL_CONNECT; }

} // namespace

void CMsgHandle::onConnectAnswered(SendType peer, bool registered)
{
    {
        QMutexLocker locker(&m_answerMutex);
        m_connectAnswers.append({peer, registered});
    }
    // A stopped hub's queue may be gone with its reader.
    if (isRunning())
        m_queue.wakeTaker();
}

void CMsgHandle::awaitRegistration(const SendType& peer)
{
    auto pending = m_connectWaits.find(peer);
    if (pending == m_connectWaits.end()) {
        if (m_connectWaits.size() >= MaxWaitingPeers) {
            qCWarning(lcHub).noquote() << "CMsgHandle:" << MaxWaitingPeers << "peers wait for their connect;"
                                       << portText(peer) << "is not held until it is registered";
            return;
        }
        pending = m_connectWaits.insert(peer, ConnectWait());
    }
    ++pending->unanswered;
    pending->holding = true;
}

bool CMsgHandle::heldForRegistration(const SendType& peer, CONTROL kind, const QByteArray& body,
                                     const QByteArray& payload)
{
    const auto pending = m_connectWaits.find(peer);
    if (pending == m_connectWaits.end() || !pending->holding)
        return false;
    if (comCon::connectObjList().contains(peer)) {
        // Registered before the answer came here: what waited goes first.
        applyHeldRequests(peer);
        return false;
    }
    if (isIdentityQuery(kind, body))
        return false;
    if (!pending->full
        && (pending->held.size() >= MaxHeldRequests || pending->heldBytes + payload.size() > MaxHeldBytes)) {
        pending->full = true;
        qCDebug(lcHub).noquote() << "CMsgHandle: the hold of" << portText(peer) << "is full;"
                                 << "what it sends until it is registered is dropped";
    }
    if (pending->full) {
        if (!isSessionRequest(kind)) {
            ++pending->dropped;
            return true;
        }
        // The newest connect or disconnect stands for the ones before it.
        if (!pending->lastSession.isEmpty())
            ++pending->dropped;
        pending->lastSession = payload;
        return true;
    }
    pending->held.append(payload);
    pending->heldBytes += payload.size();
    qCDebug(lcHub).noquote() << "CMsgHandle: request" << kind << "of" << portText(peer)
                             << "held until the peer is registered";
    return true;
}

void CMsgHandle::settleConnectAnswers()
{
    QList<QPair<SendType, bool>> answers;
    {
        QMutexLocker locker(&m_answerMutex);
        answers.swap(m_connectAnswers);
    }
    for (const auto& answer : answers) {
        const SendType& peer = answer.first;
        const auto pending = m_connectWaits.find(peer);
        if (pending == m_connectWaits.end())
            continue;           // a connect this hub did not follow
        if (--pending->unanswered > 0)
            continue;           // an earlier connect's: the newest decides
        pending->unanswered = 0;
        if (answer.second)
            applyHeldRequests(peer);
        else
            dropHeldRequests(peer);
        // The requests applied may have opened a new wait.
        const auto settled = m_connectWaits.find(peer);
        if (settled != m_connectWaits.end() && !settled->holding && settled->unanswered == 0)
            m_connectWaits.erase(settled);
    }
}

bool CMsgHandle::endHold(const SendType& peer, QList<QByteArray>& held, int& dropped)
{
    const auto pending = m_connectWaits.find(peer);
    if (pending == m_connectWaits.end() || !pending->holding)
        return false;
    held = std::exchange(pending->held, {});
    const QByteArray lastSession = std::exchange(pending->lastSession, {});
    if (!lastSession.isEmpty())
        held.append(lastSession);
    dropped = std::exchange(pending->dropped, 0);
    pending->full = false;
    pending->heldBytes = 0;
    pending->holding = false;
    if (pending->unanswered == 0)
        m_connectWaits.erase(pending);
    return true;
}

void CMsgHandle::applyHeldRequests(const SendType& peer)
{
    QList<QByteArray> held;
    int dropped = 0;
    if (!endHold(peer, held, dropped))
        return;
    if (dropped > 0)
        qCWarning(lcHub).noquote() << "CMsgHandle:" << portText(peer) << "registered; the" << dropped
                                   << "requests it sent past the hold's caps before are dropped";
    // The registration itself is the window's information line.
    if (!held.isEmpty())
        qCDebug(lcHub).noquote() << "CMsgHandle:" << portText(peer) << "registered; applying the" << held.size()
                                 << "requests it sent before";
    // Each was answered when it came; none of them has an answer of its own
    // (the identity query is never held), so the results go nowhere. A
    // connect among them opens a new hold, which the rest meet as any later
    // request would.
    for (const QByteArray& payload : held)
        PCDataHandle(peer, payload);
}

void CMsgHandle::dropHeldRequests(const SendType& peer)
{
    QList<QByteArray> held;
    int dropped = 0;
    if (!endHold(peer, held, dropped))
        return;
    const int count = held.size() + dropped;
    if (count > 0)
        qCWarning(lcHub).noquote() << "CMsgHandle:" << portText(peer) << "was not registered; the" << count
                                   << "requests it sent after its connect are dropped";
}
