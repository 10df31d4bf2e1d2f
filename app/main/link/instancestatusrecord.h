// The instance's status record on the manager link: a fixed block of 1564 bytes that the
// instance sends to its manager, and the manager reads field by field.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

// A 32-bit little-endian number at offset (signed unless the field says otherwise).
struct RecordNumber
{
    int offset;
};

// How a text is fitted into its slot (every slot holds UTF-8 ended by a zero byte; the bytes
// after the zero are written as zero, so that two slots compare equal exactly when they hold
// the same text).
enum class SlotRule {
    // An empty text clears the slot; a text shorter than the slot is copied whole; a longer one
    // leaves the slot empty (a text that does not fit is never cut).
    Whole,
    // The last four bytes of the slot stay zero: texts of up to width - 4 bytes are copied
    // whole, longer ones are cut to the last whole character that fits.
    TailZeroed,
    // Texts of up to width - 1 bytes are copied whole, longer ones are cut to the last whole
    // character that fits (the station name: a manager must always see a record).
    Cut,
};

struct RecordText
{
    int offset;
    int width;
    SlotRule rule;
};

// Raw bytes at offset, zero-filled to width.
struct RecordBytes
{
    int offset;
    int width;
};

// The fields in record order. (z) slots of the format are the TailZeroed ones.
namespace StatusRecordField {
inline constexpr RecordNumber marker { 0 }; // 4103 (0x1007)
inline constexpr RecordNumber inCodec { 4 }; // CodecId received
inline constexpr RecordNumber inBitrateKbps { 8 }; // received bit/s / 1000
inline constexpr RecordNumber inChannels { 12 };
inline constexpr RecordNumber reservedA { 16 }; // -1
inline constexpr RecordNumber signal { 20 }; // RemoteSignalCode
inline constexpr RecordNumber reservedB { 24 }; // -1
inline constexpr RecordText instanceName { 28, 64, SlotRule::Whole };
inline constexpr RecordNumber windowId { 92 }; // unsigned: low 32 bits of the native window id
inline constexpr RecordText lastConnectedTo { 96, 64, SlotRule::Whole };
inline constexpr RecordNumber outCodec { 160 };
inline constexpr RecordNumber outSampleRate { 164 }; // Hz
inline constexpr RecordNumber outBitrate { 168 }; // bit/s
inline constexpr RecordNumber outChannels { 172 };
inline constexpr RecordNumber inSampleRate { 176 }; // Hz
inline constexpr RecordText audioInput { 180, 128, SlotRule::TailZeroed };
inline constexpr RecordText audioOutput { 308, 128, SlotRule::TailZeroed };
inline constexpr RecordText stationName { 436, 64, SlotRule::Cut };
inline constexpr RecordNumber reservedC { 500 }; // 0
inline constexpr RecordText sipUser { 504, 64, SlotRule::Whole }; // SIP protocols only
inline constexpr RecordNumber reservedD { 568 }; // 0
inline constexpr RecordText destination { 572, 256, SlotRule::Whole };
inline constexpr RecordNumber reservedE { 828 }; // 0
inline constexpr RecordNumber sipStatus { 832 }; // RemoteSipStatus
inline constexpr RecordNumber versionMajor { 836 };
inline constexpr RecordNumber versionMinor { 840 };
inline constexpr RecordNumber versionPatch { 844 };
inline constexpr RecordNumber jitterBuffer { 848 }; // unsigned: latency ms | range ms << 16
inline constexpr RecordNumber reservedOne { 852 }; // 1
inline constexpr RecordText driverName { 856, 64, SlotRule::TailZeroed }; // "Standard"
inline constexpr RecordNumber emberPort { 920 };
inline constexpr RecordNumber liveJitterMs { 924 };
inline constexpr RecordNumber liveVu0 { 928 };
inline constexpr RecordNumber liveVu1 { 932 };
inline constexpr RecordText warningText { 936, 128, SlotRule::TailZeroed };
inline constexpr RecordNumber groupTag { 1064 }; // 0 to 12
inline constexpr RecordNumber recordState { 1068 }; // recording << on air: 0, 1, 2
inline constexpr RecordText recordName { 1072, 64, SlotRule::Whole };
inline constexpr RecordText recordTime { 1136, 16, SlotRule::Whole };
inline constexpr RecordText connectedTime { 1152, 64, SlotRule::Whole };
inline constexpr RecordNumber droppedPackets { 1216 };
inline constexpr RecordNumber sequenceErrors { 1220 };
inline constexpr RecordNumber bufferUnderruns { 1224 };
inline constexpr RecordNumber bufferStatus { 1228 };
inline constexpr RecordNumber peakJitterIn { 1232 };
inline constexpr RecordNumber peakJitterOut { 1236 };
// Meter blocks: byte 0 the number of valid channels, bytes 1 to 8 one level per channel (0 to
// 60 for -60 to 0 dB, 80 for overload), then 3 zero bytes.
inline constexpr RecordBytes micVu { 1240, 12 };
inline constexpr RecordBytes netVu { 1252, 12 };
inline constexpr RecordNumber routingState { 1264 }; // 0 Monitoring, 1 On Air; 2 not "studio"
inline constexpr RecordNumber playState { 1268 };
inline constexpr RecordText playFile { 1272, 64, SlotRule::Whole };
inline constexpr RecordText playTime { 1336, 16, SlotRule::Whole };
inline constexpr RecordNumber stationRoutingId { 1352 };
inline constexpr RecordText sipResponse { 1356, 64, SlotRule::Whole }; // SIP protocols only
inline constexpr RecordNumber scFigure { 1420 };
inline constexpr RecordNumber inputLevelDb { 1424 };
inline constexpr RecordNumber headphoneLevelDb { 1428 };
inline constexpr RecordNumber qualityPercent { 1432 }; // 0 to 100
inline constexpr RecordText textMessage { 1436, 128, SlotRule::TailZeroed }; // JSON text
} // namespace StatusRecordField

class InstanceStatusRecord
{
public:
    // The size an instance sends, and the least a reader takes (316 words; the fields behind
    // are read only from records long enough to hold them).
    static constexpr int kSize = 1564;
    static constexpr int kMinimumSize = 1264;
    static constexpr qint32 kMarker = 0x1007;
    // The bytes of a meter block that carry data.
    static constexpr int kVuBytes = 9;

    // 1564 zero bytes.
    InstanceStatusRecord();

    // A received record: at least 1264 bytes with a first byte of 7 or more (bytes beyond 1564
    // are left off); nothing otherwise.
    static std::optional<InstanceStatusRecord> fromBytes(const QByteArray &bytes);

    const QByteArray &bytes() const { return m_bytes; }
    int size() const { return int(m_bytes.size()); }

    // Sets every byte to zero.
    void clear();
    // Writes the fields every record carries the same: marker, the reserved fields, the
    // program version and the driver name.
    void writeConstants(int versionMajor, int versionMinor, int versionPatch);

    // Whether the record is long enough for the field.
    bool holds(RecordNumber field) const { return field.offset + 4 <= size(); }
    bool holds(RecordText field) const { return field.offset + field.width <= size(); }
    bool holds(RecordBytes field) const { return field.offset + field.width <= size(); }

    // Reading: 0, an empty text or empty bytes for a field the record does not hold.
    qint32 number(RecordNumber field) const;
    quint32 unsignedNumber(RecordNumber field) const { return quint32(number(field)); }
    // The slot's bytes up to its first zero (the UTF-8 text).
    QByteArray textBytes(RecordText field) const;
    QString text(RecordText field) const { return QString::fromUtf8(textBytes(field)); }
    QByteArray rawBytes(RecordBytes field) const;
    QByteArray rawBytes(RecordText field) const
    {
        return rawBytes(RecordBytes { field.offset, field.width });
    }

    // Writing: each returns whether the bytes of the field changed. Fields the record does not
    // hold are not written.
    bool setNumber(RecordNumber field, qint32 value);
    bool setUnsignedNumber(RecordNumber field, quint32 value)
    {
        return setNumber(field, qint32(value));
    }
    // The UTF-8 text fitted by the field's rule; the whole slot is compared.
    bool setText(RecordText field, const QByteArray &utf8);
    bool setText(RecordText field, const QString &text) { return setText(field, text.toUtf8()); }
    // The bytes (at most width of them), the rest of the field zero.
    bool setRawBytes(RecordBytes field, const QByteArray &bytes);

    // The slot image a text is written as: width bytes.
    static QByteArray slotImage(RecordText field, const QByteArray &utf8);

private:
    QByteArray m_bytes;
};
