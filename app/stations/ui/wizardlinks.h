// The web addresses the connection wizard sends the user to, in one place.
#pragma once

#include <QString>

namespace tk::stations::wizardlinks {

// Our help pages.
inline const QString kIntroduction = QStringLiteral("https://teskstudio.example/help/wizard#intro");
inline const QString kAudioIO = QStringLiteral("https://teskstudio.example/help/audio-io");
inline const QString kGeneral = QStringLiteral("https://teskstudio.example/help/wizard");
inline const QString kPortForwarding
    = QStringLiteral("https://teskstudio.example/help/port-forwarding");
// What Universal Plug and Play is.
inline const QString kUpnpArticle
    = QStringLiteral("https://en.wikipedia.org/wiki/Universal_Plug_and_Play");
// A public service that shows the caller's own address, and its name as the link text.
inline const QString kAddressService = QStringLiteral("https://ifconfig.me");
inline const QString kAddressServiceName = QStringLiteral("ifconfig.me");

} // namespace tk::stations::wizardlinks
