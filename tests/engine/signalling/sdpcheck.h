// A strict reader of the SDP we write (RFC 4566 line grammar, RFC 3264 answer rules): the
// session lines in their order (v o s [i] [u] [e] [p] [c] [b] t [r] [z] [k] [a]), each media
// section in its order (m [i] [c] [b] [k] [a]), CR LF line ends, a non-empty session name, a
// connection address for every media line, at most one direction attribute per section, and
// rtpmap/fmtp lines only for formats their media line lists. An empty list means it is sound.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstring>

namespace tk::test {

// One m= line with the a= lines below it. A media line that lacks fields still gets an entry, with
// these defaults.
struct SdpMediaLine
{
    QByteArray media; // "audio"
    // Stays -1 when the m= line lacks fields; 0 is a legal port, with which an answer rejects a
    // stream.
    int port = -1;
    QByteArray proto;
    QList<QByteArray> formats;
    QByteArray direction; // "sendrecv", "sendonly", "recvonly", "inactive" or empty
    QList<QByteArray> attributes; // the a= values, in order
    // Returns what follows the first matching rtpmap: for format "0", "rtpmap:0 PCMU/8000" is cut
    // after 8 + 1 characters and gives "PCMU/8000". The space in the prefix keeps format "1" from
    // matching "rtpmap:101". Empty when there is no such line, which is legal for static payload
    // types.
    QByteArray encodingOf(const QByteArray &format) const
    {
        for (const QByteArray &a : attributes)
            if (a.startsWith("rtpmap:" + format + ' '))
                return a.mid(8 + format.size());
        return {};
    }
    // Works like encodingOf with a prefix two characters shorter: "fmtp:101 0-15" is cut after 6 +
    // 3 characters and gives "0-15".
    QByteArray fmtpOf(const QByteArray &format) const
    {
        for (const QByteArray &a : attributes)
            if (a.startsWith("fmtp:" + format + ' '))
                return a.mid(6 + format.size());
        return {};
    }
};

struct SdpParsed
{
    QStringList problems;
    QByteArray sessionName;
    // Kept apart from the media lines: a section without a direction of its own has an empty one,
    // and the caller must fall back to this value.
    QByteArray sessionDirection;
    QList<SdpMediaLine> media;
};

// Reads the text in one pass and carries on after a problem, so one run can report several. The
// fields are filled even when problems is not empty; look at problems before relying on them.
inline SdpParsed parseSdpStrictly(const QByteArray &text)
{
    SdpParsed r;
    const auto problem = [&r](const QString &what) { r.problems << what; };
    if (!text.endsWith("\r\n"))
        problem(QStringLiteral("the text does not end with CR LF"));
    // Splitting at LF leaves the CR on each line for the check in the loop, and a final LF leaves
    // one empty element, which is dropped. An empty text ends up with no lines and is reported for
    // its missing end and missing session lines.
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Each kind of line has its rank; a line of a lower rank after a higher one is out of order.
    const QByteArray sessionOrder = "vosiuepcbtrzka";
    const QByteArray mediaOrder = "micbka";
    // Starts below v, which has rank 0. In the session s has rank 2, i 3 and c 7, so an i= after
    // c= is out of order.
    int rank = -1;
    bool inMedia = false;
    bool sessionConnection = false;
    bool haveV = false, haveO = false, haveS = false, haveT = false;
    QList<bool> mediaConnection;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (!line.endsWith('\r')) {
            problem(QStringLiteral("line %1 does not end with CR LF").arg(i + 1));
        } else {
            line.chop(1);
        }
        // A two-character line such as "s=" passes here with an empty value and is judged by its
        // own case below. A malformed line is skipped and leaves the rank alone.
        if (line.size() < 2 || line.at(1) != '=' || line.at(0) < 'a' || line.at(0) > 'z') {
            problem(QStringLiteral("line %1 is not <type>=<value>: %2")
                        .arg(i + 1)
                        .arg(QString::fromLatin1(line)));
            continue;
        }
        const char type = line.at(0);
        const QByteArray value = line.mid(2);
        if (value.contains('\r') || value.contains('\0'))
            problem(QStringLiteral("line %1 holds a control character").arg(i + 1));
        if (i == 0 && line != "v=0")
            problem(QStringLiteral("the first line is not v=0"));
        if (type == 'm') {
            inMedia = true;
            // Each m= line restarts the order at the rank of m in mediaOrder, so every section is
            // checked from its beginning.
            rank = 0;
            SdpMediaLine m;
            const QList<QByteArray> f = value.split(' ');
            // Media, port, protocol and at least one format make four fields; an empty field means
            // a doubled, leading or trailing space.
            if (f.size() < 4 || f.contains(QByteArray())) {
                problem(QStringLiteral("media line %1 lacks fields: %2")
                            .arg(r.media.size() + 1)
                            .arg(QString::fromLatin1(value)));
            } else {
                bool ok = false;
                m.media = f.at(0);
                // The port may carry a count, as in "5004/2", of which 5004 is kept.
                m.port = f.at(1).split('/').first().toInt(&ok);
                if (!ok || m.port < 0 || m.port > 65535)
                    problem(QStringLiteral("media line %1 has a bad port").arg(r.media.size() + 1));
                m.proto = f.at(2);
                m.formats = f.mid(3);
                for (const QByteArray &fmt : m.formats) {
                    const int n = fmt.toInt(&ok);
                    // RTP payload types are numbers from 0 to 127; other protocols may name their
                    // formats freely.
                    if (m.proto.startsWith("RTP/") && (!ok || n < 0 || n > 127))
                        problem(QStringLiteral("media line %1 lists format %2")
                                    .arg(r.media.size() + 1)
                                    .arg(QString::fromLatin1(fmt)));
                }
            }
            // Appended even when fields are missing, and together with mediaConnection: the c= and
            // a= cases below use last(), and the final check uses one index for both lists.
            r.media << m;
            mediaConnection << false;
            continue;
        }
        const QByteArray &order = inMedia ? mediaOrder : sessionOrder;
        const int at = order.indexOf(type);
        if (at < 0) {
            problem(QStringLiteral("line %1: %2= is not allowed %3")
                        .arg(i + 1)
                        .arg(QLatin1Char(type))
                        .arg(inMedia ? QStringLiteral("in a media section")
                                     : QStringLiteral("at session level")));
            continue;
        }
        // Repeatable kinds (b, t with r, a; e and p in the session) may follow themselves.
        if (at < rank || (at == rank && QByteArray("tbaep").indexOf(type) < 0))
            problem(
                QStringLiteral("line %1 (%2=) is out of order").arg(i + 1).arg(QLatin1Char(type)));
        // Must run before the rank is raised to that of r, otherwise a missing t= would go
        // unnoticed.
        if (type == 'r' && rank < sessionOrder.indexOf('t'))
            problem(QStringLiteral("r= without t="));
        // The rank never falls within a section, so a late line does not make those after it look
        // late: after c=, i=, b= only i= is reported.
        rank = qMax(rank, at);
        switch (type) {
        case 'v':
            haveV = true;
            break;
        case 'o': {
            haveO = true;
            const QList<QByteArray> f = value.split(' ');
            if (f.size() != 6 || f.contains(QByteArray()))
                problem(
                    QStringLiteral("o= has not six fields: %1").arg(QString::fromLatin1(value)));
            break;
        }
        case 's':
            haveS = true;
            r.sessionName = value;
            if (value.isEmpty())
                problem(QStringLiteral("s= is empty"));
            break;
        case 't': {
            haveT = true;
            const QList<QByteArray> f = value.split(' ');
            if (f.size() != 2)
                problem(QStringLiteral("t= has not two fields"));
            break;
        }
        case 'c': {
            const QList<QByteArray> f = value.split(' ');
            if (f.size() != 3 || f.at(0) != "IN" || (f.at(1) != "IP4" && f.at(1) != "IP6")
                || f.at(2).isEmpty())
                problem(QStringLiteral("c= is not IN IP4|IP6 <address>: %1")
                            .arg(QString::fromLatin1(value)));
            if (inMedia)
                mediaConnection.last() = true;
            else
                sessionConnection = true;
            break;
        }
        case 'a': {
            const bool direction = value == "sendrecv" || value == "sendonly" || value == "recvonly"
                || value == "inactive";
            if (value.isEmpty())
                problem(QStringLiteral("line %1: empty attribute").arg(i + 1));
            // Of the session attributes only the direction is kept; the others are checked for
            // being non-empty and then dropped.
            if (!inMedia) {
                if (direction) {
                    if (!r.sessionDirection.isEmpty())
                        problem(QStringLiteral("two direction attributes at session level"));
                    r.sessionDirection = value;
                }
                break;
            }
            SdpMediaLine &m = r.media.last();
            if (direction) {
                if (!m.direction.isEmpty())
                    problem(QStringLiteral("media line %1 has two direction attributes (%2, %3)")
                                .arg(r.media.size())
                                .arg(QString::fromLatin1(m.direction), QString::fromLatin1(value)));
                // After a duplicate has been reported the later direction stands. Direction values
                // also go into attributes below.
                m.direction = value;
            }
            for (const char *kind : { "rtpmap:", "fmtp:" }) {
                if (!value.startsWith(kind))
                    continue;
                // The format is the text between the colon and the first space, "101" in
                // "rtpmap:101 telephone-event/8000". The m= line has been read by then, so its
                // format list is complete.
                const QByteArray fmt = value.mid(int(strlen(kind))).split(' ').first();
                if (!m.formats.contains(fmt))
                    problem(QStringLiteral("media line %1: %2 for format %3 it does not list")
                                .arg(r.media.size())
                                .arg(QString::fromLatin1(kind), QString::fromLatin1(fmt)));
            }
            m.attributes << value;
            break;
        }
        default:
            break;
        }
    }
    if (!haveV || !haveO || !haveS || !haveT)
        problem(QStringLiteral("a session line of v, o, s, t is missing"));
    // A c= at session level serves all sections; without one, each section needs its own.
    for (int k = 0; k < r.media.size(); ++k)
        if (!sessionConnection && !mediaConnection.at(k))
            problem(QStringLiteral("media line %1 has no connection address").arg(k + 1));
    return r;
}

} // namespace tk::test
