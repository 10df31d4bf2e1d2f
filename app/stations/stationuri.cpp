#include "app/stations/stationuri.h"

#include <QUrl>
#include <QUrlQuery>

#include "app/stations/stationtext.h"
#include "engine/codecs/codectables.h"

namespace tk::stations {

namespace {

    // The forms with ":", ":/" and "://" after the scheme word mean the same.
    QString toUrlForm(QString text)
    {
        if (!text.contains(QLatin1String(":/"))) {
            const qsizetype colon = text.indexOf(QLatin1Char(':'));
            text.insert(colon < 0 ? 0 : colon + 1, QLatin1String("//"));
        } else if (!text.contains(QLatin1String("://"))) {
            text.replace(QLatin1String(":/"), QLatin1String("://"));
        }
        return text;
    }

    bool isSipProtocol(int p)
    {
        return p == Protocol::Sip || p == Protocol::AvSip || p == Protocol::ScSip;
    }

    // The transports the program has.
    bool knownProtocol(int id)
    {
        static constexpr int known[] = { Protocol::Icecast, Protocol::Shoutcast, Protocol::Rtp,
            Protocol::Sip, Protocol::RtpMulticastReceiver, Protocol::RtpMulticastSource,
            Protocol::ScRtp, Protocol::AvSip, Protocol::AvRtp, Protocol::ScAvRtp,
            Protocol::SrtTransmitter, Protocol::SrtReceiver, Protocol::ScSip, Protocol::WebTcp,
            Protocol::WebClient, Protocol::Rooms };
        for (const int k : known)
            if (k == id)
                return true;
        return false;
    }

    bool rowHasChannels(int codec)
    {
        return codec >= 0 && codec < kCodecCount
            && GetEncoderCapabilities(codec, kMainEdition)->channels[0] != 0;
    }

    // A codec name (any letter case) or number of a row with channels; -1 for anything else.
    int codecOf(const QString &value)
    {
        const QByteArray name = value.toUtf8();
        const int byName = GetCodecIdByName(name.constData(), kMainEdition);
        if (byName != kNoCodec && rowHasChannels(byName))
            return byName;
        bool ok = false;
        const int number = value.toInt(&ok);
        return ok && rowHasChannels(number) ? number : -1;
    }

} // namespace

StationLink parseStationLink(const QString &uri)
{
    StationLink link;
    if (!uri.startsWith(QLatin1String("tesk"), Qt::CaseInsensitive))
        return link;
    const QString text = toUrlForm(uri);
    const QUrl url(text, QUrl::TolerantMode);
    const QUrlQuery query(url);
    auto value = [&query](const char *key) {
        return query.queryItemValue(QString::fromLatin1(key), QUrl::PrettyDecoded);
    };
    link.connect = value("Connect") == QLatin1String("1") || value("connect") == QLatin1String("1");
    link.status = StationLink::OtherScheme;
    if (!text.startsWith(QLatin1String("tesk:"), Qt::CaseInsensitive)
        && !text.startsWith(QLatin1String("teskst:"), Qt::CaseInsensitive))
        return link;

    StationProfile &s = link.station;
    s.protocol = Protocol::Rtp;
    s.encoder = 3;
    s.bitRate = 32000;
    s.mode = 1;
    s.sampleRate = 48000;
    s.jitterWord = 100;
    s.answerMode = 255;

    const QString host = url.host(QUrl::FullyDecoded);
    QString server = host;
    if (!host.isEmpty() && url.port() > 0)
        server += QLatin1Char(':') + QString::number(url.port());
    if (!value("Host").isEmpty())
        server = value("Host");
    if (server.isEmpty() || server.size() > kMaxLinkAddress) {
        link.status = StationLink::NoAddress;
        return link;
    }
    setFieldText(s.server, server);

    bool ok = false;
    const int protocol = value("Protocol").toInt(&ok);
    if (ok && knownProtocol(protocol))
        s.protocol = protocol;
    QString user = url.userName(QUrl::FullyDecoded);
    if (isSipProtocol(s.protocol)) {
        s.encoder = 9;
        // The extension is left off when it would not fit the field.
        const QString extended = user + QLatin1Char('@') + host;
        if (!user.isEmpty() && extended.toUtf8().size() < static_cast<int>(sizeof(s.user)))
            user = extended;
    }
    setFieldText(s.user, user);
    setFieldText(s.password, url.password(QUrl::FullyDecoded));
    if (!value("Username").isEmpty())
        setFieldText(s.user, value("Username"));
    if (!value("Password").isEmpty())
        setFieldText(s.password, value("Password"));
    if (value("Channels") == QLatin1String("2"))
        s.mode = 2;
    if (value("Samplerate") == QLatin1String("44100"))
        s.sampleRate = 44100;
    if (!value("Codec").isEmpty()) {
        const int codec = codecOf(value("Codec"));
        if (codec >= 0)
            s.encoder = static_cast<std::uint8_t>(codec);
    }
    if (!value("Bitrate").isEmpty())
        s.bitRate = value("Bitrate").toInt();
    if (!value("Jitterbuffer").isEmpty()) {
        const uint ms = value("Jitterbuffer").toUInt(&ok);
        s.jitterWord = ok && ms <= 65535 ? static_cast<std::int32_t>(ms) : 0;
    }
    setFieldText(s.stationName, server);
    if (!value("Name").isEmpty())
        setFieldText(s.stationName, value("Name"));
    if (!value("Seed").isEmpty())
        setFieldText(s.secureSeed, value("Seed"));
    link.status = StationLink::Ok;
    return link;
}

QString stationDestination(const StationProfile &p)
{
    QString text = QString::fromUtf8(GetProtocolName(p.protocol));
    if (text.isEmpty())
        text = QString::number(p.protocol);
    text += QLatin1Char(' ') + fieldText(p.server);
    const QString user = fieldText(p.user);
    if (!user.isEmpty())
        text += QStringLiteral(" (user %1)").arg(user);
    return text;
}

RoomLink parseRoomLink(const QString &uri)
{
    const QUrlQuery query(QUrl(uri, QUrl::TolerantMode));
    RoomLink r;
    r.roomName = query.queryItemValue(QStringLiteral("rn"), QUrl::FullyDecoded);
    r.code = query.queryItemValue(QStringLiteral("c"));
    r.guestName = query.queryItemValue(QStringLiteral("gn"));
    return r;
}

} // namespace tk::stations
