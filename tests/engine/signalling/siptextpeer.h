// A SIP agent on loopback for the text-message and presence tests: its engine record, a poll
// loop over its status, and a look at its presence table.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/codecs/codectables.h"
#include "engine/codecs/initlive.h"
#include "engine/signalling/nacip.h"
#include "tests/engine/signalling/g711record.h"
#include "tests/engine/signalling/ua/sippeers.h"

namespace tk::test {

// Starts sipp; a start that fails for a busy port of sipp's own (its media ports are not
// checked by the fixture) is tried again.
inline bool startSipp(
    tk::test::SippPeer &peer, const QByteArray &xml, const QString &remote, QString *why)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (peer.start(xml, remote, {}, why)) {
            if (remote.isEmpty())
                return true;
            // A calling sipp is not waited for by the fixture: give it a moment to fail on
            // its media ports (it cannot end well before we answer).
            peer.waitSucceeded(300);
            if (!peer.diagnostics().contains("Unable to bind"))
                return true;
        }
        peer.stop();
        if (why && why->contains(QLatin1String("missing")))
            return false;
    }
    return false;
}

struct TextAgent
{
    // destination: the station's server field; user: the account (empty: direct calls only).
    explicit TextAgent(const QByteArray &destination, const QByteArray &user = QByteArray(),
        const QByteArray &station = QByteArrayLiteral("Desk"))
        : dest(destination)
        , userName(user)
        , stationName(station)
    {
        resetToG711SipRecord(rec);
        rec.destination = dest.constData();
        rec.userName = userName.isEmpty() ? nullptr : userName.constData();
        rec.localAddress = "127.0.0.1";
        rec.stationName = stationName.constData();
        rec.sourcePaths[0].port = 5004;
        n = std::make_unique<NACIP>(&rec);
    }

    // One status poll; the call event code, or -1 without an event.
    int pollOnce()
    {
        char name[256], text[256], user[256];
        const int word = n->GetStatus(name, text, user);
        if (word == -1)
            return -1;
        const int code = int16_t(word & 0xFFFF);
        seen.push_back(code);
        return code;
    }

    // Polls (as the controller does, with short pauses) until done() holds; false on time-out.
    bool pollUntil(const std::function<bool()> &done, int timeoutMs = 15000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            if (done())
                return true;
            if (pollOnce() == -1)
                QThread::msleep(5); // no event loop: sipp's end is seen by waitForFinished
        }
        return done();
    }

    // Polls until the call event code has been seen (also by an earlier poll).
    bool waitForEvent(int code, int timeoutMs = 15000)
    {
        return pollUntil(
            [&] { return std::find(seen.begin(), seen.end(), code) != seen.end(); }, timeoutMs);
    }

    // The watch list as the engine front hands it over.
    void watch(const QList<QByteArray> &names, int extra)
    {
        watched = names;
        std::vector<const char *> list;
        for (const QByteArray &b : watched)
            list.push_back(b.constData());
        list.push_back(nullptr);
        n->SetSubscriptionNames(list.data(), extra);
    }

    const presence &entry(int i) const
    {
        presence *table = nullptr;
        const int count = n->getPresence(&table);
        Q_ASSERT(table && i < count);
        return table[i];
    }

    QByteArray seenText() const
    {
        QStringList l;
        for (int c : seen)
            l << QString::number(c);
        return l.join(QLatin1Char(',')).toUtf8();
    }

    QByteArray dest, userName, stationName;
    QList<QByteArray> watched;
    initlive rec;
    std::unique_ptr<NACIP> n;
    std::vector<int> seen;
};

} // namespace tk::test
