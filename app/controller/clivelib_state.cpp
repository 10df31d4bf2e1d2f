// The connection state machine: the status poll, the UDP input watch, the SIP event dispatch,
// placing, taking and dismissing calls, the error and status texts.
#include <QCoreApplication>
#include <QDateTime>
#include <QMutexLocker>
#include <QSettings>
#include <cstring>

#include "app/controller/clivelib.h"
#include "app/controller/controllertext.h"
#include "app/controller/redial.h"
#include "engine/core/shoutlib.h"
#include "foundation/log/tracelog.h"

namespace {

// The low 16 bits of a getStatus result when there is no event; NACIPTimer masks the status and
// compares it with this before it reads a SIP code.
constexpr int kNoEvent = 0xFFFF;
// The size of each buffer given to getStatus and also the bound of bufferText. The two must stay
// equal, or bufferText would read past a smaller buffer.
constexpr int kBufferBytes = 256;

using controllertext::fixedText;
using controllertext::trq;

// A text the engine filled; empty when it has no end within the buffer.
QString bufferText(const char *b)
{
    // strnlen stops at the bound, so a result of kBufferBytes means that no terminator was found.
    // The longest text that gets through is therefore 255 bytes.
    const size_t n = strnlen(b, kBufferBytes);
    if (n >= static_cast<size_t>(kBufferBytes))
        return QString();
    return QString::fromUtf8(b, static_cast<qsizetype>(n));
}

// ConnectionTimer asks this before it copies the incoming format into the sending side. It is only
// half of the condition: the station's encoder must also be 32.
bool isFollowCallerProtocol(int p)
{
    switch (p) {
    case 32:
    case 35:
    case 36:
    case 38:
    case 40:
    case 41:
    case 42:
    case 43:
    case 45:
    case 46:
    case 47:
        return true;
    default:
        return false;
    }
}

// Makes the short channel label for GetConnectionStatus. Codecs 24, 27 and 29 get a label for 6 or
// 8 channels only and an empty one otherwise. The other codecs give "M", "S" or a count, so 6
// channels read "6C". An incoming count of 0 gives a blank, while an outgoing 0 gives "0C".
QString channelMark(int codec, int channels, bool incoming)
{
    if (codec == 24 || codec == 27 || codec == 29) {
        if (channels == 6)
            return QStringLiteral("5.1");
        if (channels == 8)
            return QStringLiteral("7.1");
        return QString();
    }
    if (channels == 1)
        return QStringLiteral("M");
    if (channels == 2)
        return QStringLiteral("S");
    if (incoming && channels == 0)
        return QStringLiteral(" ");
    return QStringLiteral("%1C").arg(channels);
}

} // namespace

// --- poll ----------------------------------------------------------------------------------------

int CLiveLib::ConnectionTimer()
{
    // One pass of the poll: input checks first, then the format change, the connection time, and
    // last the timer of the protocol in use. The state change made by that last timer is therefore
    // counted in connectedTimeMs from the next pass on.
    CheckRecievedRemoteRTPFlags();
    TestUDPError(false);
    const bool formatKnown = (engineRecord.receiveFlags & 1u) != 0;
    // Runs on the pass where the flag goes from clear to set. The flag is stored below in each
    // pass, so a format that stays known is not announced again, but one that was lost and came
    // back is.
    if (formatKnown && !incomingFormatSeen && engine.load()) {
        emit UpdateCall(QString(), 202);
        if (isFollowCallerProtocol(stationProfile.protocol) && stationProfile.encoder == 32) {
            engineRecord.sampleRate = engineRecord.incomingSampleRate;
            engineRecord.codec = engineRecord.incomingCodec;
            engineRecord.bitRate = engineRecord.incomingBitRate;
            engineRecord.channels = engineRecord.incomingChannels;
            // These three codecs are sent at 48000 whatever rate came in, so this must follow the
            // copy of incomingSampleRate and precede the restart.
            if (engineRecord.incomingCodec == 7 || engineRecord.incomingCodec == 8
                || engineRecord.incomingCodec == 9)
                engineRecord.sampleRate = 48000;
            Startlivelib(2);
        }
        emit UpdateCall(QString(), 52);
        emit SetCallHistory(&engineRecord);
    }
    incomingFormatSeen = formatKnown;

    // The time grows by one poll interval per pass, so it counts polls and not clock time. A
    // server or receive-only connection counts whenever the state is 10 and keeps its total
    // afterwards. Otherwise the count stands still while microphone and playback are both off, and
    // is cleared together with longDropCount as soon as the state leaves 10.
    if (serverMode || receiveOnly) {
        if (connectState == 10)
            connectedTimeMs += static_cast<quint64>(pollIntervalMs);
    } else if (connectState == 10) {
        if (micOn || playOn)
            connectedTimeMs += static_cast<quint64>(pollIntervalMs);
    } else {
        connectedTimeMs = 0;
        longDropCount = 0;
    }

    const int p = engineRecord.protocol;
    if (isSipProtocol(p))
        NACIPTimer();
    else if (p == 42 || p == 43)
        SRTTimer();
    return 0;
}

void CLiveLib::TestUDPError(bool reset)
{
    // Puts the display back to grey without reading the engine. Storing 1 as the last status means
    // that the next pass reports any status other than 1 as a change.
    if (reset) {
        m_lastUdpStatus = 1;
        emit DrawLED(1);
        emit SendToRemote(-3);
        return;
    }
    // The status is the low three bits of receiveState. Without audio or engine it is forced to 1,
    // so a stale engine value does not show up as an error.
    const int status = (audioIsOn && engine.load()) ? (engineRecord.receiveState & 7) : 1;
    // Must stay above the early return below, because it has to run in each pass and not only when
    // the status changes.
    TestAutoRecord();
    if (status == m_lastUdpStatus)
        return;
    switch (status) {
    case 0:
        qInfo() << "UDP input ok";
        break;
    case 1:
        qWarning() << "UDP ERROR grey: no input stream";
        break;
    case 2:
        qWarning() << "UDP ERROR: input drop";
        break;
    case 3:
        qWarning() << "UDP ERROR red: input drop > 1 sec";
        // Counts the times the status changes to 3, not the polls spent there: a drop lasting
        // twenty polls adds one.
        ++longDropCount;
        break;
    case 4:
        if (serverMode)
            qWarning() << "UDP Time-out, Connection with peer stopped; hanging up";
        else
            qWarning() << "UDP ERROR red: input stream timed out";
        break;
    case 5:
        qWarning() << "UDP ERROR: Wrong Source IP";
        break;
    case 6:
        qWarning() << "UDP ERROR orange: input drop > 0.5sec";
        break;
    default:
        break;
    }
    // The status is stored as it is, also outside streaming, so one change is reported once.
    m_lastUdpStatus = status;
    emit SendToRemote(-3);
    if (connectState == 10) {
        emit DrawLED(status);
        // Input is back on a running connection, so the redial dialog gets its delay and number of
        // tries afresh.
        if (status == 0 && redialDialog)
            redialDialog->Init(redialDelay, redialTries);
    } else {
        // Outside state 10 the LED stays at 1, even though the real status has been logged and
        // stored.
        emit DrawLED(1);
    }
    if (status == 4) {
        if (serverMode) {
            StopServerReturnStream();
        } else if (stationRedialOn || rtpTimeout != 0) {
            // Overwriting the engine's state and the stored status together ends this time-out. If
            // m_lastUdpStatus stayed 4, a second time-out straight after a new attempt would look
            // unchanged and would not be reported.
            engineRecord.receiveState = kReceiveNoInput;
            m_lastUdpStatus = 1;
            emit UpdateCall(QString(), 20);
        }
    }
}

void CLiveLib::SRTTimer()
{
    // Any status other than 0 moves the connection to state 10. State 0 is left alone, so that a
    // late status does not revive a stopped connection. Nothing here leads back out of 10.
    EngineApi *e = engine.load();
    if (!e || connectState == 0)
        return;
    char name[kBufferBytes] = {};
    char text[kBufferBytes] = {};
    if (e->getStatus(name, text, nullptr) != 0)
        connectState = 10;
}

void CLiveLib::NACIPTimer()
{
    // The state is logged only when it differs from the last one logged, which keeps the frequent
    // poll from filling the log.
    if (connectState != loggedConnectState) {
        loggedConnectState = connectState;
        qInfo() << "connectstate:" << loggedConnectState;
    }
    EngineApi *e = engine.load();
    if (connectState < 2 || !e)
        return;
    char nameBuf[kBufferBytes] = {};
    char textBuf[kBufferBytes] = {};
    char userBuf[kBufferBytes] = {};
    // Each pass takes one event. The low 16 bits hold the event and the upper bits the SIP code:
    // 0x01E60009 is event 9 with code 486, which ends below as UpdateCall 11.
    const int status = e->getStatus(nameBuf, textBuf, userBuf);
    const int event = status & 0xFFFF;
    bool newCode = false;
    // The unsigned compare also lets negative codes through: 0xFFFF0001 is event 1 with code -1, a
    // value registrationFailure handles. An event with no code leaves lastSipCode as it was, so
    // the cases below then work with the code of an earlier event.
    if (static_cast<unsigned>(status) >= 0x10000u && event != kNoEvent) {
        const int code = status >> 16;
        newCode = code != lastSipCode;
        lastSipCode = code;
    }
    if (event != kNoEvent)
        qInfo() << "sip event" << event << "code" << (status >> 16);
    QString name = bufferText(nameBuf);
    const QString user = bufferText(userBuf);
    if (useSipUserName && userBuf[0] != 0)
        name = user;

    // An incoming call that ended before it was taken: wait for the next caller.
    const auto backToWaiting = [&] {
        connectState = 3;
        remoteCallerName.clear();
        emit SendToRemote(-1);
        emit UpdateCall(name, 0);
        callNotice(0, name);
        engineRecord.incomingCodec = -1;
    };

    if (connectState == 4 || connectState == 5) {
        // Repeats the ringing report on every fifth pass: starting from 0, four passes raise the
        // counter to 4 and the fifth finds it there and resets it. Event 2 and SendInvite set it
        // to 0, so each new call starts a full interval.
        if (m_ringRepeatCounter++ >= 4) {
            m_ringRepeatCounter = 0;
            if (connectState == 4) {
                emit UpdateCall(name, 1);
                callNotice(2, name);
            } else {
                emit UpdateCall(name, 7);
            }
        }
    }

    bool registrationTimedOut = false;
    // One countdown serves both registering (state 2) and an unanswered outgoing call (state 5).
    // Because of this guard the expiry below is handled once, on the pass that brings the value to
    // 0 or less.
    if (callCountdownMs > 0) {
        callCountdownMs -= pollIntervalMs;
        if (connectState == 2 && registerAttemptLimit > 0) {
            // The remaining time is shown only for the last five seconds; 4300 ms gives "00:04".
            // Before that, two blanks keep the field empty.
            if (callCountdownMs > 5000)
                emit UpdateCall(QStringLiteral("  "), 110);
            else
                emit UpdateCall(QStringLiteral("00:%1").arg(
                                    qMax(0, callCountdownMs) / 1000, 2, 10, QLatin1Char('0')),
                    110);
        }
        if (callCountdownMs <= 0) {
            if (connectState == 2 && registerAttemptLimit > 0) {
                // -2 marks our own time-out as opposed to an answer from the server;
                // registrationFailure turns it into 504. With an attempt limit of 0 or less the
                // registration countdown ends without a report.
                lastSipCode = -2;
                registrationTimedOut = true;
            } else if (connectState == 5) {
                emit UpdateCall(name, 6);
            }
        }
    }

    // An expired registration takes the place of this pass's event, so one pass does not report
    // both a failure and another outcome.
    if (registrationTimedOut) {
        registrationFailure(name);
    } else {
        switch (event) {
        case 0:
            registerFailures = 0;
            FillSourceIPs(false);
            // Only the first success moves the state from 2 to 3. A success in any other state is
            // just a renewal, and must not disturb a call that is ringing or running.
            if (connectState == 2) {
                callCountdownMs = 0;
                emit UpdateCall(QString(), 110);
                connectState = 3;
                emit SendToRemote(-1);
                emit UpdateCall(name, 2);
                // The microphone was already on while registering, so the call is placed now. The
                // state has to be 3 by this point, because SendInvite tests it.
                if (micOn) {
                    const int r = SendInvite();
                    if (r != 0) {
                        emit UpdateCall(QString(), 23);
                        const QString text = GetLibConnectError(r, QString());
                        // This literal is the marker GetLibConnectError returns for -22, a station
                        // that only waits for calls. That is no error to the user, so no notice
                        // appears.
                        if (text != QLatin1String("SilentOff")) {
                            NetworkNotice n;
                            n.kind = NetworkNotice::Kind::Warning;
                            n.title = trq("Mic error");
                            n.text = text.toHtmlEscaped();
                            showNotice(n);
                        }
                    }
                }
            }
            break;
        case 1:
            // A negative attempt limit switches off the reporting of failed registrations
            // altogether.
            if (registerAttemptLimit >= 0)
                registrationFailure(name);
            break;
        case 2:
            // A new caller is accepted only while waiting. In the ringing, calling and connected
            // states the event has no effect here.
            if (connectState == 3) {
                remoteCallerName = name;
                m_ringRepeatCounter = 0;
                connectState = 4;
                emit SendToRemote(3);
                // Auto-answer needs the local switch, whatever the station's destination says
                // (a station can come from a downloaded phonebook or a remote request), and a
                // caller on the allow-list or the peer the station dials itself. Anyone else
                // rings as for a manual answer.
                struct SipAddress
                {
                    QString user;
                    QString host; // empty: not known
                };
                // Splits an address into user and host and drops the scheme, parameters and port:
                // "sip:bob@host:5060;x=1" gives user "bob" and host "host". Text without an "@" is
                // taken as a user with unknown host.
                const auto parseAddress = [](QString text) {
                    text = text.trimmed();
                    if (text.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive))
                        text.remove(0, 4);
                    else if (text.startsWith(QLatin1String("sips:"), Qt::CaseInsensitive))
                        text.remove(0, 5);
                    text = text.section(QLatin1Char(';'), 0, 0);
                    SipAddress a;
                    const int at = text.indexOf(QLatin1Char('@'));
                    if (at < 0) {
                        a.user = text;
                        return a;
                    }
                    a.user = text.left(at);
                    QString host = text.mid(at + 1);
                    // An IPv6 host contains colons itself, so it is cut at the closing bracket;
                    // cutting at the first colon would destroy it. A missing bracket leaves the
                    // host unknown.
                    if (host.startsWith(QLatin1Char('['))) {
                        const int close = host.indexOf(QLatin1Char(']'));
                        host = close > 0 ? host.mid(1, close - 1) : QString();
                    } else {
                        host = host.section(QLatin1Char(':'), 0, 0);
                    }
                    a.host = host;
                    return a;
                };
                // Taken from the user text of the event, not from name, which may hold the text
                // meant for display.
                const SipAddress caller = parseAddress(user);
                // An entry naming a host takes only a caller whose host is known and the same.
                const auto matches = [&caller](const SipAddress &entry) {
                    // The user part is compared with case, the host without. An empty user does
                    // not match, so an entry such as "@host" does not let in everyone from that
                    // host. The entry "bob" takes bob from any host, while "bob@a" refuses a bob
                    // whose host is not known.
                    if (entry.user.isEmpty() || entry.user != caller.user)
                        return false;
                    return entry.host.isEmpty()
                        || (!caller.host.isEmpty()
                            && entry.host.compare(caller.host, Qt::CaseInsensitive) == 0);
                };
                bool allowed = false;
                for (const QString &entry : std::as_const(autoAnswerFrom)) {
                    if (entry.trimmed() == QLatin1String("*") || matches(parseAddress(entry))) {
                        allowed = true;
                        break;
                    }
                }
                const QString dest = engineRecord.destination
                    ? QString::fromUtf8(engineRecord.destination).trimmed()
                    : QString();
                // These destinations name no peer, so they must not be matched against the caller.
                // They also grant nothing: with such a station only autoAnswerFrom can allow a
                // caller.
                const bool waitingDest = dest.isEmpty() || dest.startsWith(QLatin1Char(':'))
                    || dest.startsWith(QLatin1String("0.0.0.0:"))
                    || dest.compare(QLatin1String("autoanswer"), Qt::CaseInsensitive) == 0
                    || dest.compare(QLatin1String("waitforcall"), Qt::CaseInsensitive) == 0;
                if (!allowed && !waitingDest)
                    allowed = matches(parseAddress(dest));
                if (autoAnswer && !allowed)
                    qInfo() << "auto-answer: caller" << user << "is not allowed, ringing";
                // Both conditions are required. A refused caller is not rejected but rings, with
                // the same UpdateCall 1 that the ring repeat above sends again.
                if (autoAnswer && allowed) {
                    emit UpdateCall(name, 19);
                } else {
                    callNotice(1, name);
                    emit UpdateCall(name, 1);
                    emit UpdateCall(name, 53);
                }
            }
            break;
        case 3: {
            // Every path of the new answer is compared, not only the first.
            const QList<UdpDestination> old = rtpDestinations;
            fillRtpDestinations();
            // An empty old list always counts as a change, since there was no path to keep. A
            // different number of paths does too, and it is tested first so that the loop below
            // does not index past the shorter list.
            bool changed = old.size() != rtpDestinations.size() || old.isEmpty();
            // The tolerant compare treats an IPv4 address and its IPv6-mapped form as equal, so a
            // mere change of notation does not restart the stream.
            for (int i = 0; !changed && i < old.size(); ++i)
                changed = old.at(i).port != rtpDestinations.at(i).port
                    || !old.at(i).address.isEqual(
                        rtpDestinations.at(i).address, QHostAddress::TolerantConversion);
            if (changed) {
                // The sockets get their new targets before the restart.
                ChangeSIPDestination();
                Startlivelib(1);
            } else {
                rtpDestinations = old;
            }
            break;
        }
        case 7:
            if (connectState == 5) {
                remotePartyText = user;
                // Stops the countdown, which would otherwise still report an unanswered call
                // through UpdateCall 6.
                callCountdownMs = 0;
                emit UpdateCall(name, 5);
                // An answer in another format of our offer: we send in the answered one.
                if (encoderFormat() != encoderStartedWith)
                    Startlivelib(2);
                StartSendingUDP();
            }
            break;
        case 9:
            // Picks the message for a refused call. Codes not listed give no message here, though
            // a new one still reaches the log at the end of the pass. The state is not changed by
            // this event.
            switch (lastSipCode) {
            case 400:
                emit UpdateCall(name, 17);
                break;
            case 403:
                emit UpdateCall(name, 16);
                break;
            case 404:
                emit UpdateCall(name, 14);
                break;
            case 406:
                emit UpdateCall(name, 12);
                break;
            case 480:
                emit UpdateCall(name, 9);
                break;
            case 486:
                emit UpdateCall(name, 11);
                break;
            case 488:
                emit UpdateCall(name, 12);
                break;
            case 603:
                emit UpdateCall(name, 10);
                break;
            case 606:
                emit UpdateCall(name, 12);
                break;
            default:
                break;
            }
            break;
        case 11:
            // This code and 603 leave before the fall-through, so they do not run backToWaiting.
            // All other codes are handled like event 13.
            if (lastSipCode == 606) {
                emit UpdateCall(callUserParts.isEmpty() ? QString() : callUserParts.first(), 12);
                break;
            }
            // A decline is a 6xx answer: it is reported as declined, not as a cancelled call.
            if (lastSipCode == 603) {
                emit UpdateCall(name, 10);
                break;
            }
            [[fallthrough]];
        case 13:
            backToWaiting();
            break;
        case 12:
            // The answer to an incoming call is confirmed. Sending starts here and not in
            // TakeCall, and the state check ignores a confirmation for a call already dismissed.
            if (connectState == 4) {
                remotePartyText = user;
                emit UpdateCall(name, 4);
                StartSendingUDP();
            }
            break;
        case 22:
            // The SIP stack ended the call by itself. While an incoming call waits for its ACK
            // this is most often a caller that never confirmed our answer and was sent a BYE:
            // back to waiting as after a cancel, so that the next caller rings or is answered.
            if (connectState == 4) {
                qInfo().noquote() << "incoming call released:" << bufferText(textBuf);
                backToWaiting();
                break;
            }
            // A running call whose dialog the stack gave up (a session refresh refused or
            // unanswered, the BYE it then sent): the call is over, as when the peer hangs up.
            if (connectState != 10)
                break;
            qInfo().noquote() << "call released:" << bufferText(textBuf);
            [[fallthrough]];
        case 21:
            // The common end of a running call, reached by event 21 in any polled state and by
            // event 22 in state 10 only. The registration stays, so the state returns to 3 and the
            // next caller can ring.
            connectState = 3;
            emit SendToRemote(-1);
            emit UpdateCall(name, 101);
            callNotice(0, name);
            engineRecord.incomingCodec = -1;
            break;
        case 23:
            emit sipMessageRecieved(e->getSipMessage());
            break;
        case 25:
            emit sipMessageAnswered();
            break;
        default:
            break;
        }
    }
    // Every new SIP code reaches the connection log.
    if (newCode)
        jLogConnectionSIP(getLastSIPresponce());
}

void CLiveLib::registrationFailure(const QString &name)
{
    const QString server
        = engineRecord.sipIdentity ? QString::fromUtf8(engineRecord.sipIdentity) : QString();
    // Without a local address of either family the server was not reachable at all, so whatever
    // code is stored gives way to 500.
    if (ipv4SourceList.isEmpty() && ipv6SourceList.isEmpty()) {
        lastSipCode = 500;
        emit UpdateCall(server, 18);
        return;
    }
    // State 3 means that we were registered and a renewal failed. 401 and 407 only ask for
    // credentials and are passed over. For other codes lastSipCode is cleared, so the same code
    // counts as new when it comes again.
    if (connectState == 3) {
        if (lastSipCode != 401 && lastSipCode != 407) {
            emit UpdateCall(server, 180);
            lastSipCode = 0;
        }
        return;
    }
    if (lastSipCode >= 0) {
        switch (lastSipCode) {
        case 401:
            break;
        case 403:
        case 404:
            emit UpdateCall(name, 3);
            break;
        case 500:
            emit UpdateCall(server, 18);
            break;
        default:
            if (connectState == 2) {
                ++registerFailures;
                // An exact compare, so the message appears once: with a limit of 3 it comes on the
                // third failure and not on the fourth. A limit of 0 is not met, as the count is at
                // least 1 here. Event 0 resets the count.
                if (registerFailures == registerAttemptLimit)
                    emit UpdateCall(name, 182);
            }
            break;
        }
        return;
    }
    // Negative values are no SIP answers: -1 comes from the engine, -2 from the countdown in
    // NACIPTimer. Both are replaced by a real code, so that getLastSIPresponce has a text to show.
    if (lastSipCode == -1) {
        lastSipCode = 503;
        emit UpdateCall(server, 181);
    } else {
        lastSipCode = 504;
        emit UpdateCall(server, 182);
    }
    enableIPv6 = settingInt("Options/EnableIPV6", enableIPv6);
    // Clears the remaining seconds that NACIPTimer shows under the same number.
    emit UpdateCall(QString(), 110);
}

// --- call operations
// -------------------------------------------------------------------------------

int CLiveLib::SendInvite()
{
    const QString dest
        = engineRecord.destination ? QString::fromUtf8(engineRecord.destination) : QString();
    const QString userName
        = engineRecord.userName ? QString::fromUtf8(engineRecord.userName) : QString();
    // The refusals from here to -21 all come before any state change, so a refused call leaves the
    // registration and the waiting state untouched. GetLibConnectError has a text for each.
    if (isSipProtocol(engineRecord.protocol) && connectState == 3 && engineRecord.sipIdentity
        && engineRecord.sipIdentity[0] != 0 && userName.isEmpty())
        return -23;
    // While a redial runs, a waiting destination does not stop the call.
    const bool redialRunning = stationRedialOn && redialDialog && redialDialog->running();
    if (!redialRunning
        && (dest.compare(QLatin1String("autoanswer"), Qt::CaseInsensitive) == 0
            || dest.compare(QLatin1String("waitforcall"), Qt::CaseInsensitive) == 0))
        return -22;
    // Compares only the part before the "@": with user name "bob", the destination "bob@host" is
    // refused for any host.
    if (dest.split(QLatin1Char('@')).first() == userName && !userName.isEmpty())
        return -20;
    if (engineRecord.codec == 32)
        return -21;
    emit UpdateCall(QString(), 25);
    connectState = 5;
    m_ringRepeatCounter = 0;
    remoteCallerName = callUserParts.isEmpty() ? QString() : callUserParts.first();
    emit SendToRemote(3);
    // NACIPTimer counts this down in state 5. With 30000 ms and a poll every 100 ms, for example,
    // the unanswered call is reported on the 300th pass.
    callCountdownMs = sipAnswerTimeoutMs;
    FillSourceIPs(false);
    EngineApi *e = engine.load();
    // Without an engine the result is -1, which takes the same way back as a failed connect and
    // gives the general error text.
    const int r = e ? e->connectOn() : -1;
    if (r != 0) {
        // Only the call is withdrawn: the registration stays, so "registered" is true.
        if (e)
            e->callOff();
        createRtpSockets(false);
        connectState = 3;
        // Leaves no countdown running for a call that was not placed.
        callCountdownMs = 0;
        qWarning() << "livelib Connecting,err=" << r;
    }
    return r;
}

int CLiveLib::TakeCall()
{
    // Only passes the answer to the engine. The state stays 4 until the poll sees event 12, which
    // then starts the sending.
    EngineApi *e = engine.load();
    if (!e)
        return 0;
    // The status is read without taking an event: a CANCEL queued behind the INVITE stays for
    // the poll, which then ends the call properly.
    char user[kBufferBytes] = {};
    e->getStatus(nullptr, nullptr, user);
    FillSourceIPs(true);
    return e->takeCall();
}

void CLiveLib::CallDismiss()
{
    // Only a ringing call is declined; a running call is not torn down from here.
    if (connectState != 4)
        return;
    if (EngineApi *e = engine.load())
        e->callDecline();
    // Set even when there is no engine: if the state stayed 4, the poll would keep repeating the
    // ring and a next caller would be ignored.
    connectState = 3;
    remoteCallerName.clear();
    emit UpdateCall(QString(), 0);
    callNotice(0, QString());
}

void CLiveLib::ChangeSIPDestination()
{
    // Held for the whole loop, so that no other holder of this lock sees some paths with the new
    // target and others with the old one.
    QMutexLocker lock(&socketLock());
    for (size_t i = 0; i < udpSocketList.size(); ++i) {
        // The path a socket was made for: a path whose socket could not bind has no entry, so
        // the list position is not the path.
        const int path
            = udpSocketList[i].pathIndex >= 0 ? udpSocketList[i].pathIndex : static_cast<int>(i);
        // If path 0 could not bind, the first socket in the list has pathIndex 1 and takes entry
        // 1. A path the new answer does not contain, or gives with port 0, keeps its old target.
        if (path >= rtpDestinations.size() || rtpDestinations.at(path).port == 0)
            continue;
        for (UdpDestination &d : udpSocketList[i].destinations)
            d = rtpDestinations.at(path);
    }
}

// --- texts
// -----------------------------------------------------------------------------------------

QString CLiveLib::GetLibConnectError(int code, const QString &place) const
{
    const QString generic = trq("Connect error: ") + QString::number(code);
    const int p = engineRecord.protocol;
    // The same code can mean different things: protocols 0 and 2 have their own table and do not
    // reach the SIP texts below. A code without an entry gives the general text with its number.
    if (p == 0 || p == 2) {
        switch (code) {
        case -19:
            // The streaming source refuses the low-delay AAC rows: say which codecs it takes.
            if (shoutlib::FormatForCodec(engineRecord.codec) == shoutlib::kFormatNone)
                return trq("AAC-LD and AAC-ELD cannot be streamed to Icecast or SHOUTcast "
                           "servers.\nChoose AAC-LC, AAC-HE, AAC-HEv2 or MP2.");
            return trq("Unsupported settings.");
        case -16:
            return trq("Error in metadata.");
        case -15:
            return trq("Not enough memory.");
        case -14:
        case -13:
            return trq("Can not logon to: ") + place + trq("\nError nr:") + QString::number(code);
        case -11:
            return trq("Wrong parameter in server settings.");
        default:
            return generic;
        }
    }
    switch (code) {
    case -23:
        return trq("Anonymous user not supported");
    case -22:
        // Not a text for the user but a marker that NACIPTimer compares literally, so it is not
        // translated. A change here has to be made there as well.
        return QStringLiteral("SilentOff");
    case -21:
        return trq("No Codec format set.\nIt's set at \"Follow Caller\"");
    case -20:
        return trq("You can not call yourself");
    case -11:
        return trq("Wrong parameter in server settings.");
    case -8:
        return trq("Codec busy.");
    case -7:
        return trq("Codec refused.");
    case -6:
        return trq("No response from server: ") + place;
    case -5:
        return trq("Can not Register to SIP server.\nUsername or password wrong ?");
    case -4:
        return trq("No answer.");
    default:
        return generic;
    }
}

QString CLiveLib::sipResponseText(int code)
{
    // 0 and the internal values -1 and -2 are no SIP answers and give an empty text.
    if (code <= 0)
        return QString();
    static const struct
    {
        int code;
        const char *text;
    } table[] = { { 100, "Trying" }, { 180, "Ringing" }, { 181, "Call Is Being Forwarded" },
        { 182, "Queued" }, { 183, "Session Progress" }, { 200, "OK" }, { 202, "Accepted" },
        { 204, "No Notification" }, { 300, "Multiple Choices" }, { 301, "Moved Permanently" },
        { 302, "Moved Temporarily" }, { 305, "Use Proxy" }, { 380, "Alternative Service" },
        { 400, "Bad Request" }, { 401, "Unauthorized" }, { 402, "Payment Required" },
        { 403, "Forbidden" }, { 404, "Not Found" }, { 405, "Method Not Allowed" },
        { 406, "Not Acceptable" }, { 407, "Proxy Authentication Required" },
        { 408, "Request Timeout" }, { 410, "Gone" }, { 412, "Conditional Request Failed" },
        { 413, "Request Entity Too Large" }, { 414, "Request URI Too Long" },
        { 415, "Unsupported Media Type" }, { 416, "Unsupported URI Scheme" },
        { 417, "Unknown Resource-Priority" }, { 420, "Bad Extension" },
        { 421, "Extension Required" }, { 422, "Session Interval Too Small" },
        { 423, "Interval Too Brief" }, { 428, "Use Identity Header" },
        { 429, "Provide Referrer Identity" }, { 430, "Flow Failed" },
        { 433, "Anonymity Disallowed" }, { 436, "Bad Identity-Info" },
        { 437, "Unsupported Certificate" }, { 438, "Invalid Identity Header" },
        { 439, "First Hop Lacks Outbound Support" }, { 440, "Max-Breadth Exceeded" },
        { 469, "Bad Info Package" }, { 470, "Consent Needed" }, { 480, "Temporarily Unavailable" },
        { 481, "Call/Transaction Does Not Exist" }, { 482, "Loop Detected" },
        { 483, "Too Many Hops" }, { 484, "Address Incomplete" }, { 485, "Ambiguous" },
        { 486, "Busy Here" }, { 487, "Request Terminated" }, { 488, "Not Acceptable Here" },
        { 489, "Bad Event" }, { 491, "Request Pending" }, { 493, "Undecipherable" },
        { 494, "Security Agreement Required" }, { 500, "Server Internal Error" },
        { 501, "Not Implemented" }, { 502, "Bad Gateway" }, { 503, "Service Unavailable" },
        { 504, "Server Time-out" }, { 505, "Version Not Supported" }, { 513, "Message Too Large" },
        { 580, "Precondition Failure" }, { 600, "Busy Everywhere" }, { 603, "Declined" },
        { 604, "Does Not Exist Anywhere" }, { 606, "Not Acceptable" }, { 607, "Unwanted" },
        { 608, "Rejected" }, { 701, "Party Hangs Up" } };
    // 486 becomes "486 Busy Here"; a code missing from the table is returned as the bare number.
    for (const auto &row : table)
        if (row.code == code)
            return QStringLiteral("%1 %2").arg(code).arg(QLatin1String(row.text));
    return QString::number(code);
}

QString CLiveLib::getLastSIPresponce() const
{
    return sipResponseText(lastSipCode);
}

bool CLiveLib::GetConnectionStatus(bool duplicate)
{
    QStringList list;
    const bool sip = isSipProtocol(engineRecord.protocol);
    // The format marks need a running engine and an input status other than 1, and for SIP also an
    // established call. Stereo out and mono in give "S", the middle mark and "M", separated by
    // line breaks.
    if (engine.load() && (engineRecord.receiveState & 7) != 1 && showConnectionQuality
        && (!sip || connectState > 9)) {
        list << channelMark(engineRecord.codec, engineRecord.channels, false)
             << QStringLiteral("\n") << (duplicate ? QStringLiteral("SC") : QStringLiteral("  "))
             << QStringLiteral("\n")
             << channelMark(engineRecord.incomingCodec, engineRecord.incomingChannels, true);
    }
    // Independent of the marks above, so it can be the only entry in the list. It also warns
    // before a call, once the microphone is on.
    if ((micOn || connectState == 10) && (audioInputMissing() || m_levels.silenceCount() >= 34))
        list << QStringLiteral("MA");
    // Compared with the list of the previous call, so the result tells whether the label has to be
    // redrawn. A second call straight after a change returns false.
    const bool changed = list != statusLabelList;
    statusLabelList = list;
    return changed;
}

QString CLiveLib::getConnectionInfo() const
{
    const int p = stationProfile.protocol;
    const QString dest = fixedText(stationProfile.server, sizeof(stationProfile.server));
    if (isSipProtocol(p)) {
        // Every state above 2 is covered by the last of the three texts, so a ringing or running
        // call still reads as registered or direct.
        if (connectState == 2)
            return trq("SIP: registering...");
        if (connectState < 2)
            return trq("SIP: offline");
        return directSipCall ? trq("SIP: direct SIP call") : trq("SIP: registered Ok");
    }
    switch (p) {
    case 0:
        return QStringLiteral("icecast %1").arg(dest);
    case 2:
        return QStringLiteral("shoutcast %1").arg(dest);
    case 32:
        return QStringLiteral("rtp %1").arg(dest);
    case 38:
        return QStringLiteral("sc-rtp %1").arg(dest);
    case 40:
        return QStringLiteral("avrtp %1").arg(dest);
    case 41:
        return QStringLiteral("sc-avrtp %1").arg(dest);
    case 45:
        return QStringLiteral("webtcp %1").arg(dest);
    case 46:
        return QStringLiteral("web %1").arg(dest);
    case 47:
        return QStringLiteral("room %1").arg(RoomState());
    default:
        // Protocols without a prefix of their own, such as 42 and 43, show the station name.
        return getConnectionName();
    }
}

QString CLiveLib::RoomState() const
{
    const QString start = fixedText(stationProfile.startTime, sizeof(stationProfile.startTime));
    const QString duration = fixedText(stationProfile.duration, sizeof(stationProfile.duration));
    // With "sub" there is no end to work out: a start text means open, none means closed, and the
    // start is not parsed as a time.
    if (duration == QLatin1String("sub"))
        return start.isEmpty() ? trq("closed") : trq("open");
    if (start.isEmpty())
        return trq("not yet available");
    const QDateTime from = QDateTime::fromString(start, Qt::ISODate);
    bool ok = false;
    const int days = duration.toInt(&ok);
    // The room ends a whole number of days after its start: from Monday noon with "2" it expires
    // on Wednesday noon. A duration that is no number counts as 0 days, so the room expires right
    // after its start.
    const QDateTime to = from.addDays(ok ? days : 0);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!from.isValid() || !to.isValid())
        return QString();
    if (from > now)
        return trq("closed");
    if (to < now)
        return trq("expired");
    // Inside the period the text is empty, the same as for a start that cannot be parsed.
    return QString();
}

QString CLiveLib::getConnectionName() const
{
    return fixedText(stationProfile.stationName, sizeof(stationProfile.stationName));
}

QString CLiveLib::getCurrentRegSipServer() const
{
    if (!isSipProtocol(stationProfile.protocol))
        return QString();
    const QString user = fixedText(stationProfile.user, sizeof(stationProfile.user));
    // The built-in user has no server of its own in the profile, so the default one is used,
    // without its port.
    if (user.compare(QLatin1String("Default user"), Qt::CaseInsensitive) == 0) {
        const QString server = QString::fromLatin1(defaultSipServer);
        return server.section(QLatin1Char(':'), 0, 0);
    }
    // "bob@host:5060" gives "host". Text without an "@" gives an empty result, which makes the
    // code below go on from the user field to the server field.
    auto hostOf = [](const QString &text) {
        const QString head = text.section(QLatin1Char(':'), 0, 0);
        const int at = head.indexOf(QLatin1Char('@'));
        return at < 0 ? QString() : head.mid(at + 1);
    };
    QString h = hostOf(user);
    if (h.isEmpty())
        h = hostOf(fixedText(stationProfile.server, sizeof(stationProfile.server)));
    return h;
}

QString CLiveLib::getRTPdestination() const
{
    // Here the peer came to us, so the station's own server would be the wrong one to show. The
    // peer's text is cut at its first colon, which removes a port.
    if (connectState == 10 && (serverMode || receiveOnly))
        return remotePartyText.section(QLatin1Char(':'), 0, 0);
    if (engineRecord.station)
        return fixedText(engineRecord.station->server, sizeof(engineRecord.station->server));
    return QString();
}
