// The status record's bytes and its slot rule.
#include "app/main/link/instancestatusrecord.h"

#include <QtEndian>
#include <cstring>

#include "app/main/link/remotesignalcode.h"

InstanceStatusRecord::InstanceStatusRecord()
    : m_bytes(kSize, '\0')
{ }

std::optional<InstanceStatusRecord> InstanceStatusRecord::fromBytes(const QByteArray &bytes)
{
    if (bytes.size() < kMinimumSize || quint8(bytes[0]) < 7)
        return std::nullopt;
    InstanceStatusRecord record;
    record.m_bytes = bytes.left(kSize);
    return record;
}

void InstanceStatusRecord::clear()
{
    m_bytes.fill('\0', kSize);
}

void InstanceStatusRecord::writeConstants(int versionMajor, int versionMinor, int versionPatch)
{
    using namespace StatusRecordField;
    setNumber(marker, kMarker);
    setNumber(reservedA, -1);
    setNumber(reservedB, -1);
    setNumber(reservedC, 0);
    setNumber(reservedD, 0);
    setNumber(reservedE, 0);
    setNumber(StatusRecordField::versionMajor, versionMajor);
    setNumber(StatusRecordField::versionMinor, versionMinor);
    setNumber(StatusRecordField::versionPatch, versionPatch);
    setNumber(reservedOne, 1);
    setText(driverName, QByteArrayLiteral("Standard"));
}

qint32 InstanceStatusRecord::number(RecordNumber field) const
{
    if (field.offset < 0 || !holds(field))
        return 0;
    return qFromLittleEndian<qint32>(m_bytes.constData() + field.offset);
}

QByteArray InstanceStatusRecord::textBytes(RecordText field) const
{
    if (field.offset < 0 || !holds(field))
        return {};
    const char *slot = m_bytes.constData() + field.offset;
    const auto *end = static_cast<const char *>(std::memchr(slot, 0, size_t(field.width)));
    return QByteArray(slot, end ? end - slot : field.width);
}

QByteArray InstanceStatusRecord::rawBytes(RecordBytes field) const
{
    if (field.offset < 0 || !holds(field))
        return {};
    return m_bytes.mid(field.offset, field.width);
}

bool InstanceStatusRecord::setNumber(RecordNumber field, qint32 value)
{
    if (field.offset < 0 || !holds(field))
        return false;
    char encoded[4];
    qToLittleEndian<qint32>(value, encoded);
    char *at = m_bytes.data() + field.offset;
    if (std::memcmp(at, encoded, 4) == 0)
        return false;
    std::memcpy(at, encoded, 4);
    return true;
}

QByteArray InstanceStatusRecord::slotImage(RecordText field, const QByteArray &utf8)
{
    QByteArray image(field.width, '\0');
    // A text ends at its first zero byte, as the reader will see it.
    const qsizetype zero = utf8.indexOf('\0');
    const QByteArray text = zero < 0 ? utf8 : utf8.left(zero);
    QByteArray fitted;
    switch (field.rule) {
    case SlotRule::Whole:
        if (text.size() < field.width)
            fitted = text;
        break;
    case SlotRule::TailZeroed:
        fitted = utf8Prefix(text, field.width - 4);
        break;
    case SlotRule::Cut:
        fitted = utf8Prefix(text, field.width - 1);
        break;
    }
    std::memcpy(image.data(), fitted.constData(), size_t(fitted.size()));
    return image;
}

bool InstanceStatusRecord::setText(RecordText field, const QByteArray &utf8)
{
    if (field.offset < 0 || field.width < 4 || !holds(field))
        return false;
    const QByteArray image = slotImage(field, utf8);
    char *at = m_bytes.data() + field.offset;
    if (std::memcmp(at, image.constData(), size_t(field.width)) == 0)
        return false;
    std::memcpy(at, image.constData(), size_t(field.width));
    return true;
}

bool InstanceStatusRecord::setRawBytes(RecordBytes field, const QByteArray &bytes)
{
    if (field.offset < 0 || !holds(field))
        return false;
    QByteArray image(field.width, '\0');
    std::memcpy(
        image.data(), bytes.constData(), size_t(qMin<qsizetype>(bytes.size(), field.width)));
    char *at = m_bytes.data() + field.offset;
    if (std::memcmp(at, image.constData(), size_t(field.width)) == 0)
        return false;
    std::memcpy(at, image.constData(), size_t(field.width));
    return true;
}
